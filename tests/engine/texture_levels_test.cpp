/*
 * Tests build_texture_levels on a single 64K page. The fixture starts the engine, sets a palette
 * where only indices 0 to 4 differ from white, builds its inverse table and allocates one
 * 65536-aligned page. Each test fills the page, builds a set and inspects the level pointers in
 * texture_set. The tests also check the flag that says filtered levels exist.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/inverse_palette.h"
#include "engine/scene_fixture.h"
#include "engine/texture_levels.h"
#include "engine/textures.h"
#include "engine/world.h"

namespace zv {
namespace {

constexpr uint8_t kBlue = 1;
constexpr uint8_t kRed = 2;
// Purple (128, 0, 128) is the even mix of blue and red, so a filtered blend maps back to this
// index through the inverse table.
constexpr uint8_t kPurple = 3;
constexpr uint8_t kGreen = 4;

class TextureLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(engine_init(), nullptr);
        // Black, blue, red, the blue-red mix and green; the rest white.
        palette_.fill(255);
        const std::array<std::array<uint8_t, 3>, 5> colours{
            {{0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {128, 0, 128}, {0, 200, 0}}};
        for (size_t i = 0; i < colours.size(); ++i) {
            for (size_t c = 0; c < 3; ++c) {
                palette_[3 * i + c] = colours[i][c];
            }
        }
        inverse_.resize(kInversePaletteSize);
        compute_inverse_palette(palette_.data(), inverse_.data());
        pages_ = test::aligned_bytes(65536);
    }
    void TearDown() override { engine_release(); }

    uint8_t* page() { return pages_.get(); }

    std::array<uint8_t, 768> palette_{};
    std::vector<uint8_t> inverse_;
    test::AlignedBytes pages_;
};

TEST_F(TextureLevelsTest, OneColourTileStaysInEveryLevel) {
    std::fill_n(page(), 65536, kGreen);
    // Averaging green only ever gives green, so every texel of every built level must stay index
    // 4.
    ASSERT_EQ(build_texture_levels(0, page(), 5, 64, 64, 256, inverse_.data(), palette_.data()), 0);
    const TextureLevels* set = texture_set(0);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(texture_levels_exist());
    // Level 0 is the loaded page itself, not a copy.
    EXPECT_EQ(set->level[0], page());
    for (int level = 1; level < kTextureLevelSlots; ++level) {
        EXPECT_NE(set->level[level], set->level[level - 1]) << "a level of its own";
        // Each level after 0 gets its own 65536-aligned block.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(set->level[level]) % 65536, 0u);
        for (int i = 0; i < 65536; ++i) {
            ASSERT_EQ(set->level[level][i], kGreen) << "level " << level << " texel " << i;
        }
    }
}

TEST_F(TextureLevelsTest, RedRightColumnRepeatsItselfAndBlendsIntoItsNeighbour) {
    std::fill_n(page(), 65536, kBlue);
    for (int v = 0; v < 256; ++v) {
        // Column 63 is the last column of the first 64-wide tile.
        page()[v * 256 + 63] = kRed;  // the last column of the first tile of each tile row
    }
    ASSERT_EQ(build_texture_levels(2, page(), 3, 64, 64, 256, inverse_.data(), palette_.data()), 0);
    const TextureLevels* set = texture_set(2);
    const uint8_t* level1 = set->level[1];
    for (int v : {0, 31, 63, 64, 255}) {
        EXPECT_EQ(level1[v * 256 + 63], kRed) << "row " << v;
        // One texel in, red and blue blend to purple, and the blend stops there.
        EXPECT_EQ(level1[v * 256 + 62], kPurple) << "row " << v;
        EXPECT_EQ(level1[v * 256 + 61], kBlue) << "row " << v;
        // Column 64 starts the next tile. The red does not leak across the tile edge.
        EXPECT_EQ(level1[v * 256 + 64], kBlue) << "the next tile is filtered on its own";
    }
    // Three levels were asked for, so slots 3 and up repeat level 2.
    EXPECT_EQ(set->level[3], set->level[2]) << "slots past the last level repeat it";
    EXPECT_EQ(set->level[4], set->level[2]);
    // Level 2 reaches one texel further each way.
    EXPECT_EQ(set->level[2][10 * 256 + 62], kPurple);
    EXPECT_EQ(set->level[2][10 * 256 + 61], kBlue);
}

TEST_F(TextureLevelsTest, WithoutMipMappingAllSlotsAreTheLoadedPages) {
    for (int32_t set_number = 0; set_number < 9; ++set_number) {
        // A level count of 0 builds nothing, so every slot aliases the page.
        ASSERT_EQ(build_texture_levels(set_number, page(), 0, 64, 64, 256, inverse_.data(), palette_.data()), 0);
        const TextureLevels* set = texture_set(set_number);
        for (const uint8_t* level : set->level) {
            EXPECT_EQ(level, page());
        }
        EXPECT_EQ(set->bytes, 65536);
    }
    EXPECT_FALSE(texture_levels_exist());
    // Set 1000 is rejected with -1 and leaves no set behind.
    EXPECT_EQ(build_texture_levels(1000, page(), 0, 64, 64, 256, nullptr, nullptr), -1);
    EXPECT_EQ(texture_set(1000), nullptr);
}

TEST_F(TextureLevelsTest, ReleaseClearsTheFlag) {
    std::fill_n(page(), 65536, kBlue);
    ASSERT_EQ(build_texture_levels(0, page(), 2, 64, 64, 256, inverse_.data(), palette_.data()), 0);
    EXPECT_TRUE(texture_levels_exist());
    engine_release();
    EXPECT_FALSE(texture_levels_exist());
}

}  // namespace
}  // namespace zv
