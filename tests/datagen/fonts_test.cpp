#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datagen/generators.h"
#include "datagen/lft_reader.h"
#include "datagen/pictures/palette_design.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;
namespace pal = datagen::pal;

const std::vector<std::string> kMenuFonts = {
    "quorvath/data/red_dark.lft", "quorvath/data/red_lite.lft", "quorvath/data/bluedark.lft",
    "quorvath/data/bluelite.lft", "quorvath/data/red_grey.lft", "quorvath/data/bluegrey.lft",
    "FONTS/mini.lft",             "FONTS/small.lft"};
const std::vector<std::string> kRaceFonts = {
    "FONTS/yellow_s.lft", "FONTS/pos_s.lft", "FONTS/speed_s.lft", "FONTS/yellow.lft",  "FONTS/pos.lft",
    "FONTS/speed.lft",    "FONTS/yellow_h.lft", "FONTS/pos_h.lft", "FONTS/speed_h.lft"};

const datagen::DataTree& built_fonts() {
    static const datagen::DataTree tree = [] {
        datagen::DataTree t;
        datagen::build_fonts(t);
        return t;
    }();
    return tree;
}

test::LftFont load(const std::string& path) {
    const Bytes* bytes = built_fonts().find(path);
    if (!bytes) {
        ADD_FAILURE() << path << " not written";
        return {};
    }
    const auto font = test::read_lft(*bytes);
    if (!font) {
        ADD_FAILURE() << path << " does not parse";
        return {};
    }
    return *font;
}

// Rows of a glyph holding ink (a ramp colour, not the dark edge).
std::pair<int, int> ink_rows(const test::LftFont& font, int code) {
    const test::LftGlyph& g = font.glyph(code);
    int first = font.height;
    int last = -1;
    for (int y = 0; y < font.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const int p = g.pixels[static_cast<size_t>(y) * g.width + x];
            if (p != pal::kSeeThrough && p != pal::kFontOutline) {
                first = std::min(first, y);
                last = y;
            }
        }
    }
    return {first, last};
}

TEST(Fonts, FilesParseAndHoldWhatTheTextsDraw) {
    const std::string french = "APPUYEZ SUR ENTRgE POUR CONTINUER.";
    const std::string others = "VbNTAR Pa SPELARE LcSCHEN DRhCKEN iSALIR? jFELICIDADES! DISEfO PUNTUACIeN "
                               "ANFITRI\xD3N GEHT\xB4S %s \xC8 FUORI 0123456789 (Y/N) -=+*;:,'|^_@";
    for (const std::string& path : kMenuFonts) {
        const test::LftFont font = load(path);
        for (unsigned char c : french + others) {
            if (c != ' ') {
                EXPECT_TRUE(font.glyph(c).present && font.glyph(c).width > 0) << path << " lacks '" << c << "'";
            }
        }
    }
    for (const std::string& path : kRaceFonts) {
        const test::LftFont font = load(path);
        for (unsigned char c : std::string("0123456789:-/.")) {
            EXPECT_TRUE(font.glyph(c).present && font.glyph(c).width > 0) << path << " lacks '" << c << "'";
        }
    }
    // Glyph pixels are see-through or colours every 2D blend table draws as they are.
    for (const auto& [path, bytes] : built_fonts().files()) {
        const auto font = test::read_lft(bytes);
        if (!font) {
            continue;
        }
        for (int code = 32; code < 256; ++code) {
            for (uint8_t p : font->glyph(code).pixels) {
                ASSERT_TRUE(p == 0 || pal::blend_row_kind(p) == pal::RowKind::Opaque)
                    << path << " code " << code << " colour " << int(p);
            }
        }
    }
}

TEST(Fonts, PrivateLettersDrawAccentedCapitals) {
    struct Case {
        char letter;
        int cp1252;  // the same character in the code page the other bytes follow
        char plain;  // the capital it must differ from
    };
    const Case cases[] = {{'a', 0xC5, 'A'}, {'b', 0xC4, 'A'}, {'c', 0xD6, 'O'}, {'e', 0xD3, 'O'}, {'f', 0xD1, 'N'},
                          {'g', 0xC9, 'E'}, {'h', 0xDC, 'U'}, {'i', 0xBF, '?'}, {'j', 0xA1, '!'}};
    for (const std::string& path : kMenuFonts) {
        const test::LftFont font = load(path);
        for (const Case& c : cases) {
            const test::LftGlyph& g = font.glyph(static_cast<unsigned char>(c.letter));
            EXPECT_EQ(g.pixels, font.glyph(c.cp1252).pixels) << path << " '" << c.letter << "'";
            EXPECT_NE(g.pixels, font.glyph(static_cast<unsigned char>(c.plain)).pixels) << path << " '" << c.letter << "'";
        }
        // Other lower-case letters are not part of the texts; they fall back to capitals.
        EXPECT_EQ(font.glyph('d').pixels, font.glyph('D').pixels) << path;
        EXPECT_EQ(font.glyph('z').pixels, font.glyph('Z').pixels) << path;
        // The accent sits above the capital, which keeps its place on the line.
        EXPECT_LT(ink_rows(font, 'g').first, ink_rows(font, 'E').first) << path;
        EXPECT_EQ(ink_rows(font, 'g').second, ink_rows(font, 'E').second) << path;
    }
}

