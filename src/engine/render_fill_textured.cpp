/*
 * Rasterises texture-mapped triangles into the 8-bit surface. The public fills turn commands into
 * Corners and pass them to an affine or a perspective filler; a billboard becomes two affine
 * triangles. Both fillers sort the corners, drop zero-area triangles and compute plane gradients
 * once. walk_textured_spans then hands them each row span, which goes to the plain or SIMD
 * routines from texture_runs. The affine path passes a 16.16 start and per-pixel step. The
 * perspective path interpolates u/z, v/z and 1/z and sends points spaced one run apart.
 */
#include "engine/render_fill_textured.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render_spans.h"
#include "engine/texture_runs.h"

namespace zv {
namespace {

// Pixel (c, r) is covered when its centre (c + 0.5, r + 0.5) lies inside the triangle, left and
// top edges included. Corners are in 1/256 pixel, u and v in texels, z in depth units.
struct Corner {
    int32_t x;
    int32_t y;
    double u;
    double v;
    double z;
};

// Below these lengths the plain loops are quicker than setting up the SIMD ones (same bytes).
constexpr int32_t kSimdRunsFrom = 3;
constexpr int32_t kSimdPixelsFrom = 16;

struct Gradient {
    double dx;  // per pixel
    // Also per pixel, going down. Both are scaled by 256 because the corners are in 1/256 pixel.
    double dy;
};

// Gradient of a value over the triangle's plane; the mapping is linear, so one pair serves every
// row. area is twice the signed area in square 1/256 pixels.
Gradient plane_gradient(const Corner& a, const Corner& b, const Corner& c, double va, double vb, double vc,
                        double area) {
    // This solves g·(b−a) = vb−va and g·(c−a) = vc−va by Cramer's rule. For example, with a=(0,0),
    // b=(256,0), c=(0,256) and values 0, 1, 0, the area is 65536, dx = 256/65536·256 = 1 and dy =
    // 0.
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    return Gradient{((vb - va) * cy - (vc - va) * by) / area * 256.0, ((vc - va) * bx - (vb - va) * cx) / area * 256.0};
}

double doubled_area(const Corner& a, const Corner& b, const Corner& c) {
    // The sign depends on winding. Gradients divide by this signed value, so either winding gives
    // the right gradients.
    return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(c.x - a.x) * (b.y - a.y);
}

void affine_triangle(const RenderSurface& s, Corner a, Corner b, Corner c, const uint8_t* texture,
                     const uint8_t* table) {
    sort_by_y(a, b, c);
    const double area = doubled_area(a, b, c);
    // Collinear corners would divide by zero in plane_gradient.
    if (area == 0.0) {
        return;
    }
    const Gradient gu = plane_gradient(a, b, c, a.u, b.u, c.u, area);
    const Gradient gv = plane_gradient(a, b, c, a.v, b.v, c.v, area);
    // Everything per row in 16.16 texels.
    const int64_t gux = to_step(gu.dx * 65536.0), guy = to_step(gu.dy * 65536.0);
    const int64_t gvx = to_step(gv.dx * 65536.0), gvy = to_step(gv.dy * 65536.0);
    const int64_t ua = static_cast<int64_t>(to_fixed(a.u)), va = static_cast<int64_t>(to_fixed(a.v));
    // The choice is made once per triangle.
    const bool simd = texture_runs_use_simd(texture, table);
    walk_textured_spans(s.left, s.top, s.right, s.bottom, a, b, c, [&](int32_t row, int32_t from, int32_t to, int64_t y) {
        // dx runs from corner a to the centre of the first pixel, and dy to the row centre, both
        // in 1/256 pixel.
        const int64_t dx = static_cast<int64_t>(from) * 256 + 128 - a.x;
        const int64_t dy = y - a.y;
        // Steps are 16.16 per pixel and offsets are in 1/256 pixel, so >> 8 leaves 16.16. For
        // example, gux = 65536 and dx = 384 add 98304, which is 1.5 texels. The cast to 32 bits
        // wraps u and v.
        const auto u = static_cast<uint32_t>(ua + ((gux * dx + guy * dy) >> 8));
        const auto v = static_cast<uint32_t>(va + ((gvx * dx + gvy * dy) >> 8));
        const auto fill = simd && to - from >= kSimdPixelsFrom ? texture_stretch_simd : texture_stretch_plain;
        // to_step bounded the steps to ±1e9, so they fit in int32_t.
        fill(s.pixels + static_cast<ptrdiff_t>(row) * s.pitch + from, to - from, u, v, static_cast<int32_t>(gux),
             static_cast<int32_t>(gvx), texture, table);
    });
}

void perspective_triangle(const RenderSurface& s, Corner a, Corner b, Corner c, const uint8_t* texture,
                          const uint8_t* table) {
    sort_by_y(a, b, c);
    const double area = doubled_area(a, b, c);
    if (area == 0.0) {
        return;
    }
    // u / z, v / z and 1 / z are linear on the screen.
    const double qa = 1.0 / a.z, qb = 1.0 / b.z, qc = 1.0 / c.z;
    const Gradient gq = plane_gradient(a, b, c, qa, qb, qc, area);
    const Gradient gs = plane_gradient(a, b, c, a.u * qa, b.u * qb, c.u * qc, area);
    const Gradient gt = plane_gradient(a, b, c, a.v * qa, b.v * qb, c.v * qc, area);
    // This is half the smallest corner 1/z, handed to the run routines along with the points.
    const double q_floor = std::min({qa, qb, qc}) * 0.5;
    const bool simd = texture_runs_use_simd(texture, table);
    CorrectionPoints points;
    walk_textured_spans(s.left, s.top, s.right, s.bottom, a, b, c, [&](int32_t row, int32_t from, int32_t to, int64_t y) {
        // Unlike the affine path, offsets here are in whole pixels because the gradients are per
        // pixel.
        const double dx = (static_cast<double>(from) * 256 + 128 - a.x) / 256.0;
        const double dy = static_cast<double>(y - a.y) / 256.0;
        double q = qa + gq.dx * dx + gq.dy * dy;
        double su = a.u * qa + gs.dx * dx + gs.dy * dy;
        double sv = a.v * qa + gt.dx * dx + gt.dy * dy;
        uint8_t* out = s.pixels + static_cast<ptrdiff_t>(row) * s.pitch + from;
        int32_t left = to - from;
        // The first run takes the odd pixels, the rest are whole runs; the points are summed along
        // the span in order, part after part.
        int32_t run = (left - 1) % kRunLength + 1;
        while (left > 0) {
            const int32_t first = run;
            int32_t runs = 0;
            int32_t pixels = 0;
            // Point 0 is the start of the batch, and each run adds the point at its end, giving
            // runs + 1 points.
            points.q[0] = q;
            points.s[0] = su;
            points.t[0] = sv;
            // Because the remainder after the first run is whole runs, pixels never overshoot
            // left.
            while (runs < kRunsAtOnce && pixels < left) {
                q += gq.dx * run;
                su += gs.dx * run;
                sv += gt.dx * run;
                ++runs;
                points.q[runs] = q;
                points.s[runs] = su;
                points.t[runs] = sv;
                pixels += run;
                // Run keeps its value across batches, so only the first batch of a span has the
                // odd-length run.
                run = kRunLength;
            }
            // The SIMD set-up pays from a few runs on.
            const auto fill = simd && runs >= kSimdRunsFrom ? perspective_runs_simd : perspective_runs_plain;
            // q, su and sv already sit at the last point, so the next batch starts where this one
            // ended.
            fill(points, runs, first, q_floor, out, texture, table);
            out += pixels;
            left -= pixels;
        }
    });
}

Corner corner(int64_t x, int64_t y, int32_t u, int32_t v, int32_t z = 1) {
    constexpr int64_t kFar = int64_t{1} << 30;
    // Positions are clamped to ±2^30 before narrowing to 32 bits. u and v go from 1/256 texel to
    // texels, and a depth below 1 becomes 1.
    return Corner{static_cast<int32_t>(std::clamp(x, -kFar, kFar)), static_cast<int32_t>(std::clamp(y, -kFar, kFar)),
                  u / 256.0, v / 256.0, std::max(z, 1) * 1.0};
}

void affine(const RenderSurface& s, const Corner& a, const Corner& b, const Corner& c, const uint8_t* texture,
            const uint8_t* table) {
    affine_triangle(s, a, b, c, texture, table);
}

}  // namespace

void fill_affine_triangle(const RenderSurface& s, const CmdAffine& cmd, const uint8_t* table) {
    // uv holds u, v pairs for corners a, b and c in that order.
    if (cmd.texture == nullptr || cmd.uv == nullptr) {
        return;
    }
    const int32_t* uv = cmd.uv;
    affine(s, corner(cmd.xa, cmd.ya, uv[0], uv[1]), corner(cmd.xb, cmd.yb, uv[2], uv[3]),
           corner(cmd.xc, cmd.yc, uv[4], uv[5]), cmd.texture, table);
}

void fill_perspective_triangle(const RenderSurface& s, const CmdPerspective& cmd, const uint8_t* table) {
    if (cmd.texture == nullptr) {
        return;
    }
    const Corner a = corner(cmd.xa, cmd.ya, cmd.ua, cmd.va, cmd.za);
    const Corner b = corner(cmd.xb, cmd.yb, cmd.ub, cmd.vb, cmd.zb);
    const Corner c = corner(cmd.xc, cmd.yc, cmd.uc, cmd.vc, cmd.zc);
    perspective_triangle(s, a, b, c, cmd.texture, table);
}

void draw_billboard(const RenderSurface& s, const CmdBillboard& cmd) {
    if (cmd.sprite == nullptr || cmd.matrix == nullptr || cmd.sprite->texture == nullptr) {
        return;
    }
    const BillboardSprite& sp = *cmd.sprite;
    const BillboardMatrix& m = *cmd.matrix;
    // These are the sprite's texel width and height within its page.
    const int64_t w = static_cast<int64_t>(sp.right) - sp.left;
    const int64_t h = static_cast<int64_t>(sp.bottom) - sp.top;
    // Every product is shifted on its own.
    auto mul = [](int64_t a, int64_t b) { return (a * b) >> 16; };
    // The top-left corner is the anchor moved back half the sprite along both matrix axes.
    const int64_t left = cmd.x + mul(m.x_per_u, -sp.half_width) + mul(m.x_per_v, -sp.half_height);
    const int64_t top = cmd.y + mul(m.y_per_u, -sp.half_width) + mul(m.y_per_v, -sp.half_height);
    const int64_t ux = mul(m.x_per_u, w), uy = mul(m.y_per_u, w);
    const int64_t vx = mul(m.x_per_v, h), vy = mul(m.y_per_v, h);
    const Corner tl = corner(left, top, sp.left, sp.top);
    const Corner tr = corner(left + ux, top + uy, sp.right, sp.top);
    const Corner bl = corner(left + vx, top + vy, sp.left, sp.bottom);
    const Corner br = corner(left + ux + vx, top + uy + vy, sp.right, sp.bottom);
    // The quad is split along the tr–bl diagonal into two triangles, drawn with the sprite's own
    // table.
    affine(s, tl, tr, bl, sp.texture, sp.table);
    affine(s, tr, bl, br, sp.texture, sp.table);
}

}  // namespace zv
