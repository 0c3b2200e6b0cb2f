#pragma once

namespace zv {

// Whether the working directory holds a data set (its probe file opens).
bool game_data_set_present();
// The game's first-time initialisation, run by the first step of the main loop.
void game_first_init();
// The end-of-program work of the shutdown state.
void game_end_cleanup();

}  // namespace zv
