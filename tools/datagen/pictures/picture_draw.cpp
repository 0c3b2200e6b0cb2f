/*
 * Drawing tools for the generated pictures: an 8-bit indexed Canvas, masks that mark shapes with
 * 255, shaders that pick palette indices, and text rendered as masks. The usual path builds a mask
 * with the mask_ functions and reshapes it with dilate, subtract, edge, border or shifted. The
 * mask is then painted onto a canvas through a shader such as vertical, which dithers across a
 * ramp or strip with a 4 x 4 ordered matrix. Text comes either from the built-in 5 x 7 pixel font
 * or from a TrueType face loaded once through FreeType, and both return ink masks.
 */
#include "datagen/pictures/picture_draw.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace zv::datagen {

Canvas::Canvas(int32_t width, int32_t height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// The rectangle is clipped to the canvas first, so only the overlap is written; a rectangle wholly
// outside, or one with zero or negative w or h, writes nothing.
void Canvas::fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t c) {
    for (int32_t j = std::max(0, y); j < std::min(height_, y + h); ++j) {
        for (int32_t i = std::max(0, x); i < std::min(width_, x + w); ++i) {
            pixels_[j * width_ + i] = c;
        }
    }
}

// With skip_clear, index 0 in the source is see-through and leaves the destination as it was;
// without it every source pixel is copied, 0 included.
void Canvas::blit(const Canvas& src, int32_t x, int32_t y, bool skip_clear) {
    for (int32_t j = 0; j < src.height(); ++j) {
        for (int32_t i = 0; i < src.width(); ++i) {
            const uint8_t c = src.at(i, j);
            if (c != 0 || !skip_clear) {
                set(x + i, y + j, c);
            }
        }
    }
}

// Copies the w x h window whose top-left is (x, y) into a new canvas of that size.
Canvas Canvas::crop(int32_t x, int32_t y, int32_t w, int32_t h) const {
    Canvas out(w, h);
    for (int32_t j = 0; j < h; ++j) {
        for (int32_t i = 0; i < w; ++i) {
            out.set(i, j, at(x + i, y + j));
        }
    }
    return out;
}

namespace {

// Ordered-dither matrix holding each of 0-15 once; shade turns cell v into the threshold (v + 0.5)
// / 16, so the thresholds spread evenly over every 4 x 4 block.
constexpr std::array<std::array<int, 4>, 4> kBayer = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

}  // namespace

// t is clamped to 0..1 and scaled to a step position, and the pixel moves up one step when the
// fraction beats its cell's threshold. For an 8-entry ramp and t = 0.5 the position is 3.5: the
// eight cells holding 0-7 have thresholds below 0.5 and take step 4, while the other eight keep
// step 3. The step never passes the ramp's last entry.
uint8_t shade(Ramp ramp, double t, int32_t x, int32_t y) {
    t = std::clamp(t, 0.0, 1.0) * (ramp.count - 1);
    const int base = static_cast<int>(std::floor(t));
    const double frac = t - base;
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    const int step = std::min(ramp.count - 1, base + (frac > threshold ? 1 : 0));
    return static_cast<uint8_t>(ramp.at(step));
}

// Rounds to the nearest step without dither, so a given t gives the same index at every pixel; t =
// 0.5 on 8 entries gives 3.5, which rounds to step 4.
uint8_t shade_flat(Ramp ramp, double t) {
    const int step = static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (ramp.count - 1)));
    return static_cast<uint8_t>(ramp.at(step));
}

// The same dither as the ramp version, but over any list of indices, so a strip can join ramps or
// run backwards.
uint8_t shade(const Strip& strip, double t, int32_t x, int32_t y) {
    t = std::clamp(t, 0.0, 1.0) * (static_cast<double>(strip.size()) - 1);
    const size_t base = static_cast<size_t>(std::floor(t));
    const double frac = t - static_cast<double>(base);
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    return strip[std::min(strip.size() - 1, base + (frac > threshold ? 1 : 0))];
}

// A negative to stands for the ramp's last entry. The walk includes both ends and runs backwards
// when from > to, so strip_of(r, 5, 2) gives r.at(5), r.at(4), r.at(3), r.at(2).
Strip strip_of(Ramp ramp, int32_t from, int32_t to) {
    if (to < 0) {
        to = ramp.count - 1;
    }
    Strip s;
    for (int32_t i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) {
        s.push_back(static_cast<uint8_t>(ramp.at(i)));
    }
    return s;
}

