#pragma once

#include <cstdint>

namespace zv {

// The iris transition: an ellipse centred on the picture, n = 0 (nothing visible) to 100 (the
// whole picture), the rest darkened through `shade` (a blend table whose rows 1-31 darken) with
// the soft edge of the band table.
void draw_iris(uint8_t* frame, int32_t pitch, int32_t width, int32_t height, double n, const uint8_t* shade);

}  // namespace zv
