// Pictures for a person to look at: palette swatches and every font over menu and race
// backgrounds. Only made when ZV_PREVIEW_DIR names a directory; ImageMagick turns them into PNGs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datagen/pictures/colour_tables.h"
#include "datagen/fonts/fonts.h"
#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "datagen/lft_reader.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using datagen::Bytes;

// One palette index per pixel, row-major, starting all at index 0.
struct Image {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Expands each index into its three palette bytes to make a PPM, has convert scale it by zoom *
// 100 percent, and fails on a non-zero exit.
void save_png(const Image& image, const Bytes& palette, const fs::path& png, int zoom) {
    const fs::path ppm = png.string() + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << image.width << " " << image.height << "\n255\n";
        for (uint8_t p : image.pixels) {
            out.write(reinterpret_cast<const char*>(&palette[3 * static_cast<size_t>(p)]), 3);
        }
    }
    const std::string cmd = "/usr/bin/convert '" + ppm.string() + "' -scale " + std::to_string(zoom * 100) +
                            "% '" + png.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    fs::remove(ppm);
}

// Text layout as the game draws it: proportional (width + 1, a space of 0.35 cells) or fixed
// cells (cell + 1, glyphs centred).
int draw_text(Image& img, const test::LftFont& font, const std::string& text, int x, int y, const Bytes& table,
              bool fixed) {
    for (unsigned char c : text) {
        // Characters below 32 get no glyph; glyphs that are missing or absent are skipped without
        // advancing, except space.
        const test::LftGlyph* g = c >= 32 ? &font.glyph(c) : nullptr;
        if (!g || !g->present) {
            if (c == ' ') {
                // Space advances one cell plus 1 in fixed mode, otherwise 35 % of the cell width:
                // a 10-pixel cell gives 3.
                x += fixed ? font.cell_width + 1 : font.cell_width * 35 / 100;
            }
            continue;
        }
        // Fixed cells centre the glyph: a 6-wide glyph in a 10-wide cell starts 2 pixels in.
        const int gx = fixed ? x + (font.cell_width - g->width) / 2 : x;
        for (int row = 0; row < font.height; ++row) {
            for (int col = 0; col < g->width; ++col) {
                const int px = gx + col;
                const int py = y + row;
                if (px >= 0 && py >= 0 && px < img.width && py < img.height) {
                    const uint8_t s = g->pixels[static_cast<size_t>(row) * g->width + col];
                    // The glyph value selects a 256-entry row of the table, and the current
                    // background index selects the result within it, so one table handles both
                    // opaque and blended ink.
                    img.at(px, py) = table[s * 256 + img.at(px, py)];
                }
            }
        }
        // The returned x lies one pixel past the last glyph's gap, so drawing from 0 yields the
        // text's width.
        x += (fixed ? font.cell_width : g->width) + 1;
    }
    return x;
}

// A made-up scene: sky, hills of grass and rock, a road.
void paint_scene(Image& img, int top, int bottom) {
    using namespace datagen::pal;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The horizon steps down 6 pixels every 23 columns, cycling through three heights.
            const int horizon = top + (bottom - top) / 2 + 6 * ((x / 23) % 3);
            int c;
            if (y < horizon) {
                // Zenith at the top, horizon at the hills.
                c = kRampSky.at(kRampSky.count - 1 - (y - top) * kRampSky.count / (horizon - top + 1));
            } else if ((x / 40) % 3 == 0) {
                c = kRampRock.at(4 + (x + y) % 9);
            } else if ((x / 40) % 3 == 1) {
                c = kRampGround.at(3 + (x * 7 + y * 3) % 9);
            } else {
                c = kRampRoad.at(5 + (y % 4));
            }
            img.at(x, y) = static_cast<uint8_t>(c);
        }
    }
}

// The menus darken the item area and put panel bands behind texts.
void paint_panel(Image& img, int x0, int x1, int y, int height, bool value_panel, const Bytes& table) {
    using namespace datagen::pal;
    // Fifteen band colours stretched over the panel height: row i uses lines[i * 15 / height], so
    // with height 19 row 18 uses entry 14.
    const int lines[] = {kPanelBandDarkest, kPanelBandDark, kPanelBandBody0, kPanelBandBody1, kPanelBandBody2,
                         kPanelBandLight, kPanelBandEdge, kPanelBandLightAlt, kPanelBandBody2, kPanelBandBody1,
                         kPanelBandBody0, kPanelBandBody0, kPanelBandBody0, kPanelBandDark, kPanelBandDarkest};
    for (int i = 0; i < height; ++i) {
        int c = lines[i * 15 / height];
        if (value_panel) {
            // Value panels swap a band colour for the first remap entry whose from matches it.
            for (const PanelRemap& r : kPanelRemap) {
                if (r.from == c) {
                    c = r.to;
                    break;
                }
            }
        }
        // Rows outside the image are skipped, but only after the colour for that row has been
        // chosen.
        if (y + i < 0 || y + i >= img.height) {
            continue;
        }
        for (int x = 0; x < img.width; ++x) {
            uint8_t& p = img.at(x, y + i);
            // The whole row is first shaded through the menu band row; only columns in [x0, x1)
            // then get the band colour on top.
            p = table[kShadeMenuBand * 256 + p];
            if (x >= x0 && x < x1) {
                p = table[c * 256 + p];
            }
        }
    }
}

