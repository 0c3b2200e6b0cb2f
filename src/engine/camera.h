#pragma once

#include <cstdint>

namespace zv {

// Turns the camera towards its target (pitch and heading from the target, roll from the target
// roll).
void camera_look_at();
// Projection values of the camera for a view of width x height pixels.
void view_set_projection(int32_t width, int32_t height);

// Row pitch and height of the 8-bit buffer the renderer draws into; ignored unless
// pitch < 1401 and height < 601.
void render_target_size(uint32_t pitch, uint32_t height);
int32_t render_target_pitch();
int32_t render_target_height();

}  // namespace zv
