#pragma once

#include <cstdint>

namespace zv {

// Where a 4:3 picture goes in a surface: as large as fits, centred, black bars on the rest.
struct LetterboxRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

LetterboxRect letterbox_rect(int32_t surface_width, int32_t surface_height);

}  // namespace zv
