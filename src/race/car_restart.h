#pragma once

// Putting a lost car back on the track: two sections ahead on its route, dropped from 250 units
// above the road, facing along the route, with every motion cleared.
#include <cstdint>

namespace zv {

struct RaceWorld;

void RestartCar(RaceWorld& world, int32_t car);

}  // namespace zv
