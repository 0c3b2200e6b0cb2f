/*
 * Fills all 256 palette entries with (200, 100, 0), runs blend_sky at several rain and flash
 * strengths and compares the last entry; at rain 0.5, red goes 200 + 0.5 × (34 − 200) = 117.
 */
#include "frontend/race/race_effects.h"

#include <gtest/gtest.h>

#include <array>

namespace zv {

// The rain darkens towards (34, 34, 49) first; the flash then lights that towards white.
TEST(RaceSky, RainAndFlashBlendTheTracksPaletteInTurn) {
    struct Case {
        double rain, flash;
        std::array<uint8_t, 3> expected;
    };
    const Case cases[] = {
        {0, 0, {200, 100, 0}},
        {0.5, 0, {117, 67, 25}},
        {0, 1, {255, 255, 255}},
        {0.5, 0.4, {172, 142, 117}},
        {1, 0, {34, 34, 49}},
    };
    std::array<uint8_t, 768> base{};
    for (size_t i = 0; i < 256; ++i) {
        base[3 * i] = 200, base[3 * i + 1] = 100, base[3 * i + 2] = 0;
    }
    for (const Case& c : cases) {
        std::array<uint8_t, 768> out{};
        blend_sky(base.data(), c.rain, c.flash, out.data());
        EXPECT_EQ((std::array<uint8_t, 3>{out[765], out[766], out[767]}), c.expected) << c.rain << " " << c.flash;
        // Every entry starts alike, so the first must come out equal to the last.
        EXPECT_EQ(out[0], out[765]);
    }
}

}  // namespace zv
