#pragma once

// A small 8-bit drawing kit for the builder's pictures: shapes are rasterised into coverage masks
// (sampled at pixel centres, no blending, since every pixel is a palette index), then painted
// onto a canvas through a shader that picks the palette index per pixel.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datagen/data_tree.h"
#include "datagen/pictures/palette_design.h"

namespace zv::datagen {

// An 8-bit picture; also used as a coverage mask (0 = outside, anything else = inside).
class Canvas {
public:
    Canvas() = default;
    Canvas(int32_t width, int32_t height, uint8_t fill = 0);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool inside(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }
    // 0 outside the canvas.
    uint8_t at(int32_t x, int32_t y) const { return inside(x, y) ? pixels_[y * width_ + x] : 0; }
    void set(int32_t x, int32_t y, uint8_t c) {
        if (inside(x, y)) {
            pixels_[y * width_ + x] = c;
        }
    }
    const Bytes& pixels() const { return pixels_; }

    void fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t c);
    // Copies src with its top-left corner at (x, y); `skip_clear` leaves index 0 pixels out.
    void blit(const Canvas& src, int32_t x, int32_t y, bool skip_clear = true);
    Canvas crop(int32_t x, int32_t y, int32_t w, int32_t h) const;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    Bytes pixels_;
};

using pal::Ramp;

// Picks the ramp entry for t in 0..1 with a 4x4 ordered dither between neighbouring entries,
// which keeps gradients smooth on few palette entries.
uint8_t shade(Ramp ramp, double t, int32_t x, int32_t y);
// The same without dithering.
uint8_t shade_flat(Ramp ramp, double t);

// A gradient through arbitrary palette entries, first to last.
using Strip = std::vector<uint8_t>;
uint8_t shade(const Strip& strip, double t, int32_t x, int32_t y);
Strip strip_of(Ramp ramp, int32_t from = 0, int32_t to = -1);
Strip operator+(Strip a, const Strip& b);

using Shader = std::function<uint8_t(int32_t x, int32_t y)>;
inline Shader solid(uint8_t c) {
    return [c](int32_t, int32_t) { return c; };
}

// ---- Masks -----------------------------------------------------------------------------------

// Marks every pixel whose centre satisfies inside(x, y) (coordinates in pixels, centre x + 0.5).
void mask_where(Canvas& mask, const std::function<bool(double x, double y)>& inside);

struct Vec2 {
    double x;
    double y;
};

void mask_polygon(Canvas& mask, const std::vector<Vec2>& points);
void mask_ellipse(Canvas& mask, double cx, double cy, double rx, double ry);
void mask_round_rect(Canvas& mask, double x, double y, double w, double h, double r);
void mask_line(Canvas& mask, Vec2 a, Vec2 b, double width);
// A ring between two radii, limited to the angles a0..a1 (radians, 0 = right, clockwise on
// screen since y grows downwards).
void mask_arc(Canvas& mask, double cx, double cy, double r_in, double r_out, double a0, double a1);

// Grows the mask by r pixels (square neighbourhood r = 1, round above).
Canvas dilate(const Canvas& mask, int32_t r);
// Pixels of `outer` that are not in `inner`.
Canvas subtract(const Canvas& outer, const Canvas& inner);
// Inside pixels whose neighbour at (dx, dy) is outside: an edge facing that direction.
Canvas edge(const Canvas& mask, int32_t dx, int32_t dy);
// Inside pixels with any of their four neighbours outside.
Canvas border(const Canvas& mask);
// The mask moved by (dx, dy).
Canvas shifted(const Canvas& mask, int32_t dx, int32_t dy);

// Paints every inside pixel of the mask (top-left at (ox, oy) on the canvas); the shader gets
// canvas coordinates.
void paint(Canvas& canvas, const Canvas& mask, int32_t ox, int32_t oy, const Shader& shader);
void paint(Canvas& canvas, const Canvas& mask, int32_t ox, int32_t oy, uint8_t c);

// ---- Text ------------------------------------------------------------------------------------

// The built-in 5x7 pixel font (capitals, digits, a few signs), scaled by whole pixels.
Canvas pixel_text(const std::string& text, int32_t scale = 1, int32_t spacing = 1);
int32_t pixel_text_width(const std::string& text, int32_t scale = 1, int32_t spacing = 1);

// Text rasterised from the builder's TrueType font: `size` is the pixel height of a capital,
// `slant` the horizontal shear (0.2 leans the letters right), `tracking` extra pixels between
// letters, `squeeze` the horizontal scale. The mask is cut tight to the ink.
Canvas font_text(const std::string& text, int32_t size, double slant = 0.0, int32_t tracking = 0,
                 double squeeze = 1.0);

// ---- Common effects ----------------------------------------------------------------------------

// Vertical-gradient ink inside `mask`, `t` running from 0 at `top` to 1 at `top + height`.
Shader vertical(Ramp ramp, int32_t top, int32_t height, double t0 = 0.0, double t1 = 1.0);
Shader vertical(const Strip& strip, int32_t top, int32_t height, double t0 = 0.0, double t1 = 1.0);

}  // namespace zv::datagen
