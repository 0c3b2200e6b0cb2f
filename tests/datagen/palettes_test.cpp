/*
 * Checks the generated palettes and colour tables. Palette files must have their size, header and
 * black colour 0, and every level palette must share its upper half. The tests also check the
 * opaque and transparent tables, the nearest-colour search against a plain search, the shade
 * table's direction level by level, the ghost mist, and the menu table's rows. Finally three
 * damaged files are written and each validator message is looked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "datagen/pictures/colour_tables.h"
#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "platform/random.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;
namespace pal = datagen::pal;

// Sums red, green and blue, so the result lies in 0..765.
int brightness(const Bytes& palette, int index) {
    return palette[3 * index] + palette[3 * index + 1] + palette[3 * index + 2];
}

TEST(Palettes, FilesHaveHeaderAndShareEverythingButTheScenery) {
    datagen::DataTree tree;
    datagen::build_palettes(tree);
    const Bytes* sys = tree.find("SYS.COL");
    ASSERT_NE(sys, nullptr);
    for (const char* path : {"SYS.COL", "quorvath/data/menu.col"}) {
        const Bytes* col = tree.find(path);
        ASSERT_NE(col, nullptr) << path;
        // 776 bytes is an 8-byte header plus 256*3 colour bytes, with colour 0 at bytes 8..10.
        ASSERT_EQ(col->size(), 776u) << path;
        EXPECT_EQ(std::string(col->begin(), col->begin() + 5), "ZVCOL") << path;
        EXPECT_EQ(Bytes(col->begin() + 8, col->begin() + 11), Bytes({0, 0, 0})) << path << ": colour 0";
    }
    // Fonts, panels and shared pictures sit at the same indices with the same colours everywhere.
    const Bytes first = pal::level_palette(0);
    for (int level = 1; level < pal::kLevelCount; ++level) {
        const Bytes p = pal::level_palette(level);
        // Entries 0x80..0xFF match level 0 exactly. Entries 1..0x7F must differ somewhere; entry 0
        // is left out.
        EXPECT_TRUE(std::equal(p.begin() + 3 * 0x80, p.end(), first.begin() + 3 * 0x80)) << "level " << level;
        EXPECT_FALSE(std::equal(p.begin() + 3, p.begin() + 3 * 0x80, first.begin() + 3)) << "level " << level;
    }
    // Level 7 is refused with std::out_of_range.
    EXPECT_THROW(pal::level_palette(7), std::out_of_range);
}

TEST(ColourTables, OpaqueAndTransparentTables) {
    const Bytes opaque = datagen::make_opaque_table();
    const Bytes transparent = datagen::make_transparent_table();
    ASSERT_EQ(opaque.size(), 65536u);
    ASSERT_EQ(transparent.size(), 65536u);
    for (int s = 0; s < 256; ++s) {
        for (int d = 0; d < 256; d += 5) {
            // Tables are indexed source*256+destination, and only every fifth destination is
            // checked. The opaque table always gives the source, and the transparent one gives the
            // destination when the source is 0.
            EXPECT_EQ(opaque[s * 256 + d], s);
            EXPECT_EQ(transparent[s * 256 + d], s == 0 ? d : s) << s << " over " << d;
        }
    }
}

// The cell search must give exactly what a plain search over all entries gives, lower index
// first on ties, and never the see-through index.
TEST(ColourTables, NearestColourMatchesAPlainSearch) {
    Bytes palette = pal::level_palette(2);
    // Entries 0x40 and 0x41 are made identical so the search must break the tie.
    palette[3 * 0x40] = palette[3 * 0x41] = 10;  // a tie between two equal entries
    palette[3 * 0x40 + 1] = palette[3 * 0x41 + 1] = 200;
    palette[3 * 0x40 + 2] = palette[3 * 0x41 + 2] = 10;
    const datagen::NearestColour nearest(palette);
    RandomGenerator random(12345);
    for (int n = 0; n < 4000; ++n) {
        random.next();
        // The three colour channels come from bytes 1..3 of the generator state after each step.
        const uint32_t seed = random.state();
        const pal::Rgb want{static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                            static_cast<uint8_t>(seed >> 24)};
        int best = 1;
        int best_d = 1 << 30;
        // Starting at 1 keeps index 0 out, and the strict < keeps the lower index on ties.
        for (int i = 1; i < 256; ++i) {
            const int dr = palette[3 * i] - want.r;
            const int dg = palette[3 * i + 1] - want.g;
            const int db = palette[3 * i + 2] - want.b;
            if (dr * dr + dg * dg + db * db < best_d) {
                best_d = dr * dr + dg * dg + db * db;
                best = i;
            }
        }
        ASSERT_EQ(nearest.find(want), best) << int(want.r) << "," << int(want.g) << "," << int(want.b);
    }
    // With entry 0 excluded, the 0x40/0x41 tie goes to 0x40, and black maps to some other index
    // even though colour 0 is black.
    EXPECT_EQ(nearest.find({10, 200, 10}), 0x40);
    EXPECT_EQ(nearest.find({10, 200, 10}, 0x41), 0x41);
    EXPECT_NE(nearest.find({0, 0, 0}), 0);
}

TEST(ColourTables, ShadeLevelsDarkenAndLightenMonotonically) {
    const Bytes palette = pal::level_palette(0);
    const Bytes shade = datagen::make_shade_table(palette);
    const Bytes tab = datagen::make_colour_level_table(palette);
    ASSERT_EQ(shade.size(), 65536u);
    // The shade table is indexed level*256+colour, and level 0 must return every ramp colour
    // unchanged.
    for (const pal::Ramp ramp : {pal::kRampGround, pal::kRampSky, pal::kFontRed, pal::kRampGrey}) {
        for (int i = 0; i < ramp.count; ++i) {
            const int c = ramp.at(i);
            EXPECT_EQ(shade[c], c) << "level 0 keeps colour " << c;
            auto lum = [&](int level) { return brightness(palette, shade[level * 256 + c]); };
            // Fade levels up to kShadeBlack never brighten.
            for (int level = pal::kShadeFadeFirst; level < pal::kShadeBlack; ++level) {
                EXPECT_LE(lum(level + 1), lum(level)) << "colour " << c << " fade level " << level;
            }
            for (int level = pal::kShadeShadowFirst; level < pal::kShadeShadowLast; ++level) {
                // Shadow steps that touch a ghost-mist level are skipped, since the mist
                // brightens.
                if (!pal::shade_is_ghost_mist(level) && !pal::shade_is_ghost_mist(level + 1)) {
                    EXPECT_LE(lum(level + 1), lum(level)) << "colour " << c << " shadow level " << level;
                }
            }
            for (int level = pal::kShadeGlowFirst; level < pal::kShadeGlowLast; ++level) {
                EXPECT_GE(lum(level + 1), lum(level)) << "colour " << c << " glow level " << level;
            }
            EXPECT_LE(lum(pal::kShadeBlack), 12) << "the iris level is black";
            // Only colours brighter than 90 must darken under a car shadow; very dark ones may
            // stay the same.
            if (lum(0) > 90) {
                EXPECT_LT(lum(pal::kShadeCarShadow), lum(0)) << "colour " << c << " under a car shadow";
            }
            for (int level = 0; level < 256; ++level) {
                // The colour level table is the shade table transposed: tab[c*256+level] equals
                // shade[level*256+c].
                EXPECT_EQ(tab[c * 256 + level], shade[level * 256 + c]);
            }
        }
    }
}

// The ghost car shimmers between levels 46 and 52: what lies behind it shows through a pale mist
// that thickens level by level, never a darkened blob.
TEST(ColourTables, GhostLevelsMistWhatIsBehind) {
    // Four sample colours are checked in every level palette. Three levels below kShadeGhostMist
    // must be brighter than level 0, three above brighter again, and the six steps in between must
    // never darken.
    for (int level_index = 0; level_index < pal::kLevelCount; ++level_index) {
        const Bytes palette = pal::level_palette(level_index);
        const Bytes shade = datagen::make_shade_table(palette);
        for (const int c : {pal::kRampRoad.at(2), pal::kRampRoad.at(8), pal::kRampGround.at(5), pal::kRampGrey.at(0)}) {
            auto lum = [&](int level) { return brightness(palette, shade[level * 256 + c]); };
            EXPECT_GT(lum(pal::kShadeGhostMist - 3), lum(0)) << "level " << level_index << " colour " << c;
            EXPECT_GT(lum(pal::kShadeGhostMist + 3), lum(pal::kShadeGhostMist - 3))
                << "level " << level_index << " colour " << c;
            for (int level = pal::kShadeGhostMist - 3; level < pal::kShadeGhostMist + 3; ++level) {
                EXPECT_GE(lum(level + 1), lum(level)) << "level " << level_index << " colour " << c;
            }
        }
        // A bright colour stays bright: the mist is pale.
        const int white = pal::kWhite;
        // White under the mist stays above 510 of 765.
        EXPECT_GT(brightness(palette, shade[pal::kShadeGhostMist * 256 + white]), 3 * 170);
    }
}

TEST(ColourTables, MenuTableRows) {
    datagen::DataTree tree;
    datagen::build_colour_tables(tree);
    const Bytes* table = tree.find("quorvath/data/menu.tab");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 65536u);
    const Bytes palette = pal::menu_palette();
    const int sky = pal::kRampSky.at(20);
    const int glass = pal::kPanelBandBody1;
    for (int d = 0; d < 256; ++d) {
        // menu.tab is indexed source*256+destination, so row 0 returns the destination itself.
        EXPECT_EQ((*table)[d], d) << "colour 0 shows the destination";
        EXPECT_EQ((*table)[pal::kFontBlue.last() * 256 + d], pal::kFontBlue.last()) << "fonts are opaque";
        EXPECT_EQ((*table)[pal::kFontOutline * 256 + d], pal::kFontOutline);
        // The band row never gives a colour brighter than the one it covers.
        EXPECT_LE(brightness(palette, (*table)[pal::kShadeMenuBand * 256 + d]), brightness(palette, d));
    }
    // Glass lies between the two colours it mixes.
    const int mixed = (*table)[glass * 256 + sky];
    EXPECT_NE(mixed, glass);
    EXPECT_NE(mixed, sky);
    EXPECT_GT(brightness(palette, mixed), brightness(palette, glass));
    EXPECT_LT(brightness(palette, mixed), brightness(palette, sky));
}

TEST(ColourTables, ValidatorsReportDamagedFiles) {
    datagen::DataTree tree;
    datagen::build_palettes(tree);
    datagen::build_colour_tables(tree);
    Bytes damaged_tab = *tree.find("quorvath/data/menu.tab");
    // Setting this entry to 7 makes the font colour give the destination, 7, as the transparent
    // row 0 does. The expected message names source 203 over 7.
    damaged_tab[pal::kFontRed.at(3) * 256 + 7] = 7;  // a font colour that would let the background through
    Bytes damaged_col = *tree.find("quorvath/data/menu.col");
    // Byte 8 + 3*0xC8 is the first colour byte of entry 0xC8, which lies in the shared upper half.
    damaged_col[8 + 3 * 0xC8] ^= 0xFF;  // a font colour differing from the other palettes
    datagen::DataTree broken;
    for (const auto& [path, bytes] : tree.files()) {
        // Every file is copied into the broken tree, with three of them swapped out. SYS.COL loses
        // its last byte, which gives the expected 775.
        broken.add(path, path == "quorvath/data/menu.tab"       ? damaged_tab
                         : path == "quorvath/data/menu.col"     ? damaged_col
                         : path == "SYS.COL"                    ? Bytes(bytes.begin(), bytes.end() - 1)
                                                                : bytes);
    }
    test::TempDir dir;
    broken.write(dir.path() / "set");
    datagen::Problems problems;
    datagen::validate_palettes(dir.path() / "set", problems);
    datagen::validate_colour_tables(dir.path() / "set", problems);
    std::string all;
    for (const std::string& p : problems.list) {
        all += p + "\n";
    }
    // All three faults are looked for in one joined text, so the order of the messages doesn't
    // matter.
    EXPECT_NE(all.find("SYS.COL: 775 bytes"), std::string::npos) << all;
    EXPECT_NE(all.find("menu.col: shared colours"), std::string::npos) << all;
    EXPECT_NE(all.find("menu.tab: colour 203 over 7"), std::string::npos) << all;
}

}  // namespace
}  // namespace zv
