#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datagen/films/cdp_encoder.h"

namespace zv::datagen {

// A small 8-bit drawing surface for the films: the picture is palette indices, 320 x 200.
struct Rgb {
    uint8_t r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t);
void set_colour(CdpPalette& palette, int index, Rgb colour);
// count entries from first, blending evenly from a to b (both ends included).
void set_ramp(CdpPalette& palette, int first, int count, Rgb a, Rgb b);

// 4 x 4 ordered-dither threshold in [0, 1): dithered gradients stay still from frame to frame,
// so the delta coder skips them.
float bayer4(int x, int y);

// An index from a ramp of count entries for t in [0, 1], dithered at (x, y).
inline uint8_t ramp_index(int first, int count, float t, int x, int y) {
    const float v = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(count - 1) + bayer4(x, y);
    return static_cast<uint8_t>(first + std::min(count - 1, static_cast<int>(v)));
}

struct Pt {
    float x, y;
};

struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(kCdpPixels, 0);

    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * kCdpWidth + x]; }
    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < kCdpWidth && y < kCdpHeight) {
            px[static_cast<size_t>(y) * kCdpWidth + x] = c;
        }
    }
    void fill(uint8_t c) { std::fill(px.begin(), px.end(), c); }
    // Columns x0..x1-1 of row y, clipped.
    void span(int x0, int x1, int y, uint8_t c);
    void rect(int x0, int y0, int x1, int y1, uint8_t c);
    void line(float x0, float y0, float x1, float y1, uint8_t c);
};

// Scan-line filling of closed outlines under the even-odd rule, sampled at pixel centres. shade
// gives the index of each covered pixel.
template <class Shade>
void fill_shape(Canvas& canvas, const std::vector<std::vector<Pt>>& outlines, Shade shade) {
    float top = 1e9f;
    float bottom = -1e9f;
    for (const auto& o : outlines) {
        for (const Pt& p : o) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    const int y1 = std::min(kCdpHeight - 1, static_cast<int>(std::floor(bottom - 0.5f)));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        xs.clear();
        for (const auto& o : outlines) {
            for (size_t i = 0; i < o.size(); ++i) {
                const Pt a = o[i];
                const Pt b = o[(i + 1) % o.size()];
                if ((a.y <= yc) != (b.y <= yc)) {
                    xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int xa = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5f)));
            const int xb = std::min(kCdpWidth, static_cast<int>(std::ceil(xs[i + 1] - 0.5f)));
            uint8_t* row = canvas.px.data() + static_cast<size_t>(y) * kCdpWidth;
            for (int x = xa; x < xb; ++x) {
                row[x] = shade(x, y);
            }
        }
    }
}

template <class Shade>
void fill_polygon(Canvas& canvas, const std::vector<Pt>& outline, Shade shade) {
    fill_shape(canvas, std::vector<std::vector<Pt>>{outline}, shade);
}

inline void fill_polygon(Canvas& canvas, const std::vector<Pt>& outline, uint8_t c) {
    fill_polygon(canvas, outline, [c](int, int) { return c; });
}

template <class Shade>
void fill_ellipse(Canvas& canvas, float cx, float cy, float rx, float ry, Shade shade) {
    if (rx <= 0.0f || ry <= 0.0f) {
        return;
    }
    const int y0 = std::max(0, static_cast<int>(std::ceil(cy - ry - 0.5f)));
    const int y1 = std::min(kCdpHeight - 1, static_cast<int>(std::floor(cy + ry - 0.5f)));
    for (int y = y0; y <= y1; ++y) {
        const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        if (dy * dy >= 1.0f) {
            continue;
        }
        const float half = rx * std::sqrt(1.0f - dy * dy);
        const int xa = std::max(0, static_cast<int>(std::ceil(cx - half - 0.5f)));
        const int xb = std::min(kCdpWidth, static_cast<int>(std::ceil(cx + half - 0.5f)));
        for (int x = xa; x < xb; ++x) {
            canvas.px[static_cast<size_t>(y) * kCdpWidth + x] = shade(x, y);
        }
    }
}

inline void fill_ellipse(Canvas& canvas, float cx, float cy, float rx, float ry, uint8_t c) {
    fill_ellipse(canvas, cx, cy, rx, ry, [c](int, int) { return c; });
}

// A thick segment as a quad.
std::vector<Pt> stroke(Pt a, Pt b, float width);

// Replaces pixels by c where the ordered-dither threshold is below amount (0 none, 1 all): a
// dissolve to or from a flat colour that needs no palette change.
void dissolve(Canvas& canvas, uint8_t c, float amount);

// Block letters of the title: each glyph is a few shapes (outlines filled even-odd) in an
// 8-unit-high box, 6 units wide.
using Shape = std::vector<std::vector<Pt>>;
constexpr float kGlyphWidth = 6.0f;
constexpr float kGlyphHeight = 8.0f;
const std::vector<Shape>& glyph_shapes(char letter);

// Where a word of block letters lands: scale in pixels per unit, slant in units of x per unit of
// height, gap between letters in units.
struct Lettering {
    float x = 0.0f;  // left of the first letter's baseline corner
    float y = 0.0f;  // top of the letters
    float scale = 4.0f;
    float slant = 0.3f;
    float gap = 1.2f;
};
float lettering_width(const char* text, const Lettering& l);
// Shapes of one letter of the word, in frame pixels, scaled by zoom about the letter's centre and
// moved by (dx, dy).
std::vector<Shape> letter_shapes(const char* text, int index, const Lettering& l, float zoom = 1.0f,
                                             float dx = 0.0f, float dy = 0.0f);

}  // namespace zv::datagen
