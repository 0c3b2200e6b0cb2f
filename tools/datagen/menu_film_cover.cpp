/*
 * Finds which triangles of a list still show a pixel in a width × height frame once the triangles
 * after them are drawn over. Corners are in 1/256 pixel. Each triangle's rule picks a scan: an
 * exact affine fill, a flat fill on whole pixels, or a bounding box. The scan hands clipped,
 * half-open row spans to a callback, and visible_triangles tests those spans against a coverage
 * mask, marking the mask for opaque triangles.
 */
#include "datagen/menu_film_cover.h"

#include <algorithm>
#include <utility>

namespace zv::datagen::film {
namespace {

// A corner in 1/256 pixel, as every scan rule shifts it by 8 to reach whole pixels.
struct Corner {
    int64_t x;
    int64_t y;
};

void sort_by_y(Corner& a, Corner& b, Corner& c) {
    if (b.y < a.y) {
        std::swap(a, b);
    }
    if (c.y < b.y) {
        std::swap(b, c);
    }
    if (b.y < a.y) {
        std::swap(a, b);
    }
}

// Clamps before converting, since a near-flat edge or a far corner can give a double too large for
// int64_t.
int64_t to_step(double v) { return static_cast<int64_t>(std::clamp(v, -1.0e9, 1.0e9)); }

// The textured fill's edge: x at successive row centres in 1/65536 pixel.
struct EdgeWalk {
    int64_t x = 0;
    int64_t step = 0;
    EdgeWalk(const Corner& p, const Corner& q, int64_t row) {
        if (q.y == p.y) {
            return;
        }
        const double slope = static_cast<double>(q.x - p.x) / static_cast<double>(q.y - p.y);
        // Starts at the centre of the given row, row × 256 + 128 in corner units; x scaled by 256
        // is in 1/65536 pixel, and one row of 256 units moves it by slope × 65536.
        x = to_step((static_cast<double>(p.x) + slope * static_cast<double>(row * 256 + 128 - p.y)) * 256.0);
        step = to_step(slope * 65536.0);
    }
};

// span(row, first column, end column) for each row of the triangle inside the frame.
template <typename Span>
void affine_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    sort_by_y(a, b, c);
    // Twice the signed area; only zero matters, dropping triangles whose corners lie on one line.
    const double area = static_cast<double>(b.x - a.x) * static_cast<double>(c.y - a.y) -
                        static_cast<double>(c.x - a.x) * static_cast<double>(b.y - a.y);
    if (area == 0.0) {
        return;
    }
    // Rows whose centre lies in [a.y, c.y): with a.y = 129, row 0's centre 128 is above it, and
    // (129 + 127) >> 8 = 1 is the first row.
    const int64_t first = std::max<int64_t>((a.y + 127) >> 8, 0);
    const int64_t end = std::min<int64_t>((c.y + 127) >> 8, height);
    if (first >= end) {
        return;
    }
    const int64_t split = (b.y + 127) >> 8;
    EdgeWalk long_edge(a, c, first);
    EdgeWalk upper(a, b, first);
    EdgeWalk lower(b, c, std::max(first, split));
    for (int64_t row = first; row < end; ++row) {
        // Only the edge in use steps; the lower one starts at the row it first serves, so it is
        // never stepped before then.
        EdgeWalk& short_edge = row < split ? upper : lower;
        const int64_t x1 = long_edge.x;
        const int64_t x2 = short_edge.x;
        long_edge.x += long_edge.step;
        short_edge.x += short_edge.step;
        // Columns whose centre c × 65536 + 32768 lies in [left x, right x), by the same rounding
        // as the rows.
        const int64_t from = std::max<int64_t>((std::min(x1, x2) + 32767) >> 16, 0);
        const int64_t to = std::min<int64_t>((std::max(x1, x2) + 32767) >> 16, width);
        if (from < to) {
            span(row, from, to);
        }
    }
}

// The flat fill's edge, stepping a little short of the exact slope.
struct FlatEdge {
    int64_t x0;
    int64_t y0;
    int64_t step;
    FlatEdge(const Corner& from, const Corner& to) : x0(from.x), y0(from.y) {
        const int64_t rows = to.y - from.y;
        int64_t dx = to.x - from.x;
        dx += dx > 0 ? 1 : dx < 0 ? -1 : 0;
        // Pushes dx one unit away from zero but shrinks the per-row fraction by one: for (0,0) to
        // (10,10), dx becomes 11, 65536 / 11 - 1 = 5956, step is 65516, and at(10) = 655160 >> 16
        // = 9 instead of 10.
        step = dx * (65536 / (rows + 1) - 1);
    }
    int64_t at(int64_t y) const { return ((x0 << 16) + step * (y - y0)) >> 16; }
};

template <typename Span>
void flat_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    // Snaps corners down to whole pixels and bounds x to ±32000, which with the 15000-row limit
    // keeps step × rows far inside int64_t.
    auto snap = [](Corner p) { return Corner{std::clamp<int64_t>(p.x >> 8, -32000, 32000), p.y >> 8}; };
    a = snap(a);
    b = snap(b);
    c = snap(c);
    sort_by_y(a, b, c);
    if (c.y - a.y > 15000) {
        return;
    }
    const FlatEdge long_edge(a, c);
    const FlatEdge upper(a, b);
    const FlatEdge lower(b, c);
    const int64_t first = std::max<int64_t>(a.y, 0);
    const int64_t last = std::min<int64_t>(c.y, height - 1);
    for (int64_t y = first; y <= last; ++y) {
        const int64_t x1 = long_edge.at(y);
        // Rows from b.y on use the lower edge, so a flat top (a.y == b.y) never uses the upper
        // one; rows and columns are inclusive, hence to + 1.
        const int64_t x2 = y < b.y ? upper.at(y) : lower.at(y);
        const int64_t from = std::max<int64_t>(std::min(x1, x2), 0);
        const int64_t to = std::min<int64_t>(std::max(x1, x2), width - 1);
        if (from <= to) {
            span(y, from, to + 1);
        }
    }
}

