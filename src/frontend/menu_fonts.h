#pragma once

#include <cstdint>

namespace zv {

// The eight menu fonts loaded at start-up: dark red, light red, dark blue, light blue, red-grey,
// blue-grey, mini and small.
constexpr int32_t kMenuFontCount = 8;

// Loads the fonts in order; answers the index of the first that yields no handle, or -1.
int32_t menu_fonts_load();
int32_t menu_font(int32_t index);

}  // namespace zv
