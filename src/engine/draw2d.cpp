/*
 * Draws 8-bit sprites into one destination surface, passing every pixel through a 64 KB blend
 * table indexed by source and destination colour. All of it shares the single `g_draw` state, so
 * `engine2d_init` must run first, and `draw_set_destination` must follow before anything is drawn.
 * Unscaled sprites are copied row by row after clipping. Scaled ones go to `draw_scaled`, which
 * turns the image into two textured triangles that `fill_triangle` rasterises row by row. The
 * blend table and sine table are also kept here for other callers.
 */
#include "engine/draw2d.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/image_registry.h"

namespace zv {
namespace {

// Caps how many rows one triangle may cover, whatever its vertices are, before clipping narrows
// the range further.
constexpr int32_t kMaxTriangleRows = 700;

// Clip bounds are half-open: columns `clip_x0..clip_x1-1` and rows `clip_y0..clip_y1-1`, always
// inside `width`×`height` once set through `draw_set_clip`.
struct Destination {
    uint8_t* buffer = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 8;
    int32_t clip_x0 = 0;
    int32_t clip_y0 = 0;
    int32_t clip_x1 = 0;
    int32_t clip_y1 = 0;
};

struct Draw2dState {
    Destination dest;
    uint8_t* opaque = nullptr;
    // Current blend table. The byte at `[source * 256 + destination]` is written, and a null table
    // stops `draw_sprite`.
    const uint8_t* table = nullptr;
    std::array<int32_t, kSineTableSize> sines{};
};

Draw2dState g_draw;

// Floor division by 256 for values in 1/256 pixel.
int32_t to_pixel(int64_t v) { return static_cast<int32_t>(v >> 8); }

struct Vertex {
    double x;  // 1/256 pixel
    double y;
    double u;  // 1/256 texel
    double v;
};

// Positions and texture coordinates are in 1/256 units, and each pixel is sampled at its integer
// corner (`row * 256`, `col * 256`). Zero area, meaning collinear vertices, draws nothing.
void fill_triangle(const Vertex& a, const Vertex& b, const Vertex& c, const ImageRecord& image) {
    const Destination& d = g_draw.dest;
    // Twice the signed area. The gradients below divide by it, so both windings work. Example:
    // a=(0,0,u=0), b=(256,0,u=256), c=(0,256,u=0) gives area 65536 and dudx = 65536/65536 = 1.
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0) {
        return;
    }
    // One pair of gradients per triangle: the mapping is affine, so it holds on every row.
    const double dudx = ((b.u - a.u) * (c.y - a.y) - (c.u - a.u) * (b.y - a.y)) / area;
    const double dudy = ((c.u - a.u) * (b.x - a.x) - (b.u - a.u) * (c.x - a.x)) / area;
    const double dvdx = ((b.v - a.v) * (c.y - a.y) - (c.v - a.v) * (b.y - a.y)) / area;
    const double dvdy = ((c.v - a.v) * (b.x - a.x) - (b.v - a.v) * (c.x - a.x)) / area;

