#pragma once

// Connects the cars' effect requests and the collisions' notices to the effect pool.
#include <cstdint>

namespace zv {

struct RaceWorld;

// At the start of a race: empties the pool with the settings' skid-mark and smoke options; sprites
// are sized for the resolution (0-2).
void race_effects_start(RaceWorld& world, bool skid_marks, bool smoke, int32_t resolution);

}  // namespace zv
