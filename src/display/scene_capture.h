#pragma once

#include <cstdint>

namespace zv {

// The views of a frame as the software renderer selected them, for the GPU scene redraw; and the
// snapshot rectangles telling the 2D overlay where the 3D views show through. Views live from the
// first render of a frame until scene_capture_close at the end of the frame's present.

inline constexpr int32_t kMaxSceneViews = 4;
inline constexpr int32_t kMaxSceneObjects = 1500;

struct SceneObject {
    const int32_t* shape;         // word 0 of the object's shape
    int32_t x, y, z;
    int16_t a, b, c;
    int16_t priority;
    const uint8_t* texture_base;  // level 0 of the object's texture set; null without one
};

struct SceneView {
    int32_t x0, y0, x1, y1;  // view rectangle in frame pixels, inclusive, with the view offset
    double camera_x, camera_y, camera_z;
    double pitch, heading, roll;
    double mirror;
    int32_t focal_x, focal_y;
    int32_t near;
    int32_t centre_x, centre_y;  // with the view offset
    int32_t object_count;
    int32_t gpu_drawn;
    SceneObject* objects;
    const uint8_t* transparent_table;
    const uint8_t* shade_table;
    const uint8_t* translucent_table;
    const uint8_t* colour_level_table;
};

// Stores a copy of `view` (rectangle and centre moved by the view offset, no objects, not
// drawn) and answers its object array of kMaxSceneObjects entries; null when the frame already
// has kMaxSceneViews views.
SceneObject* scene_capture_view(const SceneView& view);
// Object count of the last captured view, clamped to 0 ... kMaxSceneObjects.
void scene_set_object_count(int32_t count);
void scene_set_view_offset(int32_t dx, int32_t dy);

// Whether the GPU draws the 3D views this frame (the software then draws only their clears).
bool gpu_scene_active();

// Copies the rectangle (inclusive) of `buffer` into the display's snapshot and marks every view
// captured so far as drawn by the GPU; ignored without a snapshot or after four rectangles.
void mark_scene_rect(const uint8_t* buffer, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// End of a frame: logs the views when ZV_RENDER_SCENE_LOG is set, counts the frame, forgets the
// views.
void scene_capture_close();

// The views captured this frame; *first is null when there are none.
int32_t scene_views(const SceneView** first);
uint32_t scene_counter();

}  // namespace zv