    const double top = std::min({a.y, b.y, c.y});
    const double bottom = std::max({a.y, b.y, c.y});
    // Rows whose sample line `row * 256` lies in [top, bottom).
    int32_t row0 = static_cast<int32_t>(std::ceil(top / 256.0));
    int32_t row1 = static_cast<int32_t>(std::ceil(bottom / 256.0));  // exclusive
    row1 = std::min(row1, row0 + kMaxTriangleRows);
    row0 = std::max(row0, d.clip_y0);
    row1 = std::min(row1, d.clip_y1);
    const Vertex* v[3] = {&a, &b, &c};
    for (int32_t row = row0; row < row1; ++row) {
        const double y = row * 256.0;
        double left = 1e30;
        double right = -1e30;
        for (int e = 0; e < 3; ++e) {
            const Vertex& p = *v[e];
            const Vertex& q = *v[(e + 1) % 3];
            // Half-open span test: a vertex shared by two edges is counted on one side only.
            // Horizontal edges never pass, so the division below never sees `q.y == p.y`.
            if ((p.y <= y && y < q.y) || (q.y <= y && y < p.y)) {
                const double x = p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right) {
            continue;
        }
        // Columns from ceil(left) up to, but not including, ceil(right). This keeps triangles that
        // share an edge from drawing its pixels twice.
        int32_t col0 = static_cast<int32_t>(std::ceil(left / 256.0));
        int32_t col1 = static_cast<int32_t>(std::ceil(right / 256.0));
        col0 = std::max(col0, d.clip_x0);
        col1 = std::min(col1, d.clip_x1);
        uint8_t* out = d.buffer + static_cast<ptrdiff_t>(row) * d.pitch;
        for (int32_t col = col0; col < col1; ++col) {
            const double x = col * 256.0;
            const double u = a.u + dudx * (x - a.x) + dudy * (y - a.y);
            const double t = a.v + dvdx * (x - a.x) + dvdy * (y - a.y);
            // Never read outside the image's own slot, whatever rounding does at the edges.
            const int32_t tu = std::clamp(static_cast<int32_t>(std::floor(u / 256.0)), 0, image.width - 1);
            const int32_t tv = std::clamp(static_cast<int32_t>(std::floor(t / 256.0)), 0, image.height - 1);
            const uint8_t texel = image.pixels[tv * image.pitch + tu];
            out[col] = g_draw.table[texel * 256 + out[col]];
        }
    }
}

// `scale` becomes 16.16 fixed point (2.0 → 131072), and each corner's offset from the hotspot is
// multiplied by it. Example: w = 10 px = 2560, hotspot 0, scale 2 → the right corners lie 5120, or
// 20 px, right of `x`.
void draw_scaled(const ImageRecord& image, const SpriteHandle& handle, int32_t x, int32_t y, float scale) {
    const int64_t s = static_cast<int64_t>(scale * 65536.0f);
    const int64_t w = static_cast<int64_t>(image.width) * 256;
    const int64_t h = static_cast<int64_t>(image.height) * 256;
    const int64_t rel_x[4] = {-handle.hotspot_x, w - handle.hotspot_x, -handle.hotspot_x, w - handle.hotspot_x};
    const int64_t rel_y[4] = {-handle.hotspot_y, -handle.hotspot_y, h - handle.hotspot_y, h - handle.hotspot_y};
    // The far texture edge is pulled in by 16/256 of a texel so the last row and column sample
    // inside the image.
    const double tex_u[4] = {0.0, static_cast<double>(w - 16), 0.0, static_cast<double>(w - 16)};
    const double tex_v[4] = {0.0, 0.0, static_cast<double>(h - 16), static_cast<double>(h - 16)};
    Vertex corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = Vertex{static_cast<double>(x + ((rel_x[i] * s) >> 16)),
                           static_cast<double>(y + ((rel_y[i] * s) >> 16)), tex_u[i], tex_v[i]};
    }
    // Corners run top-left, top-right, bottom-left, bottom-right. The quad is split along the
    // top-right/bottom-left diagonal.
    fill_triangle(corner[0], corner[1], corner[2], image);
    fill_triangle(corner[1], corner[2], corner[3], image);
}

}  // namespace

// The opaque table is built only on the first call and reused afterwards. Row s holds only s, so
// `[s * 256 + d]` is s and the source always replaces the destination. Clearing `dest` makes
// `draw_sprite` do nothing until a new destination is set.
void engine2d_init() {
    g_draw.dest = Destination{};
    if (g_draw.opaque == nullptr) {
        g_draw.opaque = alloc_blend_table();
        for (int32_t s = 0; s < 256; ++s) {
            std::memset(g_draw.opaque + s * 256, s, 256);
        }
    }
    g_draw.table = g_draw.opaque;
    image_registry_reset();
    // The index covers one full turn in `kSineTableSize` steps.
    for (int32_t i = 0; i < kSineTableSize; ++i) {
        g_draw.sines[static_cast<size_t>(i)] =
            static_cast<int32_t>(std::sin(i / 4096.0 * 6.283192) * 2147418112.0);
    }
}

