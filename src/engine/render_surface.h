#pragma once

#include <cstdint>
#include <utility>

namespace zv {

// Where draw_view writes: the 8-bit target and the clip in whole pixels (right and bottom
// exclusive), already inside the target.
struct RenderSurface {
    uint8_t* pixels;
    int32_t pitch;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Orders a triangle's corners top to bottom.
template <typename Corner>
void sort_by_y(Corner& a, Corner& b, Corner& c) {
    if (b.y < a.y) {
        std::swap(a, b);
    }
    if (c.y < b.y) {
        std::swap(b, c);
    }
    if (b.y < a.y) {
        std::swap(a, b);
    }
}

// Floor division of 1/256-pixel values.
inline int32_t floor_pixel(int64_t v) { return static_cast<int32_t>(v >> 8); }

}  // namespace zv
