#pragma once

// Lap progress measured by the wheels: the quarter stages of a lap, the lap line, the finish, lap
// times and records.
#include <cstdint>

#include "engine/placements.h"
#include "race/surface_grid.h"

namespace zv {

struct RaceWorld;

inline constexpr int32_t kRaceLaps = 3;

// One wheel's hit: the lap line when the car has passed its last quarter, the finish after the
// third lap, lap times and records; a hit with a section makes it the car's `lapSection`.
void LapCheck(RaceWorld& world, int32_t car, const SurfaceHit& hit);

// The quarter stage of the lap, from the car's section (once per car step, after the section
// moved).
void LapQuarter(RaceWorld& world, int32_t car);

}  // namespace zv
