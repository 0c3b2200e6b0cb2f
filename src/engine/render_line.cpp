/*
 * Draws a one-pixel line. The command endpoints, in 1/256 pixel, are floored to whole pixels and
 * cut to the clip by parametric (Liang–Barsky) clipping. The line is then sampled at equal
 * fractions, once per pixel along its longer axis, and each sample is rounded to the nearest
 * pixel.
 */
#include "engine/render_line.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

// Cuts the segment to the clip rectangle (pixel centres inside it); false when nothing is left.
bool clip_segment(const RenderSurface& s, double& xa, double& ya, double& xb, double& yb) {
    // t0 and t1 bound the part of the segment that is kept, as fractions from a to b.
    double t0 = 0, t1 = 1;
    const double dx = xb - xa, dy = yb - ya;
    const double p[4] = {-dx, dx, -dy, dy};
    // Each q is the distance to one boundary, using right − 1 and bottom − 1 as the last pixel
    // centres.
    const double q[4] = {xa - s.left, s.right - 1 - xa, ya - s.top, s.bottom - 1 - ya};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to a boundary is kept only if it lies on the inner side.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // With p < 0 the segment enters through this boundary, raising the start; otherwise it
        // leaves, lowering the end.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return false;
    }
    // b is moved first because it needs the unclipped xa and ya.
    xb = xa + dx * t1, yb = ya + dy * t1;
    xa = xa + dx * t0, ya = ya + dy * t0;
    return true;
}

}  // namespace

void draw_pair_line(const RenderSurface& s, const CmdPair& cmd, uint8_t colour) {
    double xa = std::floor(cmd.xa / 256.0), ya = std::floor(cmd.ya / 256.0);
    double xb = std::floor(cmd.xb / 256.0), yb = std::floor(cmd.yb / 256.0);
    if (s.left >= s.right || s.top >= s.bottom || !clip_segment(s, xa, ya, xb, yb)) {
        return;
    }
    // For example, (0,0) to (5,2) takes 5 steps and sets 6 pixels. A single point takes 0 steps.
    const int64_t steps = static_cast<int64_t>(std::ceil(std::max(std::fabs(xb - xa), std::fabs(yb - ya))));
    for (int64_t i = 0; i <= steps; ++i) {
        const double f = steps == 0 ? 0 : static_cast<double>(i) / static_cast<double>(steps);
        // The clamp keeps rounding from pushing a sample one pixel outside the clip.
        const int64_t x = std::clamp<int64_t>(std::llround(xa + (xb - xa) * f), s.left, s.right - 1);
        const int64_t y = std::clamp<int64_t>(std::llround(ya + (yb - ya) * f), s.top, s.bottom - 1);
        s.pixels[y * s.pitch + x] = colour;
    }
}

}  // namespace zv
