/*
 * Tests the inverse palette, a kInversePaletteSize-entry table that maps packed 6-bit red, green
 * and blue to the nearest palette index, and its cache file, which is named from a rotating
 * checksum of the 768 palette bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/inverse_palette.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

TEST(InversePalette, NearestColourWithTiesToTheLowerIndex) {
    std::array<uint8_t, 768> palette{};
    palette.fill(255);
    // Entries 3 and 4 both sit at distance 4 from (8, 0, 0); 3 must win.
    palette[3 * 3] = 6;
    palette[3 * 3 + 1] = 0;
    palette[3 * 3 + 2] = 0;
    palette[3 * 4] = 10;
    palette[3 * 4 + 1] = 0;
    palette[3 * 4 + 2] = 0;
    std::vector<uint8_t> table(kInversePaletteSize);
    compute_inverse_palette(palette.data(), table.data());
    // The index packs red into bits 12-17, green into 6-11 and blue into 0-5, so red 2 here is the
    // (8, 0, 0) named above.
    EXPECT_EQ(table[(2 << 12) | 0 | 0], 3);
    // Entry 0 and every other entry left at 255 are white, so the lowest index wins.
    EXPECT_EQ(table[(63 << 12) | (63 << 6) | 63], 0) << "white ties across every white entry";
}

TEST(InversePalette, CacheNameFromRotatingChecksum) {
    std::array<uint8_t, 768> palette{};
    EXPECT_EQ(inverse_palette_cache_name(palette.data()), ".\\levels\\0conv.tab");
    palette[767] = 1;  // last byte: added, then rotated once
    EXPECT_EQ(palette_checksum(palette.data()), 2u);
    palette[0] = 1;  // first byte: rotated 768 times = 24 full turns, back in place
    EXPECT_EQ(palette_checksum(palette.data()), 3u);
    EXPECT_EQ(inverse_palette_cache_name(palette.data()), ".\\levels\\3conv.tab");
}

TEST(InversePalette, CacheFileIsWrittenAndThenUsed) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "LEVELS");
    test::ScopedCwd cwd(dir.path());
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<uint8_t>(i);
    }
    build_inverse_palette(palette.data());
    const auto cache = dir.path() / "LEVELS" / (inverse_palette_cache_name(palette.data()).substr(9));
    ASSERT_TRUE(std::filesystem::exists(cache)) << cache;
    EXPECT_EQ(std::filesystem::file_size(cache), static_cast<uintmax_t>(kInversePaletteSize));

    // A cache of the right size is trusted as it is.
    std::string marked(kInversePaletteSize, '\x2A');
    // The file has the size of a real table but every byte is 0x2A, so reading 0x2A back shows the
    // file was used rather than rebuilt.
    dir.write("LEVELS/" + cache.filename().string(), marked);
    build_inverse_palette(palette.data());
    EXPECT_EQ(inverse_palette()[0], 0x2A);
    // A short one is rebuilt.
    dir.write("LEVELS/" + cache.filename().string(), "short");
    // Five bytes is too short, so the table is computed again and the file is rewritten at full
    // size.
    build_inverse_palette(palette.data());
    EXPECT_NE(inverse_palette()[0], 0x2A);
    EXPECT_EQ(std::filesystem::file_size(cache), static_cast<uintmax_t>(kInversePaletteSize));
}

}  // namespace
}  // namespace zv
