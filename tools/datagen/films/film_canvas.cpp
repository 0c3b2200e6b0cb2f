/*
 * Drawing helpers for the films: palette fills, a 4 x 4 ordered dither, clipped spans, rectangles
 * and lines on the 320 x 200 index buffer, thick-segment quads, dither dissolves, and the
 * block-letter title glyphs. The glyphs live in one static table of outlines in glyph units.
 * letter_shapes copies a letter's outlines and maps them into frame pixels, where fill_shape can
 * paint them.
 */
#include "datagen/films/film_canvas.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace zv::datagen {

// Linear blend per channel, rounded to nearest: t 0 gives a, t 1 gives b, and t 0.5 between 0 and
// 255 gives 128.
Rgb mix(Rgb a, Rgb b, float t) {
    const auto m = [t](uint8_t u, uint8_t v) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(u) + (static_cast<float>(v) - u) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Each palette entry is three bytes (r, g, b), so entry index starts at byte 3 * index; index must
// be below 256.
void set_colour(CdpPalette& palette, int index, Rgb colour) {
    palette[static_cast<size_t>(index) * 3] = colour.r;
    palette[static_cast<size_t>(index) * 3 + 1] = colour.g;
    palette[static_cast<size_t>(index) * 3 + 2] = colour.b;
}

void set_ramp(CdpPalette& palette, int first, int count, Rgb a, Rgb b) {
    for (int i = 0; i < count; ++i) {
        // t runs from 0 to 1 across the count entries; with one entry it stays at a. For example,
        // count 3 gives t 0, 0.5 and 1.
        const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        set_colour(palette, first + i, mix(a, b, t));
    }
}

float bayer4(int x, int y) {
    static constexpr uint8_t kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The +0.5 centres each of the 16 levels, so the thresholds run from 1/32 to 31/32 and never
    // reach 0 or 1.
    return (static_cast<float>(kMatrix[y & 3][x & 3]) + 0.5f) / 16.0f;
}

void Canvas::span(int x0, int x1, int y, uint8_t c) {
    if (y < 0 || y >= kCdpHeight) {
        return;
    }
    // Clipping both ends to the row keeps memset inside it; an empty or inverted range writes
    // nothing.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kCdpWidth);
    if (x0 < x1) {
        std::memset(px.data() + static_cast<size_t>(y) * kCdpWidth + x0, c, static_cast<size_t>(x1 - x0));
    }
}

void Canvas::rect(int x0, int y0, int x1, int y1, uint8_t c) {
    // Rows are clipped here and columns by span. The rectangle is half open: x1 and y1 are
    // excluded.
    for (int y = std::max(y0, 0); y < std::min(y1, kCdpHeight); ++y) {
        span(x0, x1, y, c);
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, uint8_t c) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // One step per pixel along the longer axis, with at least one step. The loop plots steps + 1
    // points so both ends are drawn, and put drops any that fall off the canvas.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        put(static_cast<int>(std::floor(x0 + dx * t)), static_cast<int>(std::floor(y0 + dy * t)), c);
    }
}

std::vector<Pt> stroke(Pt a, Pt b, float width) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    // The 1e-6 floor keeps a zero-length segment from dividing by zero; such a segment gives a
    // quad of zero area.
    const float len = std::max(1e-6f, std::sqrt(dx * dx + dy * dy));
    // (nx, ny) is the unit normal scaled to half the width, so the corners sit width / 2 on either
    // side of the segment.
    const float nx = -dy / len * width * 0.5f;
    const float ny = dx / len * width * 0.5f;
    return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

void dissolve(Canvas& canvas, uint8_t c, float amount) {
    if (amount <= 0.0f) {
        return;
    }
    for (int y = 0; y < kCdpHeight; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            // Pixels whose threshold is below amount switch to c. For example, amount 0.5 takes
            // the 8 cells of each 4 x 4 tile with matrix values 0-7, and any amount above 31/32
            // takes them all. The thresholds are fixed per position, so raising amount only adds
            // pixels.
            if (bayer4(x, y) < amount) {
                canvas.px[static_cast<size_t>(y) * kCdpWidth + x] = c;
            }
        }
    }
}