// Appends b after a, so a shader can run across two ramps in one pass.
Strip operator+(Strip a, const Strip& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Tests each pixel at its centre and sets 255 where the predicate holds. Pixels already set stay
// set, so several shapes can be combined in one mask.
void mask_where(Canvas& mask, const std::function<bool(double, double)>& inside) {
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            if (inside(x + 0.5, y + 0.5)) {
                mask.set(x, y, 255);
            }
        }
    }
}

void mask_polygon(Canvas& mask, const std::vector<Vec2>& points) {
    // Even-odd scanline fill sampled at pixel centres.
    const size_t n = points.size();
    std::vector<double> xs;
    for (int32_t y = 0; y < mask.height(); ++y) {
        const double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = points[i];
            const Vec2 b = points[(i + 1) % n];
            // The half-open test counts a vertex shared by two edges only once and skips
            // horizontal edges, so the division never meets b.y == a.y.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // A pixel is filled when its centre x + 0.5 is at or after the left crossing and
            // before the right one; crossings at 2.3 and 5.7 give x0 = 2 and x1 = 6, so pixels
            // 2-5.
            const int32_t x0 = static_cast<int32_t>(std::ceil(xs[i] - 0.5));
            const int32_t x1 = static_cast<int32_t>(std::ceil(xs[i + 1] - 0.5));
            for (int32_t x = x0; x < x1; ++x) {
                mask.set(x, y, 255);
            }
        }
    }
}

// Keeps pixel centres whose normalised distance (dx/rx)^2 + (dy/ry)^2 is at most 1.
void mask_ellipse(Canvas& mask, double cx, double cy, double rx, double ry) {
    mask_where(mask, [&](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

// Centres outside the box are rejected. Inside it, qx and qy measure how far the centre lies past
// the rectangle inset by r; both are zero except in the corners, so only the corners are cut to
// quarter circles of radius r.
void mask_round_rect(Canvas& mask, double x, double y, double w, double h, double r) {
    mask_where(mask, [&](double px, double py) {
        if (px < x || py < y || px > x + w || py > y + h) {
            return false;
        }
        const double qx = std::max({x + r - px, px - (x + w - r), 0.0});
        const double qy = std::max({y + r - py, py - (y + h - r), 0.0});
        return qx * qx + qy * qy <= r * r;
    });
}

// Fills the capsule of centres within width / 2 of segment ab. t is the projection onto the
// segment, clamped to its ends, which gives round caps; when a and b coincide, t is 0 and the
// shape is a disc around a.
void mask_line(Canvas& mask, Vec2 a, Vec2 b, double width) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double r2 = width * width / 4.0;
    mask_where(mask, [&](double x, double y) {
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - x;
        const double ey = a.y + t * dy - y;
        return ex * ex + ey * ey <= r2;
    });
}

// Keeps centres between the two radii whose atan2 angle, raised by whole turns to at least a0, is
// at most a1. Because y grows downwards, angles run clockwise on screen, so a0 = 0 and a1 = pi/2
// give the quarter from +x round to +y.
void mask_arc(Canvas& mask, double cx, double cy, double r_in, double r_out, double a0, double a1) {
    constexpr double kTurn = 6.283185307179586;
    mask_where(mask, [&](double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        const double d2 = dx * dx + dy * dy;
        if (d2 < r_in * r_in || d2 > r_out * r_out) {
            return false;
        }
        double a = std::atan2(dy, dx);
        while (a < a0) {
            a += kTurn;
        }
        return a <= a1;
    });
}

// Marks each pixel that has a set pixel within r. For r of 0 or 1 the neighbourhood is the full
// square; from r = 2 on it is a disc with i^2 + j^2 <= r^2 + r. For r = 2, offset (2, 1) at 5
// counts and corner (2, 2) at 8 does not.
Canvas dilate(const Canvas& mask, int32_t r) {
    Canvas out(mask.width(), mask.height());
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            bool hit = false;
            for (int32_t j = -r; j <= r && !hit; ++j) {
                for (int32_t i = -r; i <= r && !hit; ++i) {
                    if (r > 1 && i * i + j * j > r * r + r) {
                        continue;
                    }
                    hit = mask.at(x + i, y + j) != 0;
                }
            }
            if (hit) {
                out.set(x, y, 255);
            }
        }
    }
    return out;
}