int draw_set_destination(uint8_t* buffer, int32_t pitch, int32_t width, int32_t height, int32_t bits) {
    // The clip rectangle becomes the whole surface.
    g_draw.dest = Destination{buffer, pitch, width, height, bits, 0, 0, width, height};
    return 1;
}

int draw_set_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const Destination& d = g_draw.dest;
    // Rejects empty rectangles and any that reach outside the surface, leaving the clip unchanged
    // and returning 0.
    if (!(0 <= x0 && x0 < x1 && x1 <= d.width && 0 <= y0 && y0 < y1 && y1 <= d.height)) {
        return 0;
    }
    g_draw.dest.clip_x0 = x0;
    g_draw.dest.clip_y0 = y0;
    g_draw.dest.clip_x1 = x1;
    g_draw.dest.clip_y1 = y1;
    return 1;
}

// `x` and `y` are in 1/256 pixel, and the hotspot is subtracted before rounding down to whole
// pixels.
void draw_sprite(const SpriteHandle* handle, int32_t x, int32_t y, const SpriteTransform* transform) {
    if (handle == nullptr || g_draw.dest.buffer == nullptr || g_draw.table == nullptr) {
        return;
    }
    const ImageRecord* image = image_find(handle->image_id);
    if (!image->packed) {
        return;
    }
    if (transform != nullptr) {
        draw_scaled(*image, *handle, x, y, transform->scale);
        return;
    }
    const Destination& d = g_draw.dest;
    int32_t left = to_pixel(static_cast<int64_t>(x) - handle->hotspot_x);
    int32_t top = to_pixel(static_cast<int64_t>(y) - handle->hotspot_y);
    const uint8_t* src = image->pixels;
    int32_t width = image->width;
    int32_t height = image->height;
    // Clipping moves the source start past the hidden rows or columns. Example: top = -3, clip_y0
    // = 0 skips 3 source rows and draws 3 fewer.
    if (top < d.clip_y0) {
        src += static_cast<ptrdiff_t>(d.clip_y0 - top) * image->pitch;
        height -= d.clip_y0 - top;
        top = d.clip_y0;
    }
    if (left < d.clip_x0) {
        src += d.clip_x0 - left;
        width -= d.clip_x0 - left;
        left = d.clip_x0;
    }
    height = std::min(height, d.clip_y1 - top);
    width = std::min(width, d.clip_x1 - left);
    if (width <= 0 || height <= 0) {
        return;
    }
    const uint8_t* table = g_draw.table;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = src + static_cast<ptrdiff_t>(row) * image->pitch;
        uint8_t* out = d.buffer + static_cast<ptrdiff_t>(top + row) * d.pitch + left;
        for (int32_t col = 0; col < width; ++col) {
            out[col] = table[s[col] * 256 + out[col]];
        }
    }
}

const uint8_t* opaque_blend_table() { return g_draw.opaque; }
const uint8_t* blend_table() { return g_draw.table; }
// Passing null restores the opaque table.
void set_blend_table(const uint8_t* table) { g_draw.table = table != nullptr ? table : g_draw.opaque; }

uint8_t* alloc_blend_table() {
    // Alignment and size are both 64 KB, and the size is a multiple of the alignment, as
    // `aligned_alloc` requires.
    auto* table = static_cast<uint8_t*>(std::aligned_alloc(kBlendTableBytes, kBlendTableBytes));
    if (table != nullptr) {
        std::memset(table, 0, kBlendTableBytes);
    }
    return table;
}

void free_blend_table(uint8_t* table) { std::free(table); }

// The mask wraps any index, negative ones included, into the table because its size is a power of
// two.
int32_t sine_table_entry(int32_t index) { return g_draw.sines[static_cast<size_t>(index & (kSineTableSize - 1))]; }

}  // namespace zv