namespace {

Shape quad(float x0, float y0, float x1, float y1) { return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; }
Shape poly(std::vector<Pt> points) { return {std::move(points)}; }

// Squared letters with chamfered corners and strokes 1.6 units thick.
const std::map<char, std::vector<Shape>>& glyph_table() {
    // Built once, on first use. Coordinates are glyph units with y down. The 'O' shape has an
    // outer and an inner outline, so the even-odd fill leaves a hole. The space has no shapes and
    // draws nothing.
    static const std::map<char, std::vector<Shape>> table = {
        {'Z', {quad(0, 0, 6, 1.6f), quad(0, 6.4f, 6, 8), poly({{4.0f, 1.6f}, {6, 1.6f}, {2.0f, 6.4f}, {0, 6.4f}})}},
        {'E', {quad(0, 0, 1.6f, 8), quad(1.6f, 0, 6, 1.6f), quad(1.6f, 3.2f, 5, 4.8f), quad(1.6f, 6.4f, 6, 8)}},
        {'N',
         {quad(0, 0, 1.6f, 8), quad(4.4f, 0, 6, 8),
          poly({{1.6f, 0}, {3.0f, 0}, {4.4f, 5.0f}, {4.4f, 8}, {3.0f, 8}, {1.6f, 3.0f}})}},
        {'T', {quad(0, 0, 6, 1.6f), quad(2.2f, 1.6f, 3.8f, 8)}},
        {'R',
         {quad(0, 0, 1.6f, 8), poly({{1.6f, 0}, {5.0f, 0}, {6, 1.0f}, {6, 1.6f}, {1.6f, 1.6f}}),
          poly({{4.4f, 1.6f}, {6, 1.6f}, {6, 3.6f}, {5.2f, 4.4f}, {4.4f, 4.4f}}), quad(1.6f, 2.8f, 4.4f, 4.4f),
          poly({{2.4f, 4.4f}, {4.2f, 4.4f}, {6, 8}, {4.2f, 8}})}},
        {'A',
         {poly({{0, 1.6f}, {1.6f, 0}, {1.6f, 8}, {0, 8}}), quad(1.6f, 0, 4.4f, 1.6f),
          poly({{4.4f, 0}, {6, 1.6f}, {6, 8}, {4.4f, 8}}), quad(1.6f, 4.0f, 4.4f, 5.6f)}},
        {'V',
         {poly({{0, 0}, {1.7f, 0}, {3.1f, 5.6f}, {3.1f, 8}, {2.2f, 8}}),
          poly({{6, 0}, {4.3f, 0}, {2.9f, 5.6f}, {2.9f, 8}, {3.8f, 8}})}},
        {'O',
         {{{{1.2f, 0}, {4.8f, 0}, {6, 1.2f}, {6, 6.8f}, {4.8f, 8}, {1.2f, 8}, {0, 6.8f}, {0, 1.2f}},
           {{1.6f, 1.6f}, {4.4f, 1.6f}, {4.4f, 6.4f}, {1.6f, 6.4f}}}}},
        {' ', {}},
    };
    return table;
}

}  // namespace

const std::vector<Shape>& glyph_shapes(char letter) {
    const auto& table = glyph_table();
    const auto it = table.find(letter);
    if (it == table.end()) {
        // Only letters in the table can be drawn; any other character throws.
        throw std::invalid_argument(std::string("no block letter for '") + letter + "'");
    }
    return it->second;
}

float lettering_width(const char* text, const Lettering& l) {
    const float n = static_cast<float>(std::strlen(text));
    // Each letter takes the glyph width plus the gap, the last gap is dropped, and the slant adds
    // the lean of the top. With the defaults and 8 letters: (7.2 * 8 - 1.2 + 0.3 * 8) * 4 = 235.2
    // pixels.
    return ((kGlyphWidth + l.gap) * n - l.gap + l.slant * kGlyphHeight) * l.scale;
}

std::vector<Shape> letter_shapes(const char* text, int index, const Lettering& l, float zoom, float dx, float dy) {
    // Letters sit side by side in glyph units before any transform, index counting from the left.
    const float left = static_cast<float>(index) * (kGlyphWidth + l.gap);
    const float cx = left + kGlyphWidth * 0.5f;
    const float cy = kGlyphHeight * 0.5f;
    // This is a copy, so the table's shapes are never altered.
    std::vector<Shape> out = glyph_shapes(text[index]);
    for (Shape& shape : out) {
        for (auto& outline : shape) {
            for (Pt& p : outline) {
                // First zoom about the letter's centre, then shear: the baseline (v = 8) stays put
                // while the top moves right by 8 * slant. Then scale and place at (l.x + dx, l.y +
                // dy).
                const float u = cx + (left + p.x - cx) * zoom;
                const float v = cy + (p.y - cy) * zoom;
                p = {l.x + dx + (u + (kGlyphHeight - v) * l.slant) * l.scale, l.y + dy + v * l.scale};
            }
        }
    }
    return out;
}

}  // namespace zv::datagen
