/*
 * Projects every vertex of each visible object to the screen. camera_rows builds the view rows
 * from pitch, heading and roll in tenths of a degree. transform_visible_objects splits the camera
 * position into an integer part and 4096ths. For each object with a shape, it forms the object's
 * view-space origin, folds any object rotation into the coefficients, and divides each shape
 * vertex by its depth. Results are appended to t.vertices. Each object's start index goes in
 * object_vertex_start, with −1 for objects left out, and the total goes in cam.vertex_count.
 */
#include "engine/render_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/shapes.h"

namespace zv {
namespace {

// Transform has no state of its own; it works on the engine's tables.

struct Rows {
    int64_t x[3];
    int64_t y[3];
    int64_t z[3];
};

// The x and y rows are scaled by focal length times 1024, or 256 for high focal lengths, with
// mirror flipping x. The z row is scaled by 2^18.
Rows camera_rows(const CameraContext& cam, bool high_focal) {
    const float k = 3.14159265358979f / 1800.0f;
    const float P = static_cast<float>(-cam.pitch) * k;
    const float H = static_cast<float>(-cam.heading) * k;
    const float R = static_cast<float>(-cam.roll) * k;
    const float cP = std::cos(P), sP = std::sin(P);
    const float cH = std::cos(H), sH = std::sin(H);
    const float cR = std::cos(R), sR = std::sin(R);
    Rows rows{};
    if (!high_focal) {
        const float fx = static_cast<float>(-cam.focal_x * cam.mirror * 1024.0);
        const float fy = static_cast<float>(-cam.focal_y * 1024.0);
        rows.x[0] = static_cast<int32_t>((cR * cH - sH * sP * sR) * fx);
        rows.x[1] = static_cast<int32_t>(-cP * sR * fx);
        rows.x[2] = static_cast<int32_t>((sP * cH * sR + cR * sH) * fx);
        rows.y[0] = static_cast<int32_t>((sH * sP * cR + sR * cH) * fy);
        rows.y[1] = static_cast<int32_t>(cP * cR * fy);
        rows.y[2] = static_cast<int32_t>((sR * sH - sP * cH * cR) * fy);
    } else {
        // Smaller scale so that the products stay within 32 bits at the larger focal lengths;
        // these rows are worked out wholly in double precision, angles included.
        const double fx = -cam.focal_x * cam.mirror * 256.0;
        const double fy = -cam.focal_y * 256.0;
        const double kd = std::numbers::pi / 1800.0;
        const double dP = -cam.pitch * kd, dH = -cam.heading * kd, dR = -cam.roll * kd;
        const double cPd = std::cos(dP), sPd = std::sin(dP);
        const double cHd = std::cos(dH), sHd = std::sin(dH);
        const double cRd = std::cos(dR), sRd = std::sin(dR);
        rows.x[0] = static_cast<int32_t>((cRd * cHd - sHd * sPd * sRd) * fx);
        rows.x[1] = static_cast<int32_t>(-cPd * sRd * fx);
        rows.x[2] = static_cast<int32_t>((sPd * cHd * sRd + cRd * sHd) * fx);
        rows.y[0] = static_cast<int32_t>((sHd * sPd * cRd + sRd * cHd) * fy);
        rows.y[1] = static_cast<int32_t>(cPd * cRd * fy);
        rows.y[2] = static_cast<int32_t>((sRd * sHd - sPd * cHd * cRd) * fy);
    }
    // The z row always uses the float angles, even when the x and y rows were done in double.
    rows.z[0] = static_cast<int32_t>(-cP * sH * 262144.0f);
    rows.z[1] = static_cast<int32_t>(sP * 262144.0f);
    rows.z[2] = static_cast<int32_t>(cP * cH * 262144.0f);
    return rows;
}

// Values from 0 to 3600 are returned unchanged; others wrap into that range. For example, −10
// becomes 3590 and 3610 becomes 10.
int32_t normalise_angle(int32_t a) {
    if (a < 0 || a > 3600) {
        a %= 3600;
        if (a < 0) {
            a += 3600;
        }
    }
    return a;
}

// Screen values are held to ±2^30.
int32_t clamp_screen(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); }

int32_t to_int(double v) {
    // NaN fails this test and also gives the low limit; everything else saturates at ±2e9.
    if (!(v > -2.0e9)) {
        return -2000000000;
    }
    return v < 2.0e9 ? static_cast<int32_t>(v) : 2000000000;
}

// Row coefficients for a turned object: the camera row times the object's rotation columns.
void turned_coefficients(const int64_t row[3], const float cx[3], const float cy[3], const float cz[3],
                         int64_t out[3]) {
    const float r0 = static_cast<float>(row[0]);
    const float r1 = static_cast<float>(row[1]);
    const float r2 = static_cast<float>(row[2]);
    out[0] = static_cast<int32_t>(r0 * cx[0] + r1 * cx[1] + r2 * cx[2]);
    out[1] = static_cast<int32_t>(r0 * cy[0] + r1 * cy[1] + r2 * cy[2]);
    out[2] = static_cast<int32_t>(r0 * cz[0] + r1 * cz[1] + r2 * cz[2]);
}

}  // namespace

