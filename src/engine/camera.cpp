/*
 * Aims and sizes the camera. camera_look_at turns the offset from camera to target into pitch and
 * heading in tenths of a degree. view_set_projection derives focal lengths, near distance and
 * centre from the view size. The render target's pitch and height are stored for later queries
 * unless oversized. Both camera functions do nothing when engine_camera answers null.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/world.h"

namespace zv {
namespace {

struct CameraState {
    int32_t target_pitch = 0;
    int32_t target_height = 0;
};

CameraState g_camera;

// 1800 / pi, turning radians into tenths of a degree (a full turn is 3600).
constexpr double kRadianToTenth = 572.957795130822;

double atan_tenths(double v) { return std::atan(v) * kRadianToTenth; }

int32_t to_int(double v) {
    // Clamps to plus or minus 2e9 so the cast never overflows; NaN fails the first test and gets
    // the low bound.
    if (!(v > -2.0e9)) {
        return -2000000000;
    }
    return v < 2.0e9 ? static_cast<int32_t>(v) : 2000000000;
}

}  // namespace

void camera_look_at() {
    CameraContext* cam = engine_camera();
    if (cam == nullptr) {
        return;
    }
    const double dx = cam->target_x - cam->x;
    const double dz = cam->target_z - cam->z;
    const int32_t dy = to_int(std::trunc(cam->y - cam->target_y));
    const float d = std::sqrt(static_cast<float>(dx * dx + dz * dz));
    if (dy > 0) {
        // Camera 100 above the target at horizontal distance 100 gives atan(1), that is 450;
        // looking up is counted on from 2700.
        cam->pitch = d > 0.0f ? std::trunc(atan_tenths(dy / static_cast<double>(d))) : 900.0;
    } else if (dy < 0) {
        cam->pitch = d > 0.0f ? std::trunc(atan_tenths(static_cast<double>(d) / -dy) + 2700.0) : 2700.0;
    } else {
        cam->pitch = 0.0;
    }
    const int32_t ix = to_int(std::trunc(dx));
    const int32_t iz = to_int(std::trunc(dz));
    const double fx = ix;
    const double fz = iz;
    // dx = 100 and dz = 100 give 450; dx = 100 and dz = -100 give 450 + 900 = 1350. When both
    // offsets truncate to 0, heading keeps its previous value.
    if (ix > 0 && iz > 0) {
        cam->heading = std::trunc(atan_tenths(fx / fz));
    } else if (iz < 0 && ix > 0) {
        cam->heading = std::trunc(atan_tenths(-fz / fx) + 900.0);
    } else if (ix < 0 && iz < 0) {
        cam->heading = std::trunc(atan_tenths(fx / fz) + 1800.0);
    } else if (ix < 0 && iz > 0) {
        cam->heading = std::trunc(atan_tenths(fz / -fx) + 2700.0);
    } else if (ix == 0 && iz != 0) {
        cam->heading = iz > 0 ? 0.0 : 1800.0;
    } else if (iz == 0 && ix != 0) {
        cam->heading = ix > 0 ? 900.0 : 2700.0;
    }
    cam->roll = cam->target_roll;
}

void view_set_projection(int32_t width, int32_t height) {
    CameraContext* cam = engine_camera();
    if (cam == nullptr) {
        return;
    }
    // For 320 x 200: focal_x 253, focal_y 207, near (0.833 + 1) / 3 x 40 = 24.4, so 24, and centre
    // (160, 100).
    cam->focal_x = static_cast<int32_t>(width * 0.003125 * 253.0);
    cam->focal_y = static_cast<int32_t>(height * 0.005 * 207.46);
    cam->near = static_cast<int32_t>((height * 0.004166666666666667 + width * 0.003125) * (1.0 / 3.0) * 40.0);
    cam->centre_x = static_cast<int32_t>(static_cast<float>(width) * 0.5f);
    cam->centre_y = static_cast<int32_t>(static_cast<float>(height) * 0.5f);
}

void render_target_size(uint32_t pitch, uint32_t height) {
    // Both bounds must hold: (1400, 600) is stored, while (1401, 200) leaves the previous values.
    if (pitch < 1401 && height < 601) {
        g_camera.target_pitch = static_cast<int32_t>(pitch);
        g_camera.target_height = static_cast<int32_t>(height);
    }
}

int32_t render_target_pitch() { return g_camera.target_pitch; }
int32_t render_target_height() { return g_camera.target_height; }

}  // namespace zv
