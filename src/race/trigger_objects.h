#pragma once

// Trigger objects: the faces of objects of kinds 300-349 that flip, bump, crush or destroy a car
// standing on them.
#include <array>
#include <cstdint>
#include <vector>

#include "race/neighbourhood.h"

namespace zv {

struct RaceWorld;

struct TriggerHit {
    int32_t code = -1;  // the object's kind, -1 when no trigger face holds the point
    const NearObject* object = nullptr;
    int32_t section = 0;
    std::array<std::array<int32_t, 3>, 3> vertex{};  // world x, height (downward), world z
};

// The first trigger face of the near objects whose outline in the ground plane holds (x, z).
TriggerHit trigger_in(const std::vector<NearObject>& near, double x, double y, double z, bool in_water);

// The same around the world's objects near the car's point.
TriggerHit TriggerTest(RaceWorld& world, double x, double y, double z, int32_t car);

}  // namespace zv
