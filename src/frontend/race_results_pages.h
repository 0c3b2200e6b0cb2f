#pragma once

// Drawing the results pages into the frame: a 320-pixel-wide page centred on the screen.
#include "frontend/race_keys.h"
#include "race/race_world.h"

namespace zv {

void race_results_draw(const RaceWorld& world, const RaceKeysState& keys);

}  // namespace zv
