#pragma once

// The screen shown while a race loads: the level's loading picture with the screen corners, the
// track's name and the LOADING word on glass panels, and a progress bar that fills across the
// word.
#include <cstdint>

namespace zv {

struct LoadingScreenInputs {
    uint8_t* frame = nullptr;          // the game's frame, 320 x 200
    uint8_t* panel_image = nullptr;    // 320 wide, at least 125 rows: the bar's two looks
    const uint8_t* picture = nullptr;  // the loading picture's pixels, 320 x 200
    const uint8_t* panel_table = nullptr;  // blend table for the glass panels
    int32_t track = 0;
    int32_t language = 0;
};

// Draws the screen and presents it at progress 0.
void loading_screen_show(const LoadingScreenInputs& inputs);
// Redraws the bar at `percent` (0-100) and presents the frame; nothing before loading_screen_show.
void loading_screen_progress(int32_t percent);
// Forgets the screen's buffers (they belong to the race).
void loading_screen_close();

// The bar's split column: columns left of it show the lit bar, the others the dim one.
int32_t loading_bar_split(int32_t frame_width, int32_t word_width, int32_t percent);

}  // namespace zv
