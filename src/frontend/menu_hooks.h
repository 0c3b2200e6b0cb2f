#pragma once

// Where the menus call the pieces that are built beside them: the intro film player, the
// background film, the car carousel with its 3D cars and the track-choice zoom. Until each piece
// lands its call site here draws a plain stand-in.

#include <cstddef>
#include <cstdint>

namespace zv {

// ---- Intro film (.cdp player) ----------------------------------------------------------------

// Opens one intro film held in memory; false when it cannot be played (the film then shows black).
bool intro_film_open(const uint8_t* data, size_t size);
// Decodes the next frame into the 320 x 200 frame and its palette; false after the last frame.
bool intro_film_next_frame(uint8_t* frame, uint8_t palette[768]);
void intro_film_close();

// ---- Background film -------------------------------------------------------------------------

void menu_background_load();
// One film frame into the 320 x 200 background frame.
void menu_background_step(uint8_t* background);
void menu_background_release();

// ---- Car carousel and the 3D menu cars ---------------------------------------------------------

void car_carousel_load();
void car_carousel_release();
// Left (-1) or Right (+1) on a car choice.
void car_carousel_start_slide(int32_t direction);
// Per tick, with the tick's weight.
void car_carousel_tick(double weight);
// The car-choice picture for a player (0 or 1) whose current car is `car_id`; the caption only
// with a split screen.
void car_carousel_draw(uint8_t* frame, int32_t player, int32_t car_id, bool split_screen);

// ---- Track choice ------------------------------------------------------------------------------

// The highlighted track changed.
void track_choice_moved();
void track_choice_tick(double weight);
// Track in track-choice order.
void track_choice_draw(uint8_t* frame, int32_t track);

}  // namespace zv
