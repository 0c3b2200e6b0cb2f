/*
 * Checks that a Swedish text drawn with a menu font loaded from memory puts exactly the font
 * file's own pixels on the canvas where the two private letter codes stand. glyph_in_file reads
 * the glyph tables straight from the file bytes, apart from the loader. The test walks the text,
 * advancing x by the same proportional rule the drawing is expected to use, and compares every
 * pixel of each private glyph.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/image_registry.h"
#include "frontend/texts.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

struct Glyph {
    int32_t width = 0;
    const uint8_t* pixels = nullptr;
};

// Reads a glyph straight from the font file, apart from the font loader.
Glyph glyph_in_file(const std::string& file, uint8_t code) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const int n = code - 32;
    int32_t offset;
    std::memcpy(&offset, data + 0x0C + 4 * n, 4);
    int16_t width;
    std::memcpy(&width, data + 0x68C + 2 * n, 2);
    return offset < 0 ? Glyph{} : Glyph{width, data + 0x84C + offset};
}

// A Swedish text drawn with a generated menu font shows the font's own Å and Ä glyphs, not the
// plain letters: the private codes reach the glyphs byte for byte.
TEST(SwedishText, DrawsTheAccentedCapitalsOfTheMenuFont) {
    const std::string file = test::read_file_bytes(test::generated_data_dir() / "quorvath" / "data" / "red_lite.lft");
    ASSERT_GT(file.size(), 0x84Cu);
    engine2d_init();
    sprite_pool_init();
    font_reset_for_tests();
    const int32_t font = font_load_from_memory(reinterpret_cast<const uint8_t*>(file.data()),
                                               static_cast<int32_t>(file.size()));
    ASSERT_GE(font, 0);
    // Proportional spacing is switched on so that the pixel walk below can advance by each glyph's
    // own width.
    font_slot(font)->proportional = 1;
    const int32_t height = font_slot(font)->height;

    const char* text = six_way_text(SixWayText::WaitingForOtherPlayers, kLanguageSwedish);
    ASSERT_STREQ(text, "VbNTAR Pa ANDRA SPELARE");
    // The canvas is 400 pixels wide and one font height tall, cleared to 0, with the text drawn at
    // its top-left corner.
    std::vector<uint8_t> canvas(400 * static_cast<size_t>(height), 0);
    draw_set_destination(canvas.data(), 400, 400, height, 8);
    text_draw(text, font, 0, 0);

    int32_t x = 0;
    int checked = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<uint8_t>(*p);
        const Glyph g = glyph_in_file(file, code);
        if (code == 'a' || code == 'b') {
            ASSERT_GT(g.width, 0);
            // The plain capital at the same offset from 'A' as the private code's offset from 'a'.
            const Glyph plain = glyph_in_file(file, static_cast<uint8_t>(code - 'a' + 'A'));
            EXPECT_NE(std::memcmp(g.pixels, plain.pixels, static_cast<size_t>(g.width) * height), 0)
                << "the accented capital differs from the plain one";
            for (int32_t row = 0; row < height; ++row) {
                for (int32_t col = 0; col < g.width; ++col) {
                    ASSERT_EQ(canvas[static_cast<size_t>(row) * 400 + x + col], g.pixels[row * g.width + col])
                        << "code " << code << " row " << row << " col " << col;
                }
            }
            ++checked;
        }
        // A glyph advances by its width plus a one-pixel gap, and a space by 35% of cell_width,
        // truncated: a cell_width of 20 gives 7.
        x += code == ' ' ? static_cast<int32_t>(font_slot(font)->cell_width * 0.35) : g.width + 1;
    }
    EXPECT_EQ(checked, 2) << "one Ä and one Å";
    font_exit();
    font_reset_for_tests();
    image_registry_reset();
}

}  // namespace
}  // namespace zv