void transform_visible_objects(EngineTables& t) {
    CameraContext& cam = *t.camera;
    const bool high_focal = cam.focal_x >= 301;
    const Rows rows = camera_rows(cam, high_focal);

    // trunc cuts toward zero, so the fraction keeps the position's sign. For example, 10.25 gives
    // 10 and 1024, and −10.25 gives −10 and −1024.
    const int32_t ix = to_int(std::trunc(cam.x));
    const int32_t iy = to_int(std::trunc(cam.y));
    const int32_t iz = to_int(std::trunc(cam.z));
    const int64_t fx = static_cast<int32_t>((cam.x - ix) * 4096.0);
    const int64_t fy = static_cast<int32_t>((cam.y - iy) * 4096.0);
    const int64_t fz = static_cast<int32_t>((cam.z - iz) * 4096.0);
    // The fractional offset is rotated like any position, and >> 12 removes the 4096 scale. It is
    // subtracted from every object so positions are relative to the exact camera.
    const int64_t frac_x = (fx * rows.x[0] + fy * rows.x[1] + fz * rows.x[2]) >> 12;
    const int64_t frac_y = (fx * rows.y[0] + fy * rows.y[1] + fz * rows.y[2]) >> 12;
    const int64_t frac_z = (fx * rows.z[0] + fy * rows.z[1] + fz * rows.z[2]) >> 12;

    const int64_t near4 = 4 * static_cast<int64_t>(cam.near);
    const int64_t z_min = std::max<int64_t>(near4, 1);  // a depth of 0 would divide by zero
    // The centres are held in 1/256 pixel to match the projected values.
    const int64_t centre_x = 256 * static_cast<int64_t>(cam.centre_x);
    const int64_t centre_y = 256 * static_cast<int64_t>(cam.centre_y);

    // Objects past kMaxVisibleObjects are not transformed at all.
    const int32_t count = std::min(cam.visible_count, kMaxVisibleObjects);
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        WorldObject& o = *t.visible[i];
        // −1 marks objects that get no vertices this view.
        t.object_vertex_start[i] = -1;
        if (o.shape == nullptr) {
            continue;
        }
        const int32_t nv = std::max(shape_vertex_count(o.shape), 0);
        // Written as a subtraction so that used + nv cannot overflow.
        if (nv > kMaxVertices - used) {
            continue;  // no room: the object is left out of this view
        }
        t.object_vertex_start[i] = used;

        const int64_t rel[3] = {static_cast<int64_t>(o.x) - ix, static_cast<int64_t>(o.y) - iy,
                                static_cast<int64_t>(o.z) - iz};
        const int64_t base_x = rows.x[0] * rel[0] + rows.x[1] * rel[1] + rows.x[2] * rel[2] - frac_x;
        const int64_t base_y = rows.y[0] * rel[0] + rows.y[1] * rel[1] + rows.y[2] * rel[2] - frac_y;
        const int64_t base_z = rows.z[0] * rel[0] + rows.z[1] * rel[1] + rows.z[2] * rel[2] - frac_z;

        // Coefficients of vx, vy, vz; a shape's y grows downward.
        int64_t kx[3] = {rows.x[0], -rows.x[1], rows.x[2]};
        int64_t ky[3] = {rows.y[0], -rows.y[1], rows.y[2]};
        int64_t kz[3] = {rows.z[0], -rows.z[1], rows.z[2]};
        // Only turned objects pay for the rotation. Their angles are written back normalised into
        // the object.
        if (o.a != 0 || o.b != 0 || o.c != 0) {
            o.a = static_cast<int16_t>(normalise_angle(o.a));
            o.b = static_cast<int16_t>(normalise_angle(o.b));
            o.c = static_cast<int16_t>(normalise_angle(o.c));
            const float sa = engine_sin(t.sines, o.a), ca = engine_cos(t.sines, o.a);
            const float sb = engine_sin(t.sines, o.b), cb = engine_cos(t.sines, o.b);
            const float sc = engine_sin(t.sines, o.c), cc = engine_cos(t.sines, o.c);
            const float cx[3] = {cc * cb + sc * sb * sa, -sc * ca, sb * cc - sc * sa * cb};
            const float cy[3] = {cc * sb * sa - sc * cb, -cc * ca, -sc * sb - cc * sa * cb};
            const float cz[3] = {-sb * ca, -sa, ca * cb};
            // In the turned case the coefficients are replaced whole by the camera rows times the
            // rotation columns.
            turned_coefficients(rows.x, cx, cy, cz, kx);
            turned_coefficients(rows.y, cx, cy, cz, ky);
            turned_coefficients(rows.z, cx, cy, cz, kz);
        }

        const int32_t* v = shape_vertices(o.shape);
        TransformedVertex* out = t.vertices + used;
        for (int32_t n = 0; n < nv; ++n, v += 3) {
            const int64_t vx = v[0], vy = v[1], vz = v[2];
            const int64_t X = base_x + kx[0] * vx + kx[1] * vy + kx[2] * vz;
            const int64_t Y = base_y + ky[0] * vx + ky[1] * vy + ky[2] * vz;
            // >> 16 brings depth to four times world units, matching near4. The floor at z_min
            // keeps the divisor positive.
            const int64_t z = std::max(((base_z + kz[0] * vx + kz[1] * vy + kz[2] * vz) >> 16) + near4, z_min);
            if (high_focal) {
                // High-focal rows are a quarter of the usual scale, so the quotient is multiplied
                // by 4. The division truncates first, so here x and y come out in steps of 4.
                out[n] = TransformedVertex{clamp_screen((X / z) * 4 + centre_x), clamp_screen((Y / z) * 4 + centre_y),
                                           clamp_screen(z)};
            } else {
                out[n] = TransformedVertex{clamp_screen(X / z + centre_x), clamp_screen(Y / z + centre_y),
                                           clamp_screen(z)};
            }
        }
        // The next object's vertices follow straight on in t.vertices.
        used += nv;
    }
    // Skipped objects add nothing, so this is the count actually written.
    cam.vertex_count = used;
}

}  // namespace zv
