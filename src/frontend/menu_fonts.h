#pragma once

#include <cstdint>

namespace zv {

// The eight menu fonts loaded at start-up: dark red, light red, dark blue, light blue, red-grey,
// blue-grey, mini and small.
constexpr int32_t kMenuFontCount = 8;

// The indices menu items and the race's own screens draw their texts in.
constexpr int16_t kFontLabelNormal = 0;
constexpr int16_t kFontLabelHighlighted = 1;
constexpr int16_t kFontValueNormal = 2;
constexpr int16_t kFontValueHighlighted = 3;
constexpr int16_t kFontLabelDisabled = 4;
constexpr int16_t kFontValueDisabled = 5;

// Loads the fonts in order; answers the index of the first that yields no handle, or -1.
int32_t menu_fonts_load();
int32_t menu_font(int32_t index);

}  // namespace zv