// The sizes the game's layouts leave for each font.
TEST(Fonts, GlyphsFitTheLayouts) {
    for (const std::string& path : kMenuFonts) {
        const test::LftFont font = load(path);
        EXPECT_LE(font.height, 18) << path << ": menu rows are 19 pixels apart";
    }
    // Messages stack 8 rows apart from the bottom of the screen at 320 x 200 and 16 otherwise.
    EXPECT_LE(ink_rows(load("FONTS/mini.lft"), 'E').second, 7);
    EXPECT_LE(ink_rows(load("FONTS/small.lft"), 'E').second, 15);

    // Race fonts draw in fixed cells of (cell width + 1); times are "00:00:00".
    struct Race {
        const char* path;
        int max_height;
        int max_width;  // of the text below
        const char* text;
    };
    const Race race[] = {
        {"FONTS/yellow_s.lft", 10, 55, "00:00:00"}, {"FONTS/yellow.lft", 13, 83, "00:00:00"},
        {"FONTS/yellow_h.lft", 26, 161, "00:00:00"}, {"FONTS/speed_s.lft", 11, 18, "000"},
        {"FONTS/speed.lft", 29, 44, "000"},          {"FONTS/speed_h.lft", 56, 88, "000"},
        {"FONTS/pos_s.lft", 20, 40, "8"},             {"FONTS/pos.lft", 40, 80, "8"},
        {"FONTS/pos_h.lft", 80, 160, "8"},
    };
    for (const Race& r : race) {
        const test::LftFont font = load(r.path);
        EXPECT_LE(font.height, r.max_height) << r.path;
        EXPECT_LE(static_cast<int>(std::string(r.text).size()) * (font.cell_width + 1), r.max_width) << r.path;
        EXPECT_GE(font.glyph('0').width, font.cell_width) << r.path << ": digits fill their cells";
    }
}

// The highlighted entry of a menu list must stand out at a glance: its letters change colour,
// not only brightness (bright red among dark red was hard to find in a seven-item list).
TEST(Fonts, HighlightedMenuEntriesChangeColour) {
    const Bytes palette = pal::menu_palette();
    struct Hsv {
        double hue, saturation;
    };
    // Hue (degrees) and saturation of the mean colour of the letters' ink.
    auto ink_colour = [&](const std::string& path) {
        const test::LftFont font = load(path);
        double sum[3] = {};
        int n = 0;
        for (unsigned char c : std::string("MENU")) {
            for (uint8_t p : font.glyph(c).pixels) {
                if (p != pal::kSeeThrough && p != pal::kFontOutline) {
                    for (int i = 0; i < 3; ++i) {
                        sum[i] += palette[p * 3u + i];
                    }
                    ++n;
                }
            }
        }
        const double r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
        double hue = 0.0;
        if (hi > lo) {
            hue = hi == r ? 60.0 * (g - b) / (hi - lo) : hi == g ? 120.0 + 60.0 * (b - r) / (hi - lo)
                                                                  : 240.0 + 60.0 * (r - g) / (hi - lo);
        }
        return Hsv{hue < 0.0 ? hue + 360.0 : hue, hi > 0.0 ? (hi - lo) / hi : 0.0};
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"quorvath/data/red_dark.lft", "quorvath/data/red_lite.lft"},
        {"quorvath/data/bluedark.lft", "quorvath/data/bluelite.lft"},
    };
    for (const auto& [normal_path, highlighted_path] : pairs) {
        const Hsv normal = ink_colour(normal_path);
        const Hsv highlighted = ink_colour(highlighted_path);
        const double hue_apart = std::min(std::fabs(normal.hue - highlighted.hue), 360.0 - std::fabs(normal.hue - highlighted.hue));
        const bool other_hue = hue_apart >= 30.0 && highlighted.saturation >= 0.3;
        const bool colour_against_grey = std::fabs(normal.saturation - highlighted.saturation) >= 0.6;
        EXPECT_TRUE(other_hue || colour_against_grey)
            << highlighted_path << ": hue " << highlighted.hue << " saturation " << highlighted.saturation << " against "
            << normal.hue << ", " << normal.saturation;
    }
}

TEST(Fonts, ValidatorReportsDamagedFonts) {
    datagen::DataTree tree;
    datagen::build_fonts(tree);
    datagen::DataTree broken;
    for (const auto& [path, bytes] : tree.files()) {
        Bytes b = bytes;
        if (path == "FONTS/pos.lft") {
            b.resize(b.size() - 1);  // the last glyph ends one byte past the end
        } else if (path == "quorvath/data/bluelite.lft") {
            b[4] = 99;  // version
        } else if (path == "FONTS/small.lft") {
            b[0x84C + 5] = 7;  // a fade level where a glyph colour belongs
        }
        broken.add(path, b);
    }
    test::TempDir dir;
    broken.write(dir.path() / "set");
    datagen::Problems problems;
    datagen::validate_fonts(dir.path() / "set", problems);
    std::string all;
    for (const std::string& p : problems.list) {
        all += p + "\n";
    }
    EXPECT_NE(all.find("FONTS/pos.lft: glyph"), std::string::npos) << all;
    EXPECT_NE(all.find("bluelite.lft: version"), std::string::npos) << all;
    EXPECT_NE(all.find("FONTS/small.lft: glyph"), std::string::npos) << all;
    EXPECT_EQ(problems.list.size(), 3u) << all;
}

}  // namespace
}  // namespace zv
