/*
 * Collects up to kMaxSceneViews camera views for one frame, each with its own fixed object array,
 * in one global CaptureState. Calls follow the frame's order: scene_set_view_offset sets the shift
 * applied to views captured afterwards, and scene_capture_view stores a view and hands out its
 * object array. scene_set_object_count then records how many objects were filled, mark_scene_rect
 * flags the views so far as GPU drawn, and scene_capture_close ends the frame. scene_views and
 * scene_counter let the GPU side read the views and the frame count.
 */
#include "display/scene_capture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "display/display.h"

namespace zv {
namespace {

// All storage is preallocated; objects[i] belongs to views[i] and is reused every frame.
struct CaptureState {
    std::array<SceneView, kMaxSceneViews> views{};
    std::array<std::array<SceneObject, kMaxSceneObjects>, kMaxSceneViews> objects{};
    int32_t view_count = 0;
    // The offset persists across frames until it is set again; scene_capture_close does not reset
    // it.
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    uint32_t counter = 0;
};

CaptureState g_capture;

}  // namespace

SceneObject* scene_capture_view(const SceneView& view) {
    if (g_capture.view_count >= kMaxSceneViews) {
        return nullptr;
    }
    const int32_t index = g_capture.view_count++;
    SceneView& v = g_capture.views[static_cast<size_t>(index)];
    // The caller's objects pointer and counts are overwritten below. Example: an offset of (10, 0)
    // turns x0 5, x1 100 into 15, 110.
    v = view;
    v.x0 += g_capture.offset_x;
    v.x1 += g_capture.offset_x;
    v.centre_x += g_capture.offset_x;
    v.y0 += g_capture.offset_y;
    v.y1 += g_capture.offset_y;
    v.centre_y += g_capture.offset_y;
    v.object_count = 0;
    v.gpu_drawn = 0;
    v.objects = g_capture.objects[static_cast<size_t>(index)].data();
    return v.objects;
}

// Only the latest view is changed, so the count must be set before the next view is captured; it
// does nothing when there is no view yet.
void scene_set_object_count(int32_t count) {
    if (g_capture.view_count > 0) {
        g_capture.views[static_cast<size_t>(g_capture.view_count - 1)].object_count =
            std::clamp(count, 0, kMaxSceneObjects);
    }
}

void scene_set_view_offset(int32_t dx, int32_t dy) {
    g_capture.offset_x = dx;
    g_capture.offset_y = dy;
}

bool gpu_scene_active() {
    // Comparison runs keep the 3D views on the software path unless ZV_RENDER_SCENE_ONLY is also
    // set.
    if (SDL_getenv("ZV_RENDER_COMPARE") != nullptr && SDL_getenv("ZV_RENDER_SCENE_ONLY") == nullptr) {
        return false;
    }
    const char* presenter = display_presenter_name();
    return display_gpu_scene_enabled() && presenter != nullptr && std::strcmp(presenter, "webgpu") == 0;
}

void mark_scene_rect(const uint8_t* buffer, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!display_snapshot_rect(buffer, pitch, x0, y0, x1, y1)) {
        return;
    }
    // Flags every view captured so far, not only the views inside the rectangle; views captured
    // after this call keep 0.
    for (int32_t i = 0; i < g_capture.view_count; ++i) {
        g_capture.views[static_cast<size_t>(i)].gpu_drawn = 1;
    }
}

void scene_capture_close() {
    if (SDL_getenv("ZV_RENDER_SCENE_LOG") != nullptr) {
        for (int32_t i = 0; i < g_capture.view_count; ++i) {
            const SceneView& v = g_capture.views[static_cast<size_t>(i)];
            SDL_Log("scène %lu vue %d : %d objets, caméra (%.1f %.1f %.1f) angles (%.0f %.0f %.0f), écran %d,%d-%d,%d",
                    static_cast<unsigned long>(g_capture.counter), i, v.object_count, v.camera_x, v.camera_y,
                    v.camera_z, v.pitch, v.heading, v.roll, v.x0, v.y0, v.x1, v.y1);
        }
    }
    ++g_capture.counter;
    // Only the count is reset; old views and objects stay in the arrays until the next frame's
    // captures overwrite them.
    g_capture.view_count = 0;
}

int32_t scene_views(const SceneView** first) {
    if (first != nullptr) {
        *first = g_capture.view_count > 0 ? g_capture.views.data() : nullptr;
    }
    return g_capture.view_count;
}

uint32_t scene_counter() { return g_capture.counter; }

}  // namespace zv
