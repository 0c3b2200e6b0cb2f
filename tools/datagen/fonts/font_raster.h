#pragma once

// Bitmap fonts for the game: glyphs rasterised from a TrueType file with FreeType, shaded into a
// palette ramp, and written as .lft files.

#include <array>
#include <cstdint>
#include <string>

#include "datagen/data_tree.h"
#include "datagen/pictures/palette_design.h"

namespace zv::datagen {

constexpr int kLftFirstCode = 32;
constexpr int kLftCodeCount = 224;
constexpr size_t kLftGlyphBase = 0x84C;
constexpr int kLftVersion = 100;

struct Glyph {
    bool present = false;
    int width = 0;
    Bytes pixels;  // height rows of width colour indices
};

struct BitmapFont {
    int cell_width = 0;
    int height = 0;
    std::array<Glyph, kLftCodeCount> glyphs;
    const Glyph& glyph(int code) const { return glyphs.at(code - kLftFirstCode); }
};

Bytes encode_lft(const BitmapFont& font);

// The character a byte of the game's texts stands for (Unicode), 0 for none: ASCII capitals,
// digits and signs; nine lower-case letters carry accented capitals and Spanish signs, the other
// lower-case letters are drawn as capitals; bytes 0x80-0xFF are Windows-1252.
uint32_t text_code_character(int code);

enum class GlyphEdge {
    Shadow,   // one dark pixel below and right of the ink
    Outline,  // a dark ring around the ink
};

struct FontDesign {
    std::string ttf;
    int pixel_size = 0;   // em size in pixels
    double width_scale = 1.0;  // below 1 narrows the letters, for texts that must fit 320 columns
    pal::Ramp ramp{};
    int core = 0;         // ramp entry of full coverage; lower coverage takes darker entries
    int top_core = -1;    // ramp entry at the top of the capitals (a vertical sheen), -1 = flat
    GlyphEdge edge = GlyphEdge::Shadow;
    bool (*has_code)(int code) = nullptr;
    bool fixed_cells = false;  // cell width from the digits (drawn in fixed cells) or the em size
    const char* box_codes = nullptr;  // characters the glyph box must hold; others are clipped to it
    bool pixel_accents = false;
    int ink_threshold = 72;  // coverage (of 255) from which a pixel is drawn in the ramp  // accented capitals as a capital and a drawn accent (tiny sizes)
};

BitmapFont rasterise_font(const FontDesign& design);

}  // namespace zv::datagen
