/*
 * Paints the untextured primitives into the 8-bit surface: a clear of the whole clip, a solid
 * triangle, a shadow triangle and a single shaded dot. Command coordinates are in 1/256 pixel, and
 * every write stays inside the surface clip. The solid fill takes its rows from the shared
 * walk_flat_spans. The shadow fill steps its own ShadowEdge lines and samples each row at its
 * lower boundary. Shadows and dots do not write a colour; they replace each pixel with its entry
 * in a 256-entry row of a shade table.
 */
#include "engine/render_fill_flat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/render_spans.h"

namespace zv {
namespace {

struct Point {
    int64_t x;
    int64_t y;
};

// Shadow edges use the exact slope, with very short edges made a little taller.
struct ShadowEdge {
    int64_t x0;
    int64_t y0;
    int64_t slope;
    ShadowEdge(const Point& from, const Point& to) : x0(from.x), y0(from.y) {
        const int64_t dx = to.x - from.x;
        int64_t dy = to.y - from.y;
        // Edges at most a quarter pixel tall get a safe divisor. dy becomes 65 when the edge spans
        // at most 256 pixels across, and at least 3 otherwise, so dy is never zero. For example,
        // dx = 512 and dy = 10 give dy = 65, and the slope is 33554432 / 65 = 516222.
        if (dy <= 64) {
            dy = std::llabs(dx) <= 256 * 256 ? 65 : std::max<int64_t>(dy, 3);
        }
        // The slope is in 16.16: units of x per unit of y.
        slope = dx * 65536 / dy;
    }
    // The arithmetic shift floors, so negative offsets round toward minus infinity.
    int64_t at(int64_t y) const { return x0 + ((slope * (y - y0)) >> 16); }
};

}  // namespace

void fill_view_colour(const RenderSurface& s, uint8_t colour) {
    // A non-positive width would turn into a huge size_t count for memset.
    if (s.right <= s.left) {
        return;
    }
    for (int32_t y = s.top; y < s.bottom; ++y) {
        std::memset(s.pixels + static_cast<ptrdiff_t>(y) * s.pitch + s.left, colour,
                    static_cast<size_t>(s.right - s.left));
    }
}

void fill_flat_triangle(const RenderSurface& s, const CmdFlat& cmd, uint8_t colour) {
    walk_flat_spans(s.left, s.top, s.right, s.bottom, cmd.xa, cmd.ya, cmd.xb, cmd.yb, cmd.xc, cmd.yc,
                    [&](int64_t y, int64_t from, int64_t last) {
                        // Spans from walk_flat_spans include their last column, hence the + 1.
                        std::memset(s.pixels + y * s.pitch + from, colour, static_cast<size_t>(last - from + 1));
                    });
}

void fill_shadow_triangle(const RenderSurface& s, const CmdShadow& cmd) {
    constexpr int64_t kFar = 32000 * 256;
    Point a{cmd.xa, cmd.ya};
    Point b{cmd.xb, cmd.yb};
    Point c{cmd.xc, cmd.yc};
    // A triangle with any corner beyond 32000 pixels left or right is dropped whole.
    if (std::llabs(a.x) > kFar || std::llabs(b.x) > kFar || std::llabs(c.x) > kFar) {
        return;
    }
    sort_by_y(a, b, c);
    // After sorting, c is the lowest corner, so this one test covers the bottom.
    if (c.y > kFar) {
        return;
    }
    // cmd.level picks one 256-byte row of the shade table, and each pixel value indexes into that
    // row.
    const uint8_t* shade = cmd.shade + static_cast<ptrdiff_t>(cmd.level & 255) * 256;
    const ShadowEdge long_edge(a, c);
    const ShadowEdge upper(a, b);
    const ShadowEdge lower(b, c);
    // Row r is sampled at its lower boundary, from the top vertex's row to the bottom vertex's.
    const int64_t first = std::max<int64_t>(a.y >> 8, s.top);
    const int64_t end = std::min<int64_t>(c.y >> 8, s.bottom);
    for (int64_t row = first; row < end; ++row) {
        // This is the row's lower boundary in 1/256 pixel. For example, row 10 gives y = 2816.
        const int64_t y = (row + 1) * 256;
        const int64_t x1 = long_edge.at(y);
        // The long edge runs from a to c; the other side uses a–b down to b's height and b–c below
        // it.
        const int64_t x2 = y <= b.y ? upper.at(y) : lower.at(y);
        const int64_t from = std::max<int64_t>(std::min(x1, x2) >> 8, s.left);
        // Column to is exclusive, matching the exclusive right clip.
        const int64_t to = std::min<int64_t>(std::max(x1, x2) >> 8, s.right);
        uint8_t* line = s.pixels + row * s.pitch;
        for (int64_t x = from; x < to; ++x) {
            // The current pixel is read back, so overlapping shadows darken again.
            line[x] = shade[line[x]];
        }
    }
}

void draw_dot(const RenderSurface& s, const CmdDot& cmd) {
    const int32_t x = floor_pixel(cmd.x);
    const int32_t y = floor_pixel(cmd.y);
    if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) {
        return;
    }
    uint8_t& p = s.pixels[static_cast<ptrdiff_t>(y) * s.pitch + x];
    p = cmd.shade[(cmd.level & 255) * 256 + p];
}

}  // namespace zv