template <typename Span>
void box_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    // Inclusive bounding box of the corners in whole pixels, made half-open by the + 1 and clipped
    // to the frame; x0 < x1 skips a box wholly outside it.
    const int64_t x0 = std::max<int64_t>(std::min({a.x, b.x, c.x}) >> 8, 0);
    const int64_t x1 = std::min<int64_t>((std::max({a.x, b.x, c.x}) >> 8) + 1, width);
    const int64_t y0 = std::max<int64_t>(std::min({a.y, b.y, c.y}) >> 8, 0);
    const int64_t y1 = std::min<int64_t>((std::max({a.y, b.y, c.y}) >> 8) + 1, height);
    for (int64_t y = y0; y < y1 && x0 < x1; ++y) {
        span(y, x0, x1);
    }
}

template <typename Span>
void spans(const CoverTriangle& t, int32_t width, int32_t height, Span span) {
    const Corner a{t.x[0], t.y[0]}, b{t.x[1], t.y[1]}, c{t.x[2], t.y[2]};
    switch (t.rule) {
    case CoverRule::Flat: flat_spans(a, b, c, width, height, span); break;
    case CoverRule::Affine: affine_spans(a, b, c, width, height, span); break;
    case CoverRule::Box: box_spans(a, b, c, width, height, span); break;
    case CoverRule::Keep: break;
    }
}

}  // namespace

std::vector<bool> visible_triangles(const std::vector<CoverTriangle>& list, int32_t width, int32_t height) {
    // Back to front: what is painted later is already marked when an earlier triangle is looked at.
    std::vector<uint8_t> painted(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<bool> visible(list.size(), false);
    for (size_t i = list.size(); i-- > 0;) {
        const CoverTriangle& t = list[i];
        if (t.rule == CoverRule::Keep) {
            visible[i] = true;
            continue;
        }
        bool shows = false;
        // A triangle shows when any span holds an unmarked pixel; after one is found the search
        // stops, but an opaque triangle still marks the rest.
        spans(t, width, height, [&](int64_t row, int64_t from, int64_t to) {
            uint8_t* line = painted.data() + row * width;
            if (!shows) {
                shows = std::find(line + from, line + to, 0) != line + to;
            }
            if (t.opaque) {
                std::fill(line + from, line + to, 1);
            }
        });
        visible[i] = shows;
    }
    return visible;
}

}  // namespace zv::datagen::film
