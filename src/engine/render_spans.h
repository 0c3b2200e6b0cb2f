#pragma once

// Which pixels a triangle covers, row by row, for the flat and the textured fills. The fills
// paint these spans; the data-set builder uses the same walks to tell which film triangles would
// leave a pixel on screen.
#include <algorithm>
#include <cstdint>

#include "engine/render_surface.h"

namespace zv {

// A step or start value in 16.16, kept far from overflow.
inline int64_t to_step(double v) { return static_cast<int64_t>(std::clamp(v, -1.0e9, 1.0e9)); }

// The textured fill's edge: x at the centre line of successive rows, in 1/65536 pixel. Corners
// are in 1/256 pixel.
struct EdgeWalk {
    int64_t x = 0;
    int64_t step = 0;
    template <typename Corner>
    EdgeWalk(const Corner& p, const Corner& q, int64_t row) {
        if (q.y == p.y) {
            return;
        }
        const double slope = static_cast<double>(q.x - p.x) / static_cast<double>(q.y - p.y);
        x = to_step((static_cast<double>(p.x) + slope * static_cast<double>(row * 256 + 128 - p.y)) * 256.0);
        step = to_step(slope * 65536.0);
    }
};

// Textured fill: pixel (c, r) is covered when its centre lies inside the triangle, left and top
// edges included. Calls span(row, first column, end column, row centre in 1/256 pixel) for every
// non-empty span inside the clip (right and bottom exclusive) of a triangle sorted by y.
template <typename Corner, typename Span>
void walk_textured_spans(int64_t left, int64_t top, int64_t right, int64_t bottom, const Corner& a,
                         const Corner& b, const Corner& c, Span span) {
    // Rows whose centre r * 256 + 128 lies in [a.y, c.y).
    const int64_t first = std::max<int64_t>((static_cast<int64_t>(a.y) + 127) >> 8, top);
    const int64_t end = std::min<int64_t>((static_cast<int64_t>(c.y) + 127) >> 8, bottom);
    if (first >= end) {
        return;
    }
    const int64_t split = (static_cast<int64_t>(b.y) + 127) >> 8;  // first row with its centre below b
    EdgeWalk long_edge(a, c, first);
    EdgeWalk upper(a, b, first);
    EdgeWalk lower(b, c, std::max(first, split));
    for (int64_t row = first; row < end; ++row) {
        EdgeWalk& short_edge = row < split ? upper : lower;
        const int64_t x1 = long_edge.x;
        const int64_t x2 = short_edge.x;
        long_edge.x += long_edge.step;
        short_edge.x += short_edge.step;
        const int64_t from = std::max<int64_t>((std::min(x1, x2) + 32767) >> 16, left);
        const int64_t to = std::min<int64_t>((std::max(x1, x2) + 32767) >> 16, right);
        if (from < to) {
            span(static_cast<int32_t>(row), static_cast<int32_t>(from), static_cast<int32_t>(to),
                 static_cast<int64_t>(row) * 256 + 128);
        }
    }
}

// The flat fill's edge between whole-pixel corners: steps in 16.16 by (dx +- 1) x
// (65536 / (rows + 1) - 1) a row, a little short of the exact slope, which keeps the end points
// on the edge's own side.
struct FlatPoint {
    int64_t x;
    int64_t y;
};
struct FlatEdge {
    int64_t x0;
    int64_t y0;
    int64_t step;
    FlatEdge(const FlatPoint& from, const FlatPoint& to) : x0(from.x), y0(from.y) {
        const int64_t rows = to.y - from.y;
        int64_t dx = to.x - from.x;
        dx += dx > 0 ? 1 : dx < 0 ? -1 : 0;
        step = dx * (65536 / (rows + 1) - 1);
    }
    int64_t at(int64_t y) const { return ((x0 << 16) + step * (y - y0)) >> 16; }
};

// Flat fill: corners in 1/256 pixel are cut to whole pixels; calls span(row, first column, last
// column) (both included) for every non-empty span inside the clip (right and bottom exclusive).
// Triangles taller than 15000 rows are not drawn.
template <typename Span>
void walk_flat_spans(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t xa, int64_t ya,
                     int64_t xb, int64_t yb, int64_t xc, int64_t yc, Span span) {
    auto snap = [](int64_t x, int64_t y) { return FlatPoint{std::clamp<int64_t>(x >> 8, -32000, 32000), y >> 8}; };
    FlatPoint a = snap(xa, ya);
    FlatPoint b = snap(xb, yb);
    FlatPoint c = snap(xc, yc);
    sort_by_y(a, b, c);
    if (c.y - a.y > 15000) {
        return;
    }
    const FlatEdge long_edge(a, c);
    const FlatEdge upper(a, b);
    const FlatEdge lower(b, c);
    const int64_t first = std::max<int64_t>(a.y, top);
    const int64_t last = std::min<int64_t>(c.y, bottom - 1);
    for (int64_t y = first; y <= last; ++y) {
        const int64_t x1 = long_edge.at(y);
        const int64_t x2 = y < b.y ? upper.at(y) : lower.at(y);
        const int64_t from = std::max<int64_t>(std::min(x1, x2), left);
        const int64_t to = std::min<int64_t>(std::max(x1, x2), right - 1);
        if (from <= to) {
            span(y, from, to);
        }
    }
}

}  // namespace zv
