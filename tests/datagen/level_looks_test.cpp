/*
 * Checks the per-level look files that datagen::build_level_looks puts into a DataTree. It tests
 * that each level has its six files at fixed sizes, that palettes share their fixed colours and
 * that water frames animate smoothly. It also tests that surface tiles wrap without seams, that
 * tiles are distinct and see-through only where planned, and that the validator catches damaged
 * files. The tree is built once and shared through level_tree. Texture files are read as 256 x 256
 * byte pages of 64 x 64 tiles, each byte a palette index, and brightness is compared through a
 * weighted sum of red, green and blue. A last test writes PNG previews on request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datagen/pictures/colour_tables.h"
#include "datagen/generators.h"
#include "datagen/tracks/level_looks.h"
#include "datagen/pictures/palette_design.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;
using datagen::Tile;
namespace pal = datagen::pal;

const datagen::DataTree& level_tree() {
    // Built on the first call and kept for the process, so generation runs once however many tests
    // read it.
    static const datagen::DataTree tree = [] {
        datagen::DataTree t;
        datagen::build_level_looks(t);
        return t;
    }();
    return tree;
}

// Returns the palette index at (x, y) inside a tile; pages are 65536 bytes of 256-byte rows, so a
// tile at page 1, x 64, y 128 gives texel (3, 5) at 65536 + 133 * 256 + 67 = 99651.
uint8_t texel(const Bytes& tex, Tile tile, int x, int y) {
    const datagen::TileOrigin o = datagen::tile_origin(tile);
    return tex[static_cast<size_t>(o.page) * 65536 + static_cast<size_t>(o.y + y) * 256 + static_cast<size_t>(o.x + x)];
}

// Brightness with red, green and blue weighted 3, 6 and 1: an entry of (10, 20, 30) gives 30 + 120
// + 30 = 180.
int luma(const Bytes& palette, uint8_t c) { return palette[3 * c] * 3 + palette[3 * c + 1] * 6 + palette[3 * c + 2]; }

TEST(LevelLooks, EveryLevelHasItsFilesAtTheirSizes) {
    const datagen::DataTree& tree = level_tree();
    const struct {
        const char* ext;
        // The PIC size is an 846-byte header followed by one byte per pixel of a 320 x 200
        // picture, the same layout later tests index into.
        size_t size;
    } files[] = {{"COL", 776}, {"PAN", 65536}, {"SHD", 65536}, {"TAB", 65536}, {"PIC", 846 + 320 * 200}, {"TEX", 131072}};
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const std::string dir = kTrackTable[static_cast<size_t>(level)].level_dir;
        for (const auto& f : files) {
            const std::string path = "LEVELS/" + dir + "/" + dir + "." + f.ext;
            const Bytes* bytes = tree.find(path);
            ASSERT_NE(bytes, nullptr) << path;
            EXPECT_EQ(bytes->size(), f.size) << path;
        }
        // The level's colour file must be exactly what col_file makes from that level's palette.
        EXPECT_EQ(*tree.find(datagen::level_file_path(level, "COL")), pal::col_file(pal::level_palette(level)));
    }
    // Six files per level and nothing else.
    EXPECT_EQ(tree.files().size(), 6u * pal::kLevelCount);
    // The start-up probe of the game.
    EXPECT_NE(tree.find("LEVELS/JAPAN/JAPAN.COL"), nullptr);
}

// Fonts and panels look the same on every level; the scenery is each level's own, and the menus
// (whose film shows the first level) share its scenery.
TEST(LevelLooks, PalettesShareTheFixedColoursAndDifferInScenery) {
    const Bytes sys = pal::system_palette();
    EXPECT_EQ(pal::menu_palette(), pal::level_palette(0));
    for (int a = 0; a < pal::kLevelCount; ++a) {
        const Bytes pa = pal::level_palette(a);
        // Entries from 0x80 to the end are the fixed part and must match the system palette byte
        // for byte.
        EXPECT_TRUE(std::equal(pa.begin() + 3 * 0x80, pa.end(), sys.begin() + 3 * 0x80)) << "level " << a;
        for (int b = a + 1; b < pal::kLevelCount; ++b) {
            const Bytes pb = pal::level_palette(b);
            for (const pal::Ramp r : {pal::kRampGround, pal::kRampRoad, pal::kRampSky}) {
                // Every pair of levels must differ somewhere in each of the ground, road and sky
                // ramps, compared three bytes per entry from r.first through r.last().
                EXPECT_FALSE(std::equal(pa.begin() + 3 * r.first, pa.begin() + 3 * (r.last() + 1), pb.begin() + 3 * r.first))
                    << "levels " << a << " and " << b << " share the ramp at " << r.first;
            }
        }
    }
}

// The four water frames are one animation: each differs from the others, and the step from the
// last back to the first is no bigger a jump than any other step.
TEST(LevelLooks, WaterFramesDifferAndLoop) {
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const Bytes palette = pal::level_palette(level);
        const Bytes& tex = *level_tree().find(datagen::level_file_path(level, "TEX"));
        // Mean absolute brightness difference per texel between water frames a and b, over the 64
        // x 64 = 4096 texels of the tile.
        auto change = [&](int a, int b) {
            long sum = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    sum += std::abs(luma(palette, texel(tex, Tile(int(Tile::Water0) + a), x, y)) -
                                    luma(palette, texel(tex, Tile(int(Tile::Water0) + b), x, y)));
                }
            }
            return static_cast<double>(sum) / 4096.0;
        };
        double lo = 1e9, hi = 0;
        for (int f = 0; f < 4; ++f) {
            for (int g = f + 1; g < 4; ++g) {
                // Any two frames must differ by more than 60 on average.
                EXPECT_GT(change(f, g), 60.0) << "level " << level << " frames " << f << " and " << g;
            }
            // Steps 0-1, 1-2, 2-3 and the wrap 3-0; the biggest may be at most half again the
            // smallest, so with the smallest at 80 the biggest must stay below 120.
            lo = std::min(lo, change(f, (f + 1) % 4));
            hi = std::max(hi, change(f, (f + 1) % 4));
        }
        EXPECT_LT(hi, lo * 1.5) << "level " << level;
    }
}

// Tiles that cover large areas repeat without a visible seam: the change across the tile's wrap
// is no larger than the largest change between neighbouring columns (or rows) inside it, which
// also allows for joints drawn on the tile's edge.
TEST(LevelLooks, SurfaceTilesRepeatWithoutSeams) {
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const Bytes palette = pal::level_palette(level);
        const Bytes& tex = *level_tree().find(datagen::level_file_path(level, "TEX"));
        for (const Tile t : {Tile::Road, Tile::RoadIce, Tile::Verge, Tile::VergeAlt, Tile::Ground, Tile::Rock,
                             Tile::Water0, Tile::Water3, Tile::Snow, Tile::Sand}) {
            for (const bool across : {true, false}) {
                // With across true, a picks the column and i the row, so change compares
                // neighbouring columns; otherwise it compares neighbouring rows.
                auto at = [&](int a, int i) { return across ? texel(tex, t, a, i) : texel(tex, t, i, a); };
                auto change = [&](int a, int b) {
                    long sum = 0;
                    for (int i = 0; i < 64; ++i) {
                        sum += std::abs(luma(palette, at(a, i)) - luma(palette, at(b, i)));
                    }
                    return sum;
                };
                long inside = 0;
                for (int a = 0; a < 63; ++a) {
                    inside = std::max(inside, change(a, a + 1));
                }
                // The wrap from the last column or row back to the first may exceed the largest
                // inner step by a quarter, in integer arithmetic: an inner maximum of 400 allows
                // 500.
                EXPECT_LE(change(63, 0), inside * 5 / 4) << "level " << level << " tile " << int(t) << (across ? " across" : " down");
            }
        }
    }
}

// Every tile of a level is painted (no two alike), see-through texels appear exactly where the
// plan allows them, and the loading bar's strip of the picture is plain sky.
TEST(LevelLooks, TilesAreDistinctAndHolesOnlyWherePlanned) {
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const Bytes& tex = *level_tree().find(datagen::level_file_path(level, "TEX"));
        std::vector<Bytes> tiles;
        for (int t = 0; t < int(Tile::Count); ++t) {
            Bytes tile;
            int holes = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    tile.push_back(texel(tex, Tile(t), x, y));
                    // Palette index 0 counts as see-through.
                    holes += tile.back() == 0;
                }
            }
            // A tile has holes exactly when tile_has_holes says it may.
            EXPECT_EQ(holes > 0, datagen::tile_has_holes(Tile(t))) << "level " << level << " tile " << t;
            // Even planned holes must cover less than a third of the tile, fewer than 1365 of 4096
            // texels.
            EXPECT_LT(holes, 64 * 64 / 3) << "level " << level << " tile " << t;
            for (size_t u = 0; u < tiles.size(); ++u) {
                // Each tile is compared with every earlier one, so an identical pair is found
                // whatever its order.
                EXPECT_NE(tiles[u], tile) << "level " << level << " tiles " << u << " and " << t;
            }
            tiles.push_back(tile);
        }
        const Bytes& pic = *level_tree().find(datagen::level_file_path(level, "PIC"));
        const PixelRect r = kLoadingBarBackdrop;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Every pixel of the loading-bar rectangle, read past the 846-byte header, must
                // use a colour of the sky ramp.
                ASSERT_TRUE(pal::kRampSky.contains(pic[846 + static_cast<size_t>(y) * 320 + x]))
                    << "level " << level << " at " << x << "," << y;
            }
        }
    }
}

TEST(LevelLooks, ValidatorReportsDamagedFiles) {
    datagen::DataTree broken;
    const std::string tex_path = datagen::level_file_path(2, "TEX");
    const std::string col_path = datagen::level_file_path(5, "COL");
    const std::string shd_path = datagen::level_file_path(3, "SHD");
    // Copies every level file, damaging three of them in three different ways.
    for (const auto& [path, bytes] : level_tree().files()) {
        Bytes b = bytes;
        if (path == tex_path) {
            b[static_cast<size_t>(datagen::tile_origin(Tile::Road).y) * 256 + 5] = 0;  // a hole in the road
        } else if (path == col_path) {
            // The changed byte lies in the part every palette must share from entry 0x80 up, so
            // the validator must report shared colours.
            b[8 + 3 * 0xE8] ^= 0x40;  // a font colour
        } else if (path == shd_path) {
            // Cut to 1000 bytes, so the size check fires.
            b.resize(1000);
        }
        broken.add(path, b);
    }
    test::TempDir dir;
    broken.write(dir.path() / "set");
    datagen::Problems problems;
    // The files are validated after being written to disk, the form the installer checks.
    datagen::validate_level_looks(dir.path() / "set", problems);
    std::string all;
    for (const std::string& p : problems.list) {
        all += p + "\n";
    }
    EXPECT_NE(all.find("CARIB.TEX: tile 0 has 1 see-through"), std::string::npos) << all;
    EXPECT_NE(all.find("ICELAND.COL: shared colours"), std::string::npos) << all;
    EXPECT_NE(all.find("BRAZIL.SHD: 1000 bytes"), std::string::npos) << all;
    // Exactly three problems: one per damaged file and none from the untouched levels.
    EXPECT_EQ(problems.list.size(), 3u) << all;
}

// ZV_PREVIEW_DIR=dir writes level_<DIR>.png per level: the texture pages, the same pages blurred
// about as far as the farthest texture level, and the loading picture.
TEST(LevelLooks, Preview) {
    // Skipped unless the variable names an output directory, so normal runs write nothing.
    const char* out = std::getenv("ZV_PREVIEW_DIR");
    if (out == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write PNG previews";
    }
    std::filesystem::create_directories(out);
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const Bytes palette = pal::level_palette(level);
        const datagen::NearestColour nearest(palette);
        const Bytes& tex = *level_tree().find(datagen::level_file_path(level, "TEX"));
        const Bytes& pic = *level_tree().find(datagen::level_file_path(level, "PIC"));
        // Two pages side by side on top, their blurred copy below, and the 320 x 200 loading
        // picture at the bottom left; the rest stays index 0.
        const int w = 512, h = 256 * 2 + 200;
        std::vector<uint8_t> img(static_cast<size_t>(w) * h, 0);
        for (int page = 0; page < 2; ++page) {
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    img[static_cast<size_t>(y) * w + page * 256 + x] = tex[static_cast<size_t>(page) * 65536 + y * 256 + x];
                    // A 4 x 4 box inside the texel's own tile.
                    int sum[3] = {0, 0, 0};
                    for (int j = 0; j < 4; ++j) {
                        for (int i = 0; i < 4; ++i) {
                            // Clamps to the last column of the texel's own tile so the box never
                            // borrows colour from a neighbour: x = 62 samples columns 62, 63, 63
                            // and 63.
                            const int sx = std::min(x - x % 64 + 63, x + i);
                            const int sy = std::min(y - y % 64 + 63, y + j);
                            const uint8_t c = tex[static_cast<size_t>(page) * 65536 + sy * 256 + sx];
                            for (int k = 0; k < 3; ++k) {
                                sum[k] += palette[3 * c + k];
                            }
                        }
                    }
                    // The 16 samples' average colour, mapped back to the nearest palette entry.
                    img[static_cast<size_t>(256 + y) * w + page * 256 + x] = nearest.find(
                        {static_cast<uint8_t>(sum[0] / 16), static_cast<uint8_t>(sum[1] / 16), static_cast<uint8_t>(sum[2] / 16)});
                }
            }
        }
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                img[static_cast<size_t>(512 + y) * w + x] = pic[846 + static_cast<size_t>(y) * 320 + x];
            }
        }
        const std::string name = std::string("level_") + kTrackTable[static_cast<size_t>(level)].level_dir;
        const std::filesystem::path ppm = std::filesystem::path(out) / (name + ".ppm");
        {
            std::ofstream f(ppm, std::ios::binary);
            // Binary PPM header: width, height, then 255 as the largest channel value.
            f << "P6\n" << w << " " << h << "\n255\n";
            for (size_t i = 0; i < img.size(); ++i) {
                const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
                // Index 0 outside the loading-picture area is drawn as a grey checker of 4 x 4
                // squares; inside the picture it keeps palette entry 0.
                if (img[i] == 0 && !(y >= 512 && x < 320)) {
                    const char g = ((x / 4 + y / 4) & 1) ? 40 : 64;  // see-through shown as a checker
                    f << g << g << char(g + 10);
                } else {
                    f.write(reinterpret_cast<const char*>(&palette[3 * img[i]]), 3);
                }
            }
        }
        const std::string png = (std::filesystem::path(out) / (name + ".png")).string();
        // ImageMagick writes the PNG at double size; the PPM is removed afterwards.
        const std::string cmd = "/usr/bin/convert '" + ppm.string() + "' -scale 200% '" + png + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::filesystem::remove(ppm);
    }
}

}  // namespace
}  // namespace zv
