/*
 * Turns a TrueType face into palette-indexed glyph bitmaps and packs them as an .lft file.
 * rasterise_font maps each text code to a character with text_code_character and renders its
 * coverage through FreeTypeFace. It trims faint side columns and, for tiny sizes, builds accented
 * capitals from a plain capital plus a PixelAccent. A first pass collects every glyph's coverage
 * and the shared ascent and descent. A second pass sets each glyph on the common baseline and
 * shades its coverage into ramp entries with a shadow or outline edge. encode_lft then writes the
 * header, the per-code offset and width tables, and the pixel rows.
 */
#include "datagen/fonts/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zv::datagen {
namespace {

// Windows-1252 0x80-0x9F; 0 where the code page leaves a hole.
constexpr std::array<uint32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One rendered glyph's grey levels, packed row after row with no padding, so values holds width ×
// rows entries.
struct Coverage {
    int left = 0;   // pen offset of the first column
    int top = 0;    // rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> values;  // 0..255
};

// Owns one FreeType library and one face for the life of the object; copying is deleted because
// the destructor frees both.
class FreeTypeFace {
public:
    FreeTypeFace(const std::string& path, int pixel_size, double width_scale) {
        if (FT_Init_FreeType(&library_) != 0) {
            throw std::runtime_error("FreeType does not start");
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            // A throwing constructor runs no destructor, so the library started above is released
            // here.
            FT_Done_FreeType(library_);
            throw std::runtime_error("cannot open the font " + path);
        }
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size));
        // The transform is 16.16 fixed point: 0.88 becomes lround(57671.68) = 57672 in the
        // horizontal term, while the vertical term stays 1.0.
        FT_Matrix narrow = {static_cast<FT_Fixed>(std::lround(width_scale * 65536)), 0, 0, 0x10000};
        FT_Set_Transform(face_, &narrow, nullptr);
    }
    ~FreeTypeFace() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // Returns false, leaving out untouched, when the face maps the character to glyph 0 (no glyph)
    // or cannot load it.
    bool render(uint32_t character, Coverage& out) {
        const FT_UInt index = FT_Get_Char_Index(face_, character);
        if (index == 0) {
            return false;
        }
        // FT_LOAD_RENDER leaves an 8-bit anti-aliased bitmap in the glyph slot, and the light
        // target hints only vertically.
        const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
        if (FT_Load_Glyph(face_, index, flags) != 0) {
            return false;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.width = static_cast<int>(bm.width);
        out.rows = static_cast<int>(bm.rows);
        out.values.assign(static_cast<size_t>(out.width) * out.rows, 0);
        for (int y = 0; y < out.rows; ++y) {
            // A row in FreeType's buffer may be padded past the bitmap width, so rows are copied
            // one at a time by pitch.
            const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(row, row + out.width, out.values.begin() + static_cast<ptrdiff_t>(y) * out.width);
        }
        return true;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Edges are cast only by strongly covered pixels, whatever ink threshold the design uses.
constexpr int kSolidThreshold = 128;

// Anti-aliasing leaves columns too faint to become ink at the sides; glyphs are spaced by their ink.
void trim_faint_columns(Coverage& c, int threshold) {
    auto column_ink = [&](int x) {
        for (int y = 0; y < c.rows; ++y) {
            if (c.values[static_cast<size_t>(y) * c.width + x] >= threshold) {
                return true;
            }
        }
        return false;
    };
    // x0 moves right past faint columns and x1 moves left. Example: ink only in columns 1..5 of 7
    // gives x0 = 1 and x1 = 6, so left grows by 1 and width becomes 5.
    int x0 = 0;
    int x1 = c.width;
    while (x0 < x1 && !column_ink(x0)) {
        ++x0;
    }
    while (x1 > x0 && !column_ink(x1 - 1)) {
        --x1;
    }
    if (x0 == 0 && x1 == c.width) {
        return;
    }
    std::vector<uint8_t> kept;
    for (int y = 0; y < c.rows; ++y) {
        for (int x = x0; x < x1; ++x) {
            kept.push_back(c.values[static_cast<size_t>(y) * c.width + x]);
        }
    }
    c.left += x0;
    c.width = x1 - x0;
    c.values = std::move(kept);
    // A bitmap with no inked column ends with width 0 and rows 0, which rasterise_font draws as a
    // blank.
    if (c.width == 0) {
        c.rows = 0;
    }
}

// Accents drawn pixel by pixel over a capital, for sizes where the font's own marks fade away. One
// row each: the smallest font's lines are 8 rows apart.
struct PixelAccent {
    int width;
    int height;
    // rows holds width × height characters read row after row; each '#' becomes full coverage.
    const char* rows;
};
constexpr PixelAccent kGrave{3, 1, "##."};
constexpr PixelAccent kAcute{3, 1, ".##"};
constexpr PixelAccent kCircumflex{3, 1, "###"};
constexpr PixelAccent kTilde{4, 1, "####"};
constexpr PixelAccent kDiaeresis{3, 1, "#.#"};
constexpr PixelAccent kRing{2, 1, "##"};

struct Composed {
    uint32_t base;
    // A null accent marks a table slot that is not composed.
    const PixelAccent* accent;
};

// The accented capitals of Latin-1 (0xC0-0xDD) that are a plain capital with one mark.
bool compose_capital(uint32_t ch, Composed& out) {
    // Indexed by ch - 0xC0. The empty slots (0xC6, 0xC7, 0xD0, 0xD7, 0xD8) make compose_capital
    // fail, so those characters are rendered from the font itself.
    static const std::array<Composed, 30> table = {{
        {'A', &kGrave}, {'A', &kAcute}, {'A', &kCircumflex}, {'A', &kTilde}, {'A', &kDiaeresis},
        {'A', &kRing}, {0, nullptr}, {0, nullptr}, {'E', &kGrave}, {'E', &kAcute},
        {'E', &kCircumflex}, {'E', &kDiaeresis}, {'I', &kGrave}, {'I', &kAcute}, {'I', &kCircumflex},
        {'I', &kDiaeresis}, {0, nullptr}, {'N', &kTilde}, {'O', &kGrave}, {'O', &kAcute},
        {'O', &kCircumflex}, {'O', &kTilde}, {'O', &kDiaeresis}, {0, nullptr}, {0, nullptr},
        {'U', &kGrave}, {'U', &kAcute}, {'U', &kCircumflex}, {'U', &kDiaeresis}, {'Y', &kAcute},
    }};
    if (ch < 0xC0 || ch > 0xDD || table[ch - 0xC0].accent == nullptr) {
        return false;
    }
    out = table[ch - 0xC0];
    return true;
}

// Puts the accent right above the capital's ink, centred, growing the bitmap upwards.
void add_pixel_accent(Coverage& c, const PixelAccent& a, int threshold) {
    // ink_top counts the blank rows above the first row with any pixel at the threshold.
    int ink_top = 0;
    while (ink_top < c.rows) {
        bool any = false;
        for (int x = 0; x < c.width; ++x) {
            any = any || c.values[static_cast<size_t>(ink_top) * c.width + x] >= threshold;
        }
        if (any) {
            break;
        }
        ++ink_top;
    }
    // Rows are added only when the blank rows above the ink cannot hold the accent. Example: ink
    // in row 0 and a one-row accent give extra = 1, so the capital moves down one row.
    const int extra = std::max(0, a.height - ink_top);
    const int width = std::max(c.width, a.width);
    std::vector<uint8_t> grown(static_cast<size_t>(width) * (c.rows + extra), 0);
    // A wider accent widens the bitmap and centres the capital. Example: width 2 under the tilde
    // of width 4 gives shift 1.
    const int shift = (width - c.width) / 2;
    for (int y = 0; y < c.rows; ++y) {
        for (int x = 0; x < c.width; ++x) {
            grown[static_cast<size_t>(y + extra) * width + x + shift] = c.values[static_cast<size_t>(y) * c.width + x];
        }
    }
    // The accent is centred, and an odd leftover goes to the left margin. Example: width 6 and
    // accent 3 give x0 = 2, so columns 2..4 are used.
    const int x0 = (width - a.width + 1) / 2;
    // The last accent row sits directly on the row above the first ink row.
    const int y0 = ink_top + extra - a.height;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.rows[y * a.width + x] == '#') {
                grown[static_cast<size_t>(y0 + y) * width + x0 + x] = 255;
            }
        }
    }
    // Moving left by the shift and top by the extra rows keeps the capital at its pen position and
    // on its baseline.
    c.left -= shift;
    c.top += extra;
    c.rows += extra;
    c.width = width;
    c.values = std::move(grown);
}

}  // namespace

