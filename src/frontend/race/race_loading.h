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
// The end of a race: black screen, releases in order, the settings written back (before the
// ghost of a finished run, whose failed write is logged and costs nothing else).
void race_release(RaceWorld& world);
// The program is closed from outside while a race is loaded: saves the race's own record with
// what the race has settled so far (the records and the ghost of a finished run), never the
// menus' older copy. Releases nothing.
void race_save_on_close(RaceWorld& world);

// True from stage one to the end of the race.
bool race_loaded();
// One animation unit of the level's animated objects.
void race_animate_objects();

// The loaded level's trigger objects: the trigger action for a car at its position this tick.
int32_t race_level_trigger_action(RaceWorld& world, int32_t car);
// A car's body object wears its flattened or normal mesh; false when the swap failed.
bool race_wear_car_mesh(RaceWorld& world, int32_t car, bool flattened);

}  // namespace zv
