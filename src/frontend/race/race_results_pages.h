#pragma once

// Drawing the results pages into the frame: a 320-pixel-wide page centred on the screen.
#include <cstdint>

#include "frontend/race/race_keys.h"
#include "race/race_world.h"

namespace zv {

void race_results_draw(const RaceWorld& world, const RaceKeysState& keys);
// The same into any 8-bit frame of width x height.
void race_results_draw_into(const RaceWorld& world, const RaceKeysState& keys, uint8_t* frame, int32_t width,
                            int32_t height);

}  // namespace zv
