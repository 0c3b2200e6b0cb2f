#pragma once

// Loading a race in three steps of the game flow, and releasing it again at its end. Everything
// a race loads comes from the race pool and goes with it.
#include <cstdint>

#include "race/race_world.h"

namespace zv {

// Stage one: settings, drivers, the level's tables, placements, meshes, textures, positions,
// fonts and panel pictures, with the loading screen. Stage two: track geometry, cars, sounds and
// the world. Stage three: the race's tables, the surface grid, the ghost and the start.
void race_load_stage1(RaceWorld& world);
void race_load_stage2(RaceWorld& world);
void race_load_stage3(RaceWorld& world);
// The end of a race: black screen, releases in order, the settings written back.
void race_release(RaceWorld& world);

// True from stage one to the end of the race.
bool race_loaded();
// One animation unit of the level's animated objects.
void race_animate_objects();

// The loaded level's trigger objects: the trigger action for a car at its position this tick.
int32_t race_level_trigger_action(RaceWorld& world, int32_t car);
// A car's body object wears its flattened or normal mesh; false when the swap failed.
bool race_wear_car_mesh(RaceWorld& world, int32_t car, bool flattened);

}  // namespace zv
