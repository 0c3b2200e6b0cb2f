#pragma once

namespace zv {

// The game's first-time initialisation, run by the first step of the main loop.
void game_first_init();
// The end-of-program work of the shutdown state.
void game_end_cleanup();

}  // namespace zv