uint32_t text_code_character(int code) {
    switch (code) {
    case 'a': return 0xC5;  // Å
    case 'b': return 0xC4;  // Ä
    case 'c': return 0xD6;  // Ö
    case 'e': return 0xD3;  // Ó
    case 'f': return 0xD1;  // Ñ
    case 'g': return 0xC9;  // É
    case 'h': return 0xDC;  // Ü
    case 'i': return 0xBF;  // ¿
    case 'j': return 0xA1;  // ¡
    default: break;
    }
    // The switch must come first: otherwise 'a'..'j' would turn into plain capitals here, for
    // example 'k' into 'K'.
    if (code >= 'a' && code <= 'z') {
        return static_cast<uint32_t>(code - 'a' + 'A');
    }
    if (code >= 0x20 && code < 0x7F) {
        return static_cast<uint32_t>(code);
    }
    // 0x80 gives 0x20AC; the table's holes give 0, which callers treat as no character.
    if (code >= 0x80 && code < 0xA0) {
        return kCp1252High[code - 0x80];
    }
    // In this range Windows-1252 bytes equal their Unicode code points.
    if (code >= 0xA0 && code <= 0xFF) {
        return static_cast<uint32_t>(code);
    }
    return 0;
}

BitmapFont rasterise_font(const FontDesign& design) {
    FreeTypeFace face(design.ttf, design.pixel_size, design.width_scale);
    std::array<Coverage, kLftCodeCount> cover;
    std::array<bool, kLftCodeCount> wanted{};
    int ascent = 0;
    int descent = 0;
    // The first code (32, the space) is never rendered, so its glyph stays absent. The loop covers
    // codes 33..255.
    for (int code = kLftFirstCode + 1; code < kLftFirstCode + kLftCodeCount; ++code) {
        const uint32_t ch = text_code_character(code);
        const int n = code - kLftFirstCode;
        // A null has_code accepts every code that maps to a character.
        if (ch == 0 || (design.has_code && !design.has_code(code))) {
            continue;
        }
        Composed composed{};
        const bool compose = design.pixel_accents && compose_capital(ch, composed);
        // When a character is composed, its base capital is rendered, and the accent is added
        // below.
        if (!face.render(compose ? composed.base : ch, cover[n])) {
            continue;
        }
        if (compose) {
            // Trimming first centres the accent on the capital's ink. The second trim drops
            // columns the accent leaves blank, such as the third column of the grave over a
            // one-column capital.
            trim_faint_columns(cover[n], design.ink_threshold);
            add_pixel_accent(cover[n], *composed.accent, design.ink_threshold);
        }
        trim_faint_columns(cover[n], design.ink_threshold);
        wanted[n] = true;
        // With no box_codes, every glyph widens the box. Otherwise only listed codes do, and the
        // rest are clipped to that box later.
        const bool sets_box = !design.box_codes || std::string_view(design.box_codes).find(static_cast<char>(code)) !=
                                                       std::string_view::npos;
        if (cover[n].rows > 0 && sets_box) {
            // Example: a capital with top 9 and 9 rows adds no descent, while a comma with top 2
            // and 4 rows sets the descent to 2.
            ascent = std::max(ascent, cover[n].top);
            descent = std::max(descent, cover[n].rows - cover[n].top);
        }
    }
    Coverage capital;
    // A face without 'H' leaves capital.top at 0, so cap_top equals the baseline and the sheen is
    // flat.
    face.render('H', capital);

    const bool outline = design.edge == GlyphEdge::Outline;
    // The outline needs room on all four sides, but the shadow falls only right and below, so the
    // padding on those two sides is always there.
    const int pad_top = outline ? 1 : 0;
    const int pad_left = outline ? 1 : 0;
    const int pad_right = 1;
    const int pad_bottom = 1;

    BitmapFont font;
    // Example: outline, ascent 9 and descent 2 give height 1 + 9 + 2 + 1 = 13 and baseline 10.
    font.height = pad_top + ascent + descent + pad_bottom;
    const int baseline = pad_top + ascent;
    const int cap_top = baseline - capital.top;
    // top_core -1 makes the sheen flat at core.
    const int top_core = design.top_core < 0 ? design.core : design.top_core;

    for (int n = 0; n < kLftCodeCount; ++n) {
        if (!wanted[n]) {
            continue;
        }
        const Coverage& c = cover[n];
        Glyph& g = font.glyphs[n];
        g.present = true;
        if (c.width == 0 || c.rows == 0) {
            // Example: pixel size 12 gives a blank 3 pixels wide, all see-through.
            g.width = std::max(1, design.pixel_size * 3 / 10);  // a blank, such as the no-break space
            g.pixels.assign(static_cast<size_t>(g.width) * font.height, pal::kSeeThrough);
            continue;
        }
        g.width = pad_left + c.width + pad_right;
        const int w = g.width;
        const int h = font.height;
        std::vector<int> cov(static_cast<size_t>(w) * h, 0);
        // oy aligns the glyph's baseline with the font's; rows falling outside 0..h-1 are dropped,
        // which is how glyphs outside the box are cut.
        const int oy = baseline - c.top;
        for (int y = 0; y < c.rows; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int ty = oy + y;
                if (ty >= 0 && ty < h) {
                    cov[static_cast<size_t>(ty) * w + pad_left + x] = c.values[static_cast<size_t>(y) * c.width + x];
                }
            }
        }
        // Reads outside the glyph count as 0, so edge tests at the border need no checks.
        auto at = [&](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : cov[static_cast<size_t>(y) * w + x];
        };
        g.pixels.assign(static_cast<size_t>(w) * h, pal::kSeeThrough);
        for (int y = 0; y < h; ++y) {
            // The sheen runs from the top of the capitals down to the baseline.
            const double t = baseline - 1 <= cap_top
                                 ? 1.0
                                 : std::clamp(static_cast<double>(y - cap_top) / (baseline - 1 - cap_top), 0.0, 1.0);
            // Example: cap_top 1 and baseline 10 give t = 0 at row 1 and 1 at row 9. With top_core
            // 6 and core 5, row 5 (t = 0.5) gets lround(5.5) = 6.
            const int full = static_cast<int>(std::lround(top_core + (design.core - top_core) * t));
            for (int x = 0; x < w; ++x) {
                const int v = at(x, y);
                uint8_t& out = g.pixels[static_cast<size_t>(y) * w + x];
                if (v >= design.ink_threshold) {
                    // Coverage scales into 0..full. Example: v = 128 with full 5 gives
                    // lround(2.51) = 3, so fainter ink takes darker ramp entries.
                    const int level = static_cast<int>(std::lround(v / 255.0 * full));
                    out = static_cast<uint8_t>(design.ramp.at(std::clamp(level, 0, full)));
                    continue;
                }
                // Pixels below the ink threshold become the dark edge colour only next to solid
                // ink: any of the 8 neighbours for the outline, or the pixel up and left for the
                // shadow, which puts the shadow below and right.
                bool edge = false;
                if (outline) {
                    for (int dy = -1; dy <= 1 && !edge; ++dy) {
                        for (int dx = -1; dx <= 1 && !edge; ++dx) {
                            edge = at(x + dx, y + dy) >= kSolidThreshold;
                        }
                    }
                } else {
                    edge = at(x - 1, y - 1) >= kSolidThreshold;
                }
                if (edge) {
                    out = static_cast<uint8_t>(pal::kFontOutline);
                }
            }
        }
    }

    if (design.fixed_cells) {
        // Cells as wide as the digits' ink: the dark edges of neighbours share the gap between.
        for (int d = '0'; d <= '9'; ++d) {
            // Pads are subtracted, so the cell is the widest digit's ink. An absent digit's width
            // of 0 gives a negative value, which max discards.
            font.cell_width = std::max(font.cell_width, font.glyph(d).width - pad_left - pad_right);
        }
    } else {
        // Proportional text takes trunc(cell × 0.35) for a space; glyphs are cut to their ink, so
        // the space is a little wider than the typeface's own, and the product stays off an integer.
        const int space = std::max(3, static_cast<int>(std::lround(design.pixel_size * 0.3)));
        // Example: size 12 gives space lround(3.6) = 4, so the cell is trunc(4.5 / 0.35) = 12, and
        // 12 × 0.35 = 4.2 truncates back to 4.
        font.cell_width = static_cast<int>((space + 0.5) / 0.35);
    }
    return font;
}