// Characters from `from` inclusive to `to` exclusive.
std::string charset(int from, int to) {
    std::string s;
    for (int c = from; c < to; ++c) {
        s += static_cast<char>(c);
    }
    return s;
}

TEST(Preview, FontsAndPalettes) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (!dir) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the preview pictures";
    }
    fs::create_directories(dir);
    datagen::DataTree tree;
    // Palettes are built before fonts in the same tree.
    datagen::build_palettes(tree);
    datagen::build_fonts(tree);

    // Palette swatches: 16 entries a row.
    for (int level = -1; level < datagen::pal::kLevelCount; ++level) {
        const Bytes palette = level < 0 ? datagen::pal::menu_palette() : datagen::pal::level_palette(level);
        Image img(16 * 12, 16 * 12);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const bool gap = x % 12 == 11 || y % 12 == 11;
                // 12-pixel cells with a one-pixel index-0 gap at the right and bottom; the cell in
                // row r, column c shows index r * 16 + c.
                img.at(x, y) = gap ? 0 : static_cast<uint8_t>((y / 12) * 16 + x / 12);
            }
        }
        const std::string name = level < 0 ? "menu" : kTrackTable[static_cast<size_t>(level)].level_dir;
        save_png(img, palette, fs::path(dir) / ("palette_" + name + ".png"), 3);
    }

    const Bytes menu = datagen::pal::menu_palette();
    const Bytes menu_table = datagen::make_panel_table(menu);
    // Race fonts are previewed over the palette and panel table of level 6.
    const Bytes race = datagen::pal::level_palette(6);
    const Bytes race_table = datagen::make_panel_table(race);
    const std::string samples[] = {
        "APPUYEZ SUR ENTRgE POUR CONTINUER.", "VbNTAR Pa SPELARE  EINSTELLUNGEN LcSCHEN?",
        "iSALIR?  jFELICIDADES!  DISEfO  TASTE DRhCKEN", "ANIMACI\xD3N  GEHT\xB4S  %s \xC8 FUORI  SHIFT D  NUM ,",
        "0123456789 12:34:56 --:--:-- 3/8 088 P1 |"};
    std::ofstream report(fs::path(dir) / "fonts.txt");
    for (const datagen::FontFile& entry : datagen::data_set_fonts()) {
        const auto font = test::read_lft(*tree.find(entry.path));
        ASSERT_TRUE(font.has_value()) << entry.path;
        {
            // A 2000-pixel scratch line used only to measure text widths, which draw_text returns.
            Image scratch(2000, font->height);
            const Bytes opaque = datagen::make_opaque_table();
            // First row of 'H' that holds ink, or -1 when the glyph is blank.
            const int ink_top = [&] {
                const test::LftGlyph& h = font->glyph('H');
                for (int row = 0; row < font->height; ++row) {
                    for (int col = 0; col < h.width; ++col) {
                        if (h.pixels[static_cast<size_t>(row) * h.width + col] != 0) {
                            return row;
                        }
                    }
                }
                return -1;
            }();
            report << entry.path << ": height " << font->height << ", cell " << font->cell_width
                   << ", capitals from row " << ink_top << ", \"" << samples[0] << "\" "
                   << draw_text(scratch, *font, samples[0], 0, 0, opaque, entry.design.fixed_cells) << " px, "
                   << "\"12:34:56\" " << draw_text(scratch, *font, "12:34:56", 0, 0, opaque, entry.design.fixed_cells)
                   << " px\n";
        }
        // rfind from position 0 is a prefix test: paths starting with quorvath are menu fonts.
        const bool menu_font = std::string(entry.path).rfind("quorvath", 0) == 0;
        const Bytes& palette = menu_font ? menu : race;
        const Bytes& table = menu_font ? menu_table : race_table;
        const int line = menu_font ? 19 : font->height + 4;
        // Seven character-set rows, 32 to 255 in steps of 32, plus the five samples.
        const int lines = 7 + 5;
        Image img(menu_font ? 320 : 640, line * lines + 8);
        paint_scene(img, 0, img.height);
        int y = 4;
        for (int from = 32; from < 256; from += 32) {
            if (menu_font) {
                // A 'b' at position 14 of the path selects the remapped value-panel colours.
                paint_panel(img, 0, img.width / 2, y - 2, line, entry.path[14] == 'b', table);
            }
            draw_text(img, *font, charset(from, from + 32), 4, y, table, entry.design.fixed_cells);
            y += line;
        }
        for (const std::string& s : samples) {
            if (menu_font) {
                paint_panel(img, 0, img.width / 2, y - 2, line, entry.path[14] == 'b', table);
            }
            draw_text(img, *font, s, 4, y, table, entry.design.fixed_cells);
            y += line;
        }
        const std::string base = fs::path(entry.path).stem().string();
        // Fonts under 20 pixels high are zoomed 3x, taller ones 2x.
        save_png(img, palette, fs::path(dir) / ("font_" + base + ".png"), font->height < 20 ? 3 : 2);
    }
}

}  // namespace
}  // namespace zv
