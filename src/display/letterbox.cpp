/*
 * Fits a 640x480-shaped rectangle, as large as possible, centred in the surface.
 */
#include "display/letterbox.h"

namespace zv {

LetterboxRect letterbox_rect(int32_t surface_width, int32_t surface_height) {
    const float w = static_cast<float>(surface_width);
    const float h = static_cast<float>(surface_height);
    LetterboxRect r;
    // A surface wider than 4:3 is height-bound: 800x480 gives width 640, x 80.
    if (w * 480.0f <= h * 640.0f) {
        r.width = w;
        r.height = w * 480.0f / 640.0f;
    } else {
        r.height = h;
        r.width = h * 640.0f / 480.0f;
    }
    r.x = (w - r.width) * 0.5f;
    r.y = (h - r.height) * 0.5f;
    return r;
}

}  // namespace zv
