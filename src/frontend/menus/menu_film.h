#pragma once

// The film that runs behind the menu screens: loaded once when the menus first show the main
// menu, then one frame drawn into the 320 x 200 background frame every 2.1176... menu ticks
// (17 frames per second), looping through the play order.
#include <cstdint>

namespace zv {

// Loads the play order, the film, the textures and the shading tables into a pool of their own.
// A film already loaded stays and answers true. On a missing or bad file the film stays unloaded,
// one log line names the file and the problem, and false is answered: the menus then keep the
// last background.
bool menu_film_load();
bool menu_film_loaded();
// Draws the next frame of the play order into `background` (320 x 200, rows of 320 bytes).
// false, and the frame untouched, when no film is loaded.
bool menu_film_step(uint8_t* background);
// Counts menu ticks (1/36 s) and draws a frame once a film frame's time has passed; when several
// have passed, the frames in between are skipped. true when a frame was drawn.
bool menu_film_tick(uint8_t* background, double ticks);
// Film frame number drawn by the last step (-1 before the first).
int32_t menu_film_current_frame();
int32_t menu_film_frame_count();
// Frees everything; the next load starts the film from its beginning.
void menu_film_release();

}  // namespace zv