// Keeps pixels set in outer and clear in inner; a dilated mask minus the mask itself gives an
// outline ring.
Canvas subtract(const Canvas& outer, const Canvas& inner) {
    Canvas out(outer.width(), outer.height());
    for (int32_t y = 0; y < outer.height(); ++y) {
        for (int32_t x = 0; x < outer.width(); ++x) {
            if (outer.at(x, y) != 0 && inner.at(x, y) == 0) {
                out.set(x, y, 255);
            }
        }
    }
    return out;
}

// Keeps set pixels whose neighbour at (dx, dy) is clear; edge(mask, 0, 1) keeps the lowest pixel
// of each vertical run, which suits a bottom rim.
Canvas edge(const Canvas& mask, int32_t dx, int32_t dy) {
    Canvas out(mask.width(), mask.height());
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) != 0 && mask.at(x + dx, y + dy) == 0) {
                out.set(x, y, 255);
            }
        }
    }
    return out;
}

// Keeps set pixels with at least one clear 4-neighbour, which gives a one-pixel inner outline.
Canvas border(const Canvas& mask) {
    Canvas out(mask.width(), mask.height());
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) != 0 && (mask.at(x - 1, y) == 0 || mask.at(x + 1, y) == 0 ||
                                       mask.at(x, y - 1) == 0 || mask.at(x, y + 1) == 0)) {
                out.set(x, y, 255);
            }
        }
    }
    return out;
}

// Each output pixel takes the mask pixel at (-dx, -dy) from it, so the content moves by +dx, +dy.
Canvas shifted(const Canvas& mask, int32_t dx, int32_t dy) {
    Canvas out(mask.width(), mask.height());
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            out.set(x, y, mask.at(x - dx, y - dy));
        }
    }
    return out;
}

// The shader receives canvas coordinates, not mask coordinates, so gradients and dither stay fixed
// to the canvas wherever a mask lands. Mask pixels that fall off the canvas are skipped.
void paint(Canvas& canvas, const Canvas& mask, int32_t ox, int32_t oy, const Shader& shader) {
    for (int32_t y = 0; y < mask.height(); ++y) {
        for (int32_t x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) != 0 && canvas.inside(ox + x, oy + y)) {
                canvas.set(ox + x, oy + y, shader(ox + x, oy + y));
            }
        }
    }
}

void paint(Canvas& canvas, const Canvas& mask, int32_t ox, int32_t oy, uint8_t c) {
    paint(canvas, mask, ox, oy, solid(c));
}

// u runs from 0 on row top to 1 on row top + height - 1 and picks t between t0 and t1; a height of
// 1 or less pins u to 0. Rows outside that span extrapolate, and shade clamps the result.
Shader vertical(Ramp ramp, int32_t top, int32_t height, double t0, double t1) {
    return [=](int32_t x, int32_t y) {
        const double u = height > 1 ? (y - top) / static_cast<double>(height - 1) : 0.0;
        return shade(ramp, t0 + (t1 - t0) * u, x, y);
    };
}

Shader vertical(const Strip& strip, int32_t top, int32_t height, double t0, double t1) {
    return [=](int32_t x, int32_t y) {
        const double u = height > 1 ? (y - top) / static_cast<double>(height - 1) : 0.0;
        return shade(strip, t0 + (t1 - t0) * u, x, y);
    };
}

// ---- Pixel font ------------------------------------------------------------------------------

namespace {

// One glyph: its character and seven rows of five cells, with '#' marking ink.
struct PixelGlyph {
    char c;
    std::array<const char*, 7> rows;
};

// 5 x 7 capitals, digits and signs; '#' is ink.
constexpr PixelGlyph kPixelFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
};

// Linear lookup that returns nullptr for a character the table lacks; pixel_text leaves such a
// character blank but still advances by its width.
const PixelGlyph* pixel_glyph(char c) {
    for (const PixelGlyph& g : kPixelFont) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// Advance in font cells: 3 for space and the narrow signs, 5 for every other character, including
// characters that have no glyph.
int glyph_columns(char c) {
    if (c == ' ') {
        return 3;
    }
    if (c == '.' || c == ',' || c == ':' || c == '!' || c == '\'') {
        return 3;  // narrow signs keep their ink in columns 1-2
    }
    return 5;
}

// Narrow signs are read from pattern column 1, so their three drawn columns are pattern columns
// 1-3.
int glyph_first_column(char c) {
    return (c == '.' || c == ',' || c == ':' || c == '!' || c == '\'') ? 1 : 0;
}

}  // namespace

