#pragma once

// Connects the cars' effect requests and the collisions' notices to the effect pool.
namespace zv {

struct RaceWorld;

// At the start of a race: empties the pool with the settings' skid-mark and smoke options.
void race_effects_start(RaceWorld& world, bool skid_marks, bool smoke);

}  // namespace zv
