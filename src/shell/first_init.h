#pragma once

#include <cstdint>

namespace zv {

constexpr int32_t kMenuFontCount = 8;

// Font handle of menu font 0-7 (dark red, light red, dark blue, light blue, red-grey, blue-grey,
// mini, small).
int32_t menu_font(int32_t index);

// The game's first-time initialisation, run by the first step of the main loop.
void game_first_init();
// The end-of-program work of the shutdown state.
void game_end_cleanup();

}  // namespace zv