// Each character takes its columns times scale, with spacing only between characters; "A." at
// scale 2 and spacing 1 is 10 + 1 + 6 = 17.
int32_t pixel_text_width(const std::string& text, int32_t scale, int32_t spacing) {
    int32_t w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += glyph_columns(text[i]) * scale + (i + 1 < text.size() ? spacing : 0);
    }
    return w;
}

Canvas pixel_text(const std::string& text, int32_t scale, int32_t spacing) {
    // The width is at least 1, so empty text still gives a valid canvas; the height is 7 glyph
    // rows times scale.
    Canvas out(std::max(1, pixel_text_width(text, scale, spacing)), 7 * scale);
    int32_t x = 0;
    for (char c : text) {
        if (const PixelGlyph* g = pixel_glyph(c)) {
            const int first = glyph_first_column(c);
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < glyph_columns(c); ++col) {
                    if (g->rows[row][first + col] == '#') {
                        // Each ink cell becomes a scale x scale block of 255.
                        out.fill_rect(x + col * scale, row * scale, scale, scale, 255);
                    }
                }
            }
        }
        x += glyph_columns(c) * scale + spacing;
    }
    return out;
}

// ---- TrueType text -----------------------------------------------------------------------------

namespace {

// Owns the FreeType library and face. The constructor throws std::runtime_error naming the font if
// either fails to open, and the destructor releases both.
struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontFace() {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, ZV_FONT_FILE, 0, &face) != 0) {
            throw std::runtime_error(std::string("cannot open font ") + ZV_FONT_FILE);
        }
    }
    ~FontFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

// The function-local static opens the face on first use and keeps it for the rest of the run.
FT_Face font_face() {
    static FontFace face;
    return face.face;
}

}  // namespace

Canvas font_text(const std::string& text, int32_t size, double slant, int32_t tracking,
                 double squeeze) {
    FT_Face face = font_face();
    // The capital height of this face is about 0.73 of its em; ask for the em that gives `size`.
    const int32_t em = static_cast<int32_t>(std::lround(size / 0.729));
    // For size 20, em = lround(20 / 0.729) = 27.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    // A 16.16 fixed-point matrix: xx scales glyphs horizontally by squeeze, xy shears x by y for
    // the slant, and yy keeps the height. The shared face keeps its transform between loads, so
    // each call sets it again.
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(squeeze * 65536.0));
    m.xy = static_cast<FT_Fixed>(std::lround(slant * 65536.0));
    m.yx = 0;
    m.yy = 0x10000;
    FT_Vector origin{0, 0};
    FT_Set_Transform(face, &m, &origin);

    // Lay the glyphs out on a generous canvas, then cut it to the ink.
    const int32_t ascent = em + 4;
    // The width allows em + tracking + 4 per character plus a spare em and 8. The baseline lies at
    // row ascent = em + 4, with em / 2 + 8 rows below it.
    const int32_t guess = static_cast<int32_t>(text.size()) * (em + tracking + 4) + em + 8;
    Canvas board(guess, ascent + em / 2 + 8);
    int32_t pen = 4;
    for (char ch : text) {
        // A character that FreeType cannot load is skipped without moving the pen.
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const uint8_t v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                // Coverage of 110 out of 255 or more counts as ink, turning the anti-aliased
                // bitmap into a two-level mask.
                if (v >= 110) {
                    // bitmap_left and bitmap_top place the bitmap relative to the pen on the
                    // baseline; rows grow downwards, hence ascent - bitmap_top.
                    board.set(pen + g->bitmap_left + static_cast<int32_t>(col),
                              ascent - g->bitmap_top + static_cast<int32_t>(row), 255);
                }
            }
        }
        // advance.x is in 26.6 fixed point, so >> 6 gives whole pixels; tracking adds extra space
        // after each glyph.
        pen += static_cast<int32_t>(g->advance.x >> 6) + tracking;
    }
    // The bounding box of all ink; x1 stays -1 when nothing was drawn.
    int32_t x0 = board.width(), y0 = board.height(), x1 = -1, y1 = -1;
    for (int32_t y = 0; y < board.height(); ++y) {
        for (int32_t x = 0; x < board.width(); ++x) {
            if (board.at(x, y) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // Text with no ink, such as all spaces, returns an empty 1 x 1 canvas.
    if (x1 < 0) {
        return Canvas(1, 1);
    }
    return board.crop(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace zv::datagen
