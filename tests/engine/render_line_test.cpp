/*
 * Tests draw_pair_line, which draws a one-pixel line between two points given in 1/256 pixel, and
 * checks that it writes nothing outside the surface's clip rectangle, even for lines that start
 * far off the target.
 */
#include "engine/render_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace zv {
namespace {

// A 16 x 8 target whose clip is columns 2-13, rows 1-6.
struct Target {
    std::array<uint8_t, 16 * 8> pixels{};
    // The pitch is 16, and the right and bottom bounds 14 and 7 are one past the last clipped
    // column and row.
    RenderSurface surface{pixels.data(), 16, 2, 1, 14, 7};
    int32_t count(uint8_t colour) const {
        int32_t n = 0;
        for (uint8_t p : pixels) {
            n += p == colour ? 1 : 0;
        }
        return n;
    }
};

CmdPair line(int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    CmdPair cmd{};
    // Whole-pixel coordinates are scaled to the 1/256-pixel units the command uses.
    cmd.xa = xa * 256, cmd.ya = ya * 256, cmd.xb = xb * 256, cmd.yb = yb * 256;
    return cmd;
}

TEST(RenderLine, WeatherStreaksAreOnePixelLinesInsideTheClip) {
    Target t;
    // Column 5 from row 1 to row 4 inclusive gives 4 pixels, the lowest at index 4 * 16 + 5.
    draw_pair_line(t.surface, line(5, 1, 5, 4), 9);
    EXPECT_EQ(t.count(9), 4);
    EXPECT_EQ(t.pixels[4 * 16 + 5], 9);
    Target diagonal;
    draw_pair_line(diagonal.surface, line(0, 0, 15, 7), 3);  // leaves the clip on both sides
    EXPECT_GE(diagonal.count(3), 10);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 14 && y >= 1 && y < 7;
            if (!inside) {
                EXPECT_EQ(diagonal.pixels[static_cast<size_t>(y * 16 + x)], 0) << x << ", " << y;
            }
        }
    }
    Target far;
    // The line is cut to columns 2-13 of row 3, which is 12 pixels.
    draw_pair_line(far.surface, line(-100000, 3, 100000, 3), 5);
    EXPECT_EQ(far.count(5), 12) << "a line far past the target still crosses it whole";
    Target outside;
    // Rows -3 to -1 lie wholly above the clip.
    draw_pair_line(outside.surface, line(-50, -3, 60, -1), 5);
    EXPECT_EQ(outside.count(5), 0);
}

}  // namespace
}  // namespace zv
