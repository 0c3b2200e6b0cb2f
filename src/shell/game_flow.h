#pragma once

#include <cstdint>

namespace zv {

// The game flow between the menus and the races, one step per main-loop pass.
void game_flow_reset();
void game_flow_request_frontend();
void game_flow_step();
// The shutdown line's figure: the frames-per-second sum over the frame counter (counter 0 → 1).
int32_t game_flow_average_framerate();

}  // namespace zv
