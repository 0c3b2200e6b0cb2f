/*
 * Builds the per-view and per-object rows that the scene shader reads, plus the scissor rectangle
 * of a view. Angles arrive in tenths of a degree and are turned into radians. The view rotation
 * uses the negated camera angles, the object rotation the object's own. scene_scissor maps a
 * view's frame rectangle through the letterbox scale and offset onto the render target.
 */
#include "display/scene_uniforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {
namespace {

// Converts tenths of a degree to radians: 900 tenths give π/2.
constexpr double kTenthsToRadians = std::numbers::pi / 1800.0;

std::array<float, 4> row(double x, double y, double z, double w = 0.0) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

}  // namespace

ViewUniform scene_view_uniform(const SceneView& view, int32_t frame_width, int32_t frame_height) {
    const double p = -view.pitch * kTenthsToRadians;
    const double h = -view.heading * kTenthsToRadians;
    const double r = -view.roll * kTenthsToRadians;
    const double cp = std::cos(p), sp = std::sin(p);
    const double ch = std::cos(h), sh = std::sin(h);
    const double cr = std::cos(r), sr = std::sin(r);
    const double fw = frame_width;
    const double fh = frame_height;
    ViewUniform u{};
    u.r0 = row(cr * ch - sh * sp * sr, -cp * sr, sp * ch * sr + cr * sh);
    u.r1 = row(sh * sp * cr + sr * ch, cp * cr, sr * sh - sp * ch * cr);
    u.r2 = row(-cp * sh, sp, cp * ch);
    // After the divide by w, clip x = p.x + p.y·x/w. Example: centre_x 400 in an 800-wide frame
    // makes p.x 0, so a point straight ahead lands at clip x 0.
    u.projection = row(2.0 * view.centre_x / fw - 1.0, -2.0 * view.focal_x * view.mirror / fw,
                       1.0 - 2.0 * view.centre_y / fh, 2.0 * view.focal_y / fh);
    // The shader adds misc.x to w and uses misc.y as clip z, so depth is 1/w; z and w turn pixel
    // corner offsets into clip units.
    u.misc = row(view.near, 1.0, 2.0 / fw, 2.0 / fh);
    return u;
}

ObjectUniform scene_object_uniform(const SceneObject& object, const SceneView& view, int32_t view_index) {
    const double a = object.a * kTenthsToRadians;
    const double b = object.b * kTenthsToRadians;
    const double c = object.c * kTenthsToRadians;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    ObjectUniform u{};
    // The camera is subtracted in double before the float conversion; w carries view_index for the
    // shader's view lookup.
    u.offset = row(object.x - view.camera_x, object.y - view.camera_y, object.z - view.camera_z, view_index);
    u.c0 = row(cc * cb + sc * sb * sa, -sc * ca, sb * cc - sc * sa * cb);
    u.c1 = row(cc * sb * sa - sc * cb, -cc * ca, -sc * sb - cc * sa * cb);
    u.c2 = row(-sb * ca, -sa, ca * cb);
    return u;
}

ScissorRect scene_scissor(const SceneView& view, const LetterboxRect& box, int32_t frame_width, int32_t frame_height,
                          int32_t target_width, int32_t target_height) {
    const float sx = box.width / static_cast<float>(frame_width);
    const float sy = box.height / static_cast<float>(frame_height);
    const float left = std::max(static_cast<float>(view.x0) * sx + box.x, 0.0f);
    const float top = std::max(static_cast<float>(view.y0) * sy + box.y, 0.0f);
    // x1 and y1 are inclusive, so +1 gives the far edge: x0 0, x1 319 at scale 2 spans 0 to 640.
    const float right = std::min(static_cast<float>(view.x1 + 1) * sx + box.x, static_cast<float>(target_width));
    const float bottom = std::min(static_cast<float>(view.y1 + 1) * sy + box.y, static_cast<float>(target_height));
    ScissorRect s;
    // A view wholly outside the target keeps the defaults: zero size, empty true.
    if (right <= left || bottom <= top) {
        return s;
    }
    // The casts truncate, so fractional edges move left or up by under a pixel.
    s.x = static_cast<uint32_t>(left);
    s.y = static_cast<uint32_t>(top);
    s.width = static_cast<uint32_t>(right - left);
    s.height = static_cast<uint32_t>(bottom - top);
    s.empty = s.width == 0 || s.height == 0;
    return s;
}

}  // namespace zv
