/*
 * Tests the bitmap font loader and text drawing by building font files in memory, loading them
 * into numbered slots and drawing into a 200 x 20 byte canvas set as the draw destination. Every
 * glyph pixel holds its own character code, so row0 turns the first canvas row back into a string
 * that shows where each glyph landed. SetUp resets the 2D engine, sprite pool and font state
 * before each test, and TearDown unloads the fonts and clears the image registry, so slot numbers
 * start again at 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/image_registry.h"
#include "platform/engine_file.h"

namespace zv {
namespace {

// A font file built in memory: glyphs of the given widths, every pixel the glyph's own colour.
std::vector<uint8_t> make_font(int16_t cell, uint16_t height, const std::map<uint8_t, int16_t>& widths,
                               int16_t version = 100) {
    // The 0x84C-byte header holds the magic, a little-endian version at 4, the low byte of the
    // cell width at 8 and of the height at 10, 224 four-byte glyph offsets from 0x0C and 224
    // two-byte widths from 0x68C; glyph pixels follow it.
    std::vector<uint8_t> file(0x84C, 0);
    file[0] = 'L';
    file[1] = 'F';
    file[2] = 'T';
    file[4] = static_cast<uint8_t>(version);
    file[5] = static_cast<uint8_t>(version >> 8);
    file[8] = static_cast<uint8_t>(cell);
    file[10] = static_cast<uint8_t>(height);
    for (int n = 0; n < 224; ++n) {
        for (int b = 0; b < 4; ++b) {
            file[0x0C + 4 * n + b] = 0xFF;
        }
    }
    // The map yields codes in ascending order, so pixel blocks are appended in that order, and
    // each offset counts from the end of the header: with A of width 7 and B of width 5 at height
    // 2, A sits at offset 0 and B at 14.
    for (const auto& [code, width] : widths) {
        const int n = code - 32;
        const auto offset = static_cast<uint32_t>(file.size() - 0x84C);
        for (int b = 0; b < 4; ++b) {
            file[0x0C + 4 * n + b] = static_cast<uint8_t>(offset >> (8 * b));
        }
        file[0x68C + 2 * n] = static_cast<uint8_t>(width);
        file.insert(file.end(), static_cast<size_t>(width) * height, code);
    }
    return file;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine2d_init();
        sprite_pool_init();
        font_reset_for_tests();
        canvas_.assign(200 * 20, 0);
        draw_set_destination(canvas_.data(), 200, 200, 20, 8);
    }
    void TearDown() override {
        font_exit();
        font_reset_for_tests();
        image_registry_reset();
    }
    int32_t load(const std::vector<uint8_t>& file) {
        return font_load_from_memory(file.data(), static_cast<int32_t>(file.size()));
    }
    // Columns of row 0 that hold a glyph colour, as a string of the codes drawn there.
    std::string row0() const {
        std::string s;
        for (int x = 0; x < 200; ++x) {
            s += canvas_[x] != 0 ? static_cast<char>(canvas_[x]) : '.';
        }
        // If every column is empty, find_last_not_of returns npos, and npos + 1 wraps to 0, which
        // gives an empty string.
        return s.substr(0, s.find_last_not_of('.') + 1);
    }
    std::vector<uint8_t> canvas_;
};

TEST_F(FontTest, ProportionalMeasureAndAlignment) {
    const int32_t f = load(make_font(10, 2, {{'A', 7}, {'B', 5}}));
    ASSERT_EQ(f, 0);
    font_slot(f)->proportional = 1;
    // Each glyph takes its width plus one column, and the space takes 3 here.
    EXPECT_EQ(text_measure("A B", f), 7 + 1 + 3 + 5 + 1);
    EXPECT_EQ(text_measure("A\x7F" "B", f), 7 + 1 + 5 + 1) << "a code without a glyph takes no room";

    text_draw("AB", f, 0, 0);
    EXPECT_EQ(row0(), "AAAAAAA.BBBBB");

    // Centred: x - total / 2, total 41 at x = 100 starts at 80.
    const int32_t g = load(make_font(10, 2, {{'W', 40}}));
    font_slot(g)->proportional = 1;
    font_slot(g)->alignment = 1;
    ASSERT_EQ(text_measure("W", g), 41);
    canvas_.assign(canvas_.size(), 0);
    text_draw("W", g, 100, 0);
    // Alignment 1 starts at x - total / 2, so 100 - 41 / 2 = 80; alignment 2 below starts at x -
    // total, so 100 - 41 = 59.
    EXPECT_EQ(row0().find('W'), 80u);
    font_slot(g)->alignment = 2;
    canvas_.assign(canvas_.size(), 0);
    text_draw("W", g, 100, 0);
    EXPECT_EQ(row0().find('W'), 59u);
}

TEST_F(FontTest, FixedCellsCentreNarrowGlyphs) {
    const int32_t f = load(make_font(6, 1, {{'I', 2}, {'M', 6}}));
    EXPECT_EQ(text_measure("I M", f), 3 * 7);
    text_draw("IM", f, 0, 0);
    EXPECT_EQ(row0(), "..II...MMMMMM");
    font_slot(f)->hidden = 1;
    EXPECT_EQ(text_measure("IM", f), 2);
}

TEST_F(FontTest, BadFilesAndHandles) {
    std::vector<uint8_t> past_end = make_font(8, 3, {{'A', 4}});
    // Dropping the last byte leaves the glyph's 4 x 3 pixels running one byte past the end of the
    // file.
    past_end.pop_back();
    EXPECT_EQ(load(past_end), -1);
    EXPECT_EQ(engine_last_error(), kFontErrorInvalid);

    EXPECT_EQ(load(make_font(8, 3, {{'A', 4}}, 101)), -1);
    EXPECT_EQ(engine_last_error(), kFontErrorVersion);

    std::vector<uint8_t> short_file(100, 0);
    EXPECT_EQ(load(short_file), -1);
    EXPECT_EQ(engine_last_error(), kFontErrorInvalid);

    EXPECT_EQ(font_load("/nonexistent/font.lft", 0), -1);
    EXPECT_EQ(engine_last_error(), kFontErrorNotLoadable);

    // Z has width 0, so its offset points exactly at the end of the file, and the load still
    // succeeds.
    const std::vector<uint8_t> good = make_font(8, 3, {{'A', 4}, {'Z', 0}});
    for (int i = 0; i < kFontSlots; ++i) {
        ASSERT_EQ(load(good), i);
    }
    EXPECT_EQ(load(good), -1);
    EXPECT_EQ(engine_last_error(), kFontErrorNoSlot);
    font_unload(7);
    EXPECT_EQ(load(good), 7) << "a freed slot is reused";

    engine_set_last_error(0);
    EXPECT_EQ(text_measure("A", 30), 0);
    EXPECT_EQ(engine_last_error(), kFontErrorBadHandle);
    font_unload(3);
    // The two spaces give 2 while A adds nothing, and the bad-handle error is set again.
    EXPECT_EQ(text_measure("A  ", 3), 2) << "an unloaded slot counts only spaces";
    EXPECT_EQ(engine_last_error(), kFontErrorBadHandle);
}

}  // namespace
}  // namespace zv
