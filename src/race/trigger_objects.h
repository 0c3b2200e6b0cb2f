#pragma once

// Trigger objects: the faces of objects of kinds 300-349 that flip, bump, crush or destroy a car
// standing on them; and the faces of the world's objects under a point, triggers among them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/world.h"
#include "race/neighbourhood.h"
#include "race/surface_grid.h"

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

// The level's animated objects as a car's first wheel meets them: their handles in placement
// order and the animation records (the level's positions, turned into steps).
struct AnimatedObjects {
    const std::vector<ObjectHandle>* handles = nullptr;
    const int32_t* words = nullptr;
    size_t count = 0;
};

// What the trigger objects do to a car at its position this tick (a TriggerAction, 0 for none):
// the first animated object within 200 units (x and z) has the trigger test run; on track 5
// objects of kind 300 instead destroy a car within 30 units of them; a moving trigger (305) flips
// the car while an animated object within 80 units is moving.
int32_t trigger_action(RaceWorld& world, int32_t car, const AnimatedObjects& animated);

// The faces of the world's objects under a point, in the surface query's record: code (the face's
// material, or a trigger object's kind), the triangle and its normal, section and kind.
inline constexpr int32_t kObjectSurfaceHits = 7;
struct ObjectSurfaceHits {
    std::array<SurfaceHit, kObjectSurfaceHits> hit{};
    int32_t count = 0;
};

// Over the near objects within 600 units of (x, z) (900 in water): faces of objects of kind below
// 100 of material below 40 or above 79 whose centroid lies within 200 units and whose outline holds
// the point, and the trigger faces as the trigger test finds them. A face past the seventh is left
// out with the log line "Nä, nu går det förlångt".
void object_surface_in(const std::vector<NearObject>& near, double x, double y, double z, bool in_water,
                       ObjectSurfaceHits& out);

// The same over the world's last neighbourhood query; `car` says whether the search is in water.
const ObjectSurfaceHits& ObjectSurfaceQuery(RaceWorld& world, double x, double y, double z, int32_t car);

}  // namespace zv
