#pragma once

// The race's clockwork: frame time becomes ticks of half a unit (1/72 s), and each tick runs the
// cars, the positions, the contacts and the computer drivers in a fixed order.
#include <cstdint>

namespace zv {

struct RaceWorld;

// A car the race moves: not lost, not waiting for its restart.
bool car_active(const RaceWorld& world, int32_t car);

// Runs as many ticks as the accumulated frame time allows.
void RaceStep(RaceWorld& world, double frame_units);
// One tick (for tests).
void race_tick(RaceWorld& world);

}  // namespace zv
