#pragma once

// Which triangles of a film frame show: the frame is drawn without a depth buffer, so a triangle
// whose every pixel a later opaque one paints over, or that covers no pixel centre at all, changes
// nothing and need not be stored. The pixel rules are those of the game's fills.
#include <cstdint>
#include <vector>

namespace zv::datagen::film {

enum class CoverRule : uint8_t {
    Keep,    // not a triangle (sprite, line): always kept, covers nothing
    Flat,    // the flat fill: corners snapped to whole pixels, both span ends included
    Affine,  // the textured fill: pixel centres inside, left and top edges included
    Box,     // any other fill: every pixel its bounding box touches (never drops too much)
};

struct CoverTriangle {
    CoverRule rule = CoverRule::Keep;
    bool opaque = false;       // paints every pixel it covers with its own colours
    int32_t x[3] = {0, 0, 0};  // 1/256 pixel
    int32_t y[3] = {0, 0, 0};
};

// For triangles drawn in list order into a width x height frame: true where a triangle leaves at
// least one pixel of its own in the finished frame.
std::vector<bool> visible_triangles(const std::vector<CoverTriangle>& list, int32_t width, int32_t height);

}  // namespace zv::datagen::film