Bytes encode_lft(const BitmapFont& font) {
    // The zeroed header spans kLftGlyphBase bytes. Magic and version come first, then cell width
    // at 0x8 and height at 0xA, 224 u32 offsets from 0xC, and 224 u16 widths from 0x68C, which end
    // exactly at 0x84C. Bytes in between stay zero.
    Bytes out(kLftGlyphBase, 0);
    out[0] = 'L';
    out[1] = 'F';
    out[2] = 'T';
    out[3] = 0;
    set_u16(out, 0x004, kLftVersion);
    set_u16(out, 0x008, static_cast<uint32_t>(font.cell_width));
    set_u16(out, 0x00A, static_cast<uint32_t>(font.height));
    for (int n = 0; n < kLftCodeCount; ++n) {
        const Glyph& g = font.glyphs[n];
        if (!g.present) {
            // All ones marks an absent glyph, which reads back as -1 when signed; its width entry
            // stays 0.
            set_u32(out, 0x00C + 4 * n, 0xFFFFFFFFu);
            continue;
        }
        if (g.pixels.size() != static_cast<size_t>(g.width) * font.height) {
            throw std::logic_error("glyph pixels do not match its size");
        }
        // Offsets are counted from kLftGlyphBase and taken before appending, so glyphs lie back to
        // back in code order. The first present glyph is at 0.
        set_u32(out, 0x00C + 4 * n, static_cast<uint32_t>(out.size() - kLftGlyphBase));
        set_u16(out, 0x68C + 2 * n, static_cast<uint32_t>(g.width));
        out.insert(out.end(), g.pixels.begin(), g.pixels.end());
    }
    return out;
}

}  // namespace zv::datagen
