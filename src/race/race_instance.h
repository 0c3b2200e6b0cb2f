#pragma once

#include "race/race_world.h"

namespace zv {

// The program's one race. Only the entry points reach it (the game flow, the harness's race
// source, the race view); everything below takes the world it works on as an argument.
RaceWorld& race_world();

}  // namespace zv
