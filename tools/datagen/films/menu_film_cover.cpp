/*
 * Finds which triangles of a frame leave a pixel of their own, by rasterising them into a width x
 * height mask of painted pixels. spans chooses a span walker from the triangle's CoverRule, so
 * coverage follows the matching game fill. visible_triangles goes from the last triangle to the
 * first, so every opaque triangle drawn later has already marked its pixels. An earlier triangle
 * counts as visible if any of its spans still holds an unmarked pixel. Corners are in 1/256 pixel.
 */
#include "datagen/films/menu_film_cover.h"

#include <algorithm>
#include <utility>

#include "engine/render_spans.h"

namespace zv::datagen::film {
namespace {

struct Corner {
    int64_t x;
    int64_t y;
};

// The same spans as the game's fills, clipped to the frame; span(row, first column, end column).
template <typename Span>
void affine_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    // The textured walker gets its corners ordered by y. Collinear corners give zero area and
    // cover nothing, so they are dropped before the walk.
    sort_by_y(a, b, c);
    const double area = static_cast<double>(b.x - a.x) * static_cast<double>(c.y - a.y) -
                        static_cast<double>(c.x - a.x) * static_cast<double>(b.y - a.y);
    if (area == 0.0) {
        return;
    }
    // The walker's last argument is not needed; coverage uses only the row and the column range.
    walk_textured_spans(0, 0, width, height, a, b, c,
                        [&](int32_t row, int32_t from, int32_t to, int64_t) { span(row, from, to); });
}

template <typename Span>
void flat_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    // The flat walker reports an inclusive last column, and the +1 makes it an end column like the
    // other walkers.
    walk_flat_spans(0, 0, width, height, a.x, a.y, b.x, b.y, c.x, c.y,
                    [&](int64_t row, int64_t from, int64_t last) { span(row, from, last + 1); });
}

template <typename Span>
void box_spans(Corner a, Corner b, Corner c, int32_t width, int32_t height, Span span) {
    // This is the bounding box in whole pixels, clipped to the frame. For x from 300 to 900 in
    // 1/256 pixel, columns run from 1 up to the end column 4.
    const int64_t x0 = std::max<int64_t>(std::min({a.x, b.x, c.x}) >> 8, 0);
    const int64_t x1 = std::min<int64_t>((std::max({a.x, b.x, c.x}) >> 8) + 1, width);
    const int64_t y0 = std::max<int64_t>(std::min({a.y, b.y, c.y}) >> 8, 0);
    const int64_t y1 = std::min<int64_t>((std::max({a.y, b.y, c.y}) >> 8) + 1, height);
    // The x0 < x1 test means a box lying wholly left or right of the frame gives no spans.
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
        // Keep entries, such as sprites and lines, always stay and never mark pixels.
        if (t.rule == CoverRule::Keep) {
            visible[i] = true;
            continue;
        }
        bool shows = false;
        spans(t, width, height, [&](int64_t row, int64_t from, int64_t to) {
            // The mask is row-major, one byte per pixel.
            uint8_t* line = painted.data() + row * width;
            if (!shows) {
                // Once one unmarked pixel is found the search stops, but an opaque triangle still
                // goes on marking its spans.
                shows = std::find(line + from, line + to, 0) != line + to;
            }
            // Only opaque triangles hide earlier ones; a triangle that is not opaque can be
            // visible yet leaves the mask as it was.
            if (t.opaque) {
                std::fill(line + from, line + to, 1);
            }
        });
        visible[i] = shows;
    }
    return visible;
}

}  // namespace zv::datagen::film
