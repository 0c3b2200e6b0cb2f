#pragma once

#include <array>
#include <cstdint>

#include "display/letterbox.h"
#include "display/scene_capture.h"

namespace zv {

// What the scene shader reads per view and per object, laid out as its storage buffers.

struct ViewUniform {
    std::array<float, 4> r0, r1, r2;  // camera rows, without the renderer's scale factors
    std::array<float, 4> projection;  // clip x = p.x w + p.y x, clip y = p.z w + p.w y
    std::array<float, 4> misc;        // near, 1 (depth 1 / w), 2 / frame width, 2 / frame height
};
static_assert(sizeof(ViewUniform) == 80);

struct ObjectUniform {
    std::array<float, 4> offset;  // object - camera; w = the view's number in the frame
    std::array<float, 4> c0, c1, c2;  // rotation columns
};
static_assert(sizeof(ObjectUniform) == 64);

ViewUniform scene_view_uniform(const SceneView& view, int32_t frame_width, int32_t frame_height);
ObjectUniform scene_object_uniform(const SceneObject& object, const SceneView& view, int32_t view_index);

struct ScissorRect {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    bool empty = true;
};
// The view rectangle mapped into the letterbox and cut to the target.
ScissorRect scene_scissor(const SceneView& view, const LetterboxRect& box, int32_t frame_width, int32_t frame_height,
                          int32_t target_width, int32_t target_height);

}  // namespace zv
