/*
 * Checks the generated picture set: the file sizes the menus read, that every cut rectangle lies
 * inside its picture and overlaps no other, that each is drawn and differs from its siblings, that
 * overlay rectangles keep their fixed places and layout, and that written files pass validation
 * while damaged ones are reported. built_pictures and picture build the data tree and every canvas
 * once, on first use, through function-local statics that all tests share. all_rects gathers the
 * rectangles that the bounds, overlap and ink checks walk. With ZV_PREVIEW_DIR set, the Preview
 * test renders every picture, plus one mock race view per overlay set, to PNG files through
 * ImageMagick's convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "datagen/pictures/pictures.h"
#include "engine/data_layout.h"
#include "platform/crc32.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Canvas;

// The static is initialised only once, so the lambda builds the tree on the first call and every
// later call returns that same tree.
const datagen::DataTree& built_pictures() {
    static const datagen::DataTree tree = [] {
        datagen::DataTree t;
        datagen::build_pictures(t);
        return t;
    }();
    return tree;
}

// Draws ids 0 to kPictureCount - 1 in order, so a canvas's index equals its PictureId; id must be
// below kPictureCount because the vector is indexed directly.
const Canvas& picture(PictureId id) {
    static std::vector<Canvas> cache = [] {
        std::vector<Canvas> all;
        for (int i = 0; i < kPictureCount; ++i) {
            all.push_back(datagen::draw_picture(static_cast<PictureId>(i)));
        }
        return all;
    }();
    return cache[id];
}

// The menus read fixed byte counts from offset 846 of their pictures.
TEST(Pictures, MenuPicturesHoldTheByteCountsTheMenusRead) {
    // Each case pairs a file with the pixel bytes that follow its header; the expected file size
    // is kPictureHeaderSize plus that count.
    const struct {
        const char* path;
        size_t pixels;
    } cases[] = {
        {"quorvath/data/bilar.pic", 124806},  {"quorvath/data/trk_spr.pic", 79695},
        {"quorvath/data/kdr_logo.pic", 9861}, {"quorvath/data/car_sel.pic", 18870},
        {"quorvath/data/flaggor.pic", 38796},
    };
    for (const auto& c : cases) {
        // find gives null for a path missing from the tree; the ASSERT ends the test before that
        // null is dereferenced.
        const datagen::Bytes* file = built_pictures().find(c.path);
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(file->size(), kPictureHeaderSize + c.pixels) << c.path;
    }
    // Each plate is 186 by 61 pixels, so the plate picture holds exactly that area times
    // kCarPlateCount; each track tile takes 11385 bytes.
    EXPECT_EQ(picture_pixel_bytes(kPicCarPlates), kCarPlateCount * 186 * 61);
    EXPECT_EQ(picture_pixel_bytes(kPicTrackTiles), kTrackTileCount * 11385);
}

// Pairs a rectangle with the label that failure messages print.
struct NamedRect {
    std::string name;
    PicRect r;
};

// Every rectangle the game cuts, with the start-light stack and the sign grid taken whole.
std::vector<NamedRect> all_rects() {
    std::vector<NamedRect> out;
    for (int i = 0; i < kSystemSpriteCount; ++i) {
        out.push_back({"system " + std::to_string(i), kSystemSprites[i]});
    }
    out.push_back({"credits logo 0", kCreditsLogos[0]});
    out.push_back({"credits logo 1", kCreditsLogos[1]});
    out.push_back({"loading bar lit", kLoadingBarLit});
    out.push_back({"loading bar dim", kLoadingBarDim});
    for (int s = 0; s < kOverlaySetCount; ++s) {
        for (int i = 0; i < kOverlayRectCount; ++i) {
            PicRect r = kOverlayRects[s][i];
            // A zero width marks a slot that this overlay set does not use, so it is skipped
            // rather than failing the size checks.
            if (r.w == 0) {
                continue;
            }
            // The table holds one light; its height is multiplied so the whole stack is checked,
            // for example h 10 with three lights becomes 30.
            if (i == kOvStartLights) {
                r.h = static_cast<int16_t>(r.h * kStartLightCount);
            } else if (i == kOvSignCell) {
                // The table holds one sign cell; both sides are multiplied by kSignGridSize so the
                // full square grid is checked as one rectangle.
                r.w = static_cast<int16_t>(r.w * kSignGridSize);
                r.h = static_cast<int16_t>(r.h * kSignGridSize);
            }
            out.push_back({"overlay " + std::to_string(s) + "/" + std::to_string(i), r});
        }
    }
    for (int i = 0; i < kTrophySheetRectCount; ++i) {
        out.push_back({"trophy sheet " + std::to_string(i), kTrophySheet[i]});
    }
    for (int i = 0; i < kCarPlateCount; ++i) {
        out.push_back({"car plate " + std::to_string(i), car_plate_rect(i)});
    }
    for (int i = 0; i < kTrackTileCount; ++i) {
        out.push_back({"track tile " + std::to_string(i), track_tile_rect(i)});
    }
    return out;
}

TEST(Pictures, RectanglesLieInsideTheirPictureAndDoNotOverlap) {
    const std::vector<NamedRect> rects = all_rects();
    for (const NamedRect& a : rects) {
        // The rectangle's picture index selects the file whose width and height bound it.
        const PictureFile& pic = kPictureFiles[a.r.picture];
        // Right and bottom edges are exclusive, so x + w may equal the picture width but not
        // exceed it.
        EXPECT_TRUE(a.r.x >= 0 && a.r.y >= 0 && a.r.w > 0 && a.r.h > 0 &&
                    a.r.x + a.r.w <= pic.width && a.r.y + a.r.h <= pic.height)
            << a.name << " outside " << pic.path;
        // Sprites are packed into 256 x 256 atlas pages; larger ones could never be drawn.
        EXPECT_LE(a.r.w, 256) << a.name;
        EXPECT_LE(a.r.h, 256) << a.name;
    }
    // Sets share the start lights; any other two different rectangles must not share pixels.
    for (size_t i = 0; i < rects.size(); ++i) {
        // j starts after i, so each unordered pair is compared once and no rectangle is compared
        // with itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PicRect& a = rects[i].r;
            const PicRect& b = rects[j].r;
            // Exact duplicates are allowed because every overlay set lists the same start-light
            // rectangle.
            const bool same = a.picture == b.picture && a.x == b.x && a.y == b.y && a.w == b.w &&
                              a.h == b.h;
            // Half-open intervals: rectangles overlap only in the same picture when both their x
            // and y ranges intersect, so edges that touch, as with a.x + a.w == b.x, do not count.
            const bool overlap = a.picture == b.picture && a.x < b.x + b.w && b.x < a.x + a.w &&
                                 a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_TRUE(same || !overlap) << rects[i].name << " overlaps " << rects[j].name;
        }
    }
}

// The rectangles the display fixes, and the placements it derives from them.
TEST(Pictures, OverlayRectanglesKeepTheFixedPlaces) {
    EXPECT_EQ(kOverlayRects[0][kOvTimesPanel].w, 55);
    EXPECT_EQ(kOverlayRects[0][kOvRevDial].y, 24);
    EXPECT_EQ(kOverlayRects[0][kOvGearFrame0 + 1].x, 13);
    EXPECT_EQ(kOverlayRects[0][kOvGearFrame0 + 8].x, 104);
    EXPECT_EQ(kOverlayRects[1][kOvRevDial].h, 64);
    EXPECT_EQ(kOverlayRects[2][kOvTimesPanel].w, 161);
    for (int s = 0; s < kOverlaySetCount; ++s) {
        const auto& t = kOverlayRects[s];
        const auto& lay = kOverlayLayout[s];
        EXPECT_EQ(t[kOvStartLights].picture, kPicPanelNormal);
        EXPECT_EQ(t[kOvStartLights].x, 123);
        EXPECT_EQ(t[kOvStartLights].y, 139);
        // The sign cell doubles in width with each set: 14, 28, then 56 pixels.
        EXPECT_EQ(t[kOvSignCell].w, 14 << s);
        // The needle turns about a point inside the dial and under the cap.
        const int cx = lay[kLayNeedleX] - lay[kLayDialX];
        const int cy = lay[kLayNeedleY] - lay[kLayDialY];
        EXPECT_TRUE(cx > 0 && cx < t[kOvRevDial].w && cy > 0 && cy < t[kOvRevDial].h) << s;
        const int capx = lay[kLayNeedleX] - lay[kLayCapX];
        const int capy = lay[kLayNeedleY] - lay[kLayCapY];
        // The cap is centred on the pivot: pivot minus cap origin must equal half the cap size,
        // using integer division.
        EXPECT_EQ(capx, t[kOvDialCap].w / 2) << s;
        EXPECT_EQ(capy, t[kOvDialCap].h / 2) << s;
        // A full boost bar stays inside the gauge window.
        const int bar_base = lay[kLayBarBase] - lay[kLayGaugeY];
        // A full bar is 100 / kBoostDivisor pixels tall; with a divisor of 2 it is 50, so the base
        // must lie at least 50 rows below the gauge top.
        const double full = 100.0 / kBoostDivisor[s];
        EXPECT_LT(bar_base, t[kOvBoostGauge].h) << s;
        EXPECT_GE(bar_base - full, 0.0) << s;
        // The lamp sits directly above the gauge: its bottom edge meets the gauge's top edge.
        EXPECT_EQ(lay[kLayLampY] + t[kOvBoostLampA].h, lay[kLayGaugeY]) << s;
    }
}

// Returns on the first non-zero pixel; 0 is see-through, so a rectangle holding only zeros counts
// as empty.
bool has_ink(const Canvas& c, const PicRect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (c.at(x, y) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Crops from the cached canvas, so repeated cuts do not redraw the picture.
Canvas cut(const PicRect& r) {
    return picture(r.picture).crop(r.x, r.y, r.w, r.h);
}

// Each cut picture is drawn, and pictures that stand for different things differ.
TEST(Pictures, EveryCutPictureIsDrawnAndDistinct) {
    // Uses the widened start-light stack and the whole sign grid, so each light and each sign is
    // covered by this check.
    for (const NamedRect& n : all_rects()) {
        EXPECT_TRUE(has_ink(picture(n.r.picture), n.r)) << n.name << " is empty";
    }
    auto distinct = [](const std::vector<PicRect>& list, const char* what) {
        // Pictures told apart by their checksums: equal pixels always give equal sums.
        std::set<uint32_t> seen;
        for (const PicRect& r : list) {
            const datagen::Bytes pixels = cut(r).pixels();
            seen.insert(crc32_of(pixels.data(), pixels.size()));
        }
        EXPECT_EQ(seen.size(), list.size()) << what;
    };
    for (int s = 0; s < kOverlaySetCount; ++s) {
        std::vector<PicRect> gears, signs;
        for (int i = 0; i < kGearFrameCount; ++i) {
            gears.push_back(kOverlayRects[s][kOvGearFrame0 + i]);
        }
        const PicRect cell = kOverlayRects[s][kOvSignCell];
        // Signs are taken row by row, four cells to a row: i = 5 is column 1, row 1, at cell.x +
        // cell.w, cell.y + cell.h.
        for (int i = 0; i < kSignGridSize * kSignGridSize; ++i) {
            signs.push_back({cell.picture, static_cast<int16_t>(cell.x + (i % 4) * cell.w),
                             static_cast<int16_t>(cell.y + (i / 4) * cell.h), cell.w, cell.h});
        }
        distinct(gears, "gear frames");
        distinct(signs, "signs");
        distinct({kOverlayRects[s][kOvBoostLampA], kOverlayRects[s][kOvBoostLampB]}, "lamps");
    }
    std::vector<PicRect> plates, tiles, lights, markers, digits;
    for (int i = 0; i < kCarPlateCount; ++i) {
        plates.push_back(car_plate_rect(i));
    }
    for (int i = 0; i < kTrackTileCount; ++i) {
        tiles.push_back(track_tile_rect(i));
    }
    // Lights come from set 0 only, since the sets share the stack; each light sits l.h rows below
    // the one before.
    const PicRect l = kOverlayRects[0][kOvStartLights];
    for (int i = 0; i < kStartLightCount; ++i) {
        lights.push_back({l.picture, l.x, static_cast<int16_t>(l.y + i * l.h), l.w, l.h});
    }
    for (int i = 0; i < kPursueMarkerCount; ++i) {
        markers.push_back(kTrophySheet[kPursueMarker0 + i]);
    }
    for (int i = 0; i < kDropDigitCount; ++i) {
        digits.push_back(kTrophySheet[kDropDigit0 + i]);
    }
    distinct(plates, "car plates");
    distinct(tiles, "track tiles");
    distinct(lights, "start lights");
    distinct(markers, "pursue markers");
    distinct(digits, "drop-out digits");
    distinct({kTrophySheet[kTrophyGold], kTrophySheet[kTrophySilver],
              kTrophySheet[kTrophyBronze]},
             "trophies");
}

// The corners mask the screen's outer corner and leave its inner side see-through.
TEST(Pictures, CornersCoverTheScreenCornerOnly) {
    const Canvas& sheet = picture(kPicSystem);
    const struct {
        SystemSprite id;
        int outer_x, outer_y;
    } corners[] = {
        {kSysCornerTopLeft, 0, 0},
        {kSysCornerTopRight, kCornerSize - 1, 0},
        {kSysCornerBottomLeft, 0, kCornerSize - 1},
        {kSysCornerBottomRight, kCornerSize - 1, kCornerSize - 1},
    };
    for (const auto& c : corners) {
        const PicRect& r = kSystemSprites[c.id];
        // The outermost pixel of each corner must be drawn.
        EXPECT_NE(sheet.at(r.x + c.outer_x, r.y + c.outer_y), 0) << c.id;
        // The pixel diagonally opposite in the kCornerSize square must be see-through; for the
        // top-right corner the outer point (kCornerSize - 1, 0) pairs with (0, kCornerSize - 1).
        EXPECT_EQ(sheet.at(r.x + kCornerSize - 1 - c.outer_x, r.y + kCornerSize - 1 - c.outer_y), 0)
            << c.id;
    }
}

TEST(Pictures, WrittenFilesMatchTheTableAndPassValidation) {
    test::TempDir dir;
    // Files are written under dir/set so the damage steps below work on a copy inside the
    // temporary directory.
    built_pictures().write(dir.path() / "set");
    datagen::Problems problems;
    datagen::validate_pictures(dir.path() / "set", problems);
    // Each problem becomes its own failure, so all of them are reported rather than only the
    // first.
    for (const std::string& p : problems.list) {
        ADD_FAILURE() << p;
    }
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureFile& pic = kPictureFiles[i];
        const std::string bytes =
            test::read_file_bytes(dir.path() / "set" / datagen::picture_path(PictureId(i)));
        // One byte per pixel after the header: header plus width times height.
        ASSERT_EQ(bytes.size(), size_t(kPictureHeaderSize + pic.width * pic.height)) << pic.path;
        EXPECT_EQ(bytes.substr(0, 5), "ZVPIC");
        // Width is a little-endian 16-bit value in bytes 7 and 8, height in bytes 9 and 10; <<
        // binds tighter than |, so the high byte is shifted before the merge.
        EXPECT_EQ(uint8_t(bytes[7]) | uint8_t(bytes[8]) << 8, pic.width) << pic.path;
        EXPECT_EQ(uint8_t(bytes[9]) | uint8_t(bytes[10]) << 8, pic.height) << pic.path;
    }

    // A truncated picture and a colour the blend tables fade instead of drawing are reported.
    const std::filesystem::path set = dir.path() / "set";
    // Truncating to 1000 bytes makes the size disagree with the header.
    std::filesystem::resize_file(set / "pokal.pic", 1000);
    {
        // Opening for both reading and writing overwrites one byte in place without truncating;
        // the inner scope closes the stream so the byte is flushed before validation runs.
        std::fstream f(set / "h_signs.pic", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(kPictureHeaderSize + 5);
        f.put(char(0x03));
    }
    datagen::Problems broken;
    datagen::validate_pictures(set, broken);
    // Exactly two problems, reported in this order: the sign sheet first, then the trophy file.
    ASSERT_EQ(broken.list.size(), 2u);
    EXPECT_NE(broken.list[0].find("h_signs.pic"), std::string::npos);
    EXPECT_NE(broken.list[1].find("pokal.pic"), std::string::npos);
}

// An RGB image for the previews.
struct Rgb {
    // Three bytes per pixel, row-major; at returns a pointer to the first byte of (x, y), which
    // must lie inside the image.
    int w, h;
    std::vector<uint8_t> px;
    Rgb(int width, int height) : w(width), h(height), px(size_t(width) * height * 3) {}
    uint8_t* at(int x, int y) { return &px[(size_t(y) * w + x) * 3]; }
};

// Writes a binary PPM beside the target, has convert scale it by scale * 100 percent into the PNG,
// fails the test on a non-zero exit, then deletes the PPM.
void write_png(const Rgb& img, const std::filesystem::path& png, int scale) {
    const std::filesystem::path ppm = png.string() + ".ppm";
    {
        std::ofstream f(ppm, std::ios::binary);
        f << "P6\n" << img.w << " " << img.h << "\n255\n";
        f.write(reinterpret_cast<const char*>(img.px.data()), std::streamsize(img.px.size()));
    }
    const std::string cmd = "/usr/bin/convert '" + ppm.string() + "' -scale " +
                            std::to_string(scale * 100) + "% '" + png.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::filesystem::remove(ppm);
}

// Draws a cut picture the way the race display does: see-through skipped, glass blended.
void overlay(Rgb& img, const datagen::Bytes& pal, const PicRect& r, int x, int y, int dy = 0) {
    const Canvas& src = picture(r.picture);
    for (int j = 0; j < r.h; ++j) {
        for (int i = 0; i < r.w; ++i) {
            const uint8_t v = src.at(r.x + i, r.y + dy + j);
            const int px = x + i, py = y + j;
            // Index 0 is see-through, and pixels falling outside the image are clipped.
            if (v == 0 || px < 0 || py < 0 || px >= img.w || py >= img.h) {
                continue;
            }
            // Indices whose blend row is translucent are averaged with the background per channel:
            // 200 over 100 gives 150.
            const bool glass = datagen::pal::blend_row_kind(v) == datagen::pal::RowKind::Translucent;
            for (int k = 0; k < 3; ++k) {
                img.at(px, py)[k] = glass ? uint8_t((img.at(px, py)[k] + pal[v * 3 + k]) / 2)
                                          : pal[v * 3 + k];
            }
        }
    }
}

// One view of each overlay set over a plain scene, to see the pieces fit together.
void preview_overlay(const std::filesystem::path& out, const datagen::Bytes& pal, int set) {
    // The set index picks the screen size: 320x200, 640x480 or 800x600.
    const int sizes[3][2] = {{320, 200}, {640, 480}, {800, 600}};
    Rgb img(sizes[set][0], sizes[set][1]);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            // The upper half runs from index 0x60 + 31 at the top row down to 0x60 at the middle;
            // the lower half rises from 0x50, reaching 0x50 + 14 on the last row of a 200-row
            // image.
            const int v = y < img.h / 2 ? 0x60 + 31 * (img.h / 2 - y) / (img.h / 2)
                                        : 0x50 + 15 * (y - img.h / 2) / (img.h / 2);
            std::copy(&pal[v * 3], &pal[v * 3 + 3], img.at(x, y));
        }
    }
    const auto& t = kOverlayRects[set];
    const auto& L = kOverlayLayout[set];
    // Right- and bottom-anchored pieces add their layout values to these far edges.
    const int left = 0, top = 0, right = img.w, bottom = img.h;
    overlay(img, pal, t[kOvTimesPanel], left + 7, top + 7);
    overlay(img, pal, t[kOvLapPanel], left + 7, top + L[kLayLapPanelY]);
    overlay(img, pal, t[kOvPositionPanel], left + L[kLayPositionX], bottom + L[kLayPositionY]);
    overlay(img, pal, t[kOvRevDial], right + L[kLayDialX], bottom + L[kLayDialY]);
    // Needle at 60 % revs.
    const double a = 60 * 2.7 * 3.14159265 / 180;
    const double cx = right + L[kLayNeedleX], cy = bottom + L[kLayNeedleY];
    // The tip lies one needle length from the pivot, a quarter turn past a; the two base points
    // lie half a width to either side along a.
    const double tx = cx + L[kLayNeedleLength] * std::cos(a + 1.5707963),
                 ty = cy + L[kLayNeedleLength] * std::sin(a + 1.5707963);
    const double bx = L[kLayNeedleHalfWidth] * std::cos(a), by = L[kLayNeedleHalfWidth] * std::sin(a);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const double p[3][2] = {{tx, ty}, {cx + bx, cy + by}, {cx - bx, cy - by}};
            double s[3];
            for (int k = 0; k < 3; ++k) {
                const auto& p0 = p[k];
                const auto& p1 = p[(k + 1) % 3];
                // Cross product of each triangle edge with the pixel centre; the pixel is inside
                // when all three signs agree, whichever way the triangle winds.
                s[k] = (p1[0] - p0[0]) * (y + 0.5 - p0[1]) - (p1[1] - p0[1]) * (x + 0.5 - p0[0]);
            }
            if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) {
                std::copy(&pal[kNeedleColour * 3], &pal[kNeedleColour * 3 + 3], img.at(x, y));
            }
        }
    }
    // The cap is drawn after the needle so it covers the pivot.
    overlay(img, pal, t[kOvDialCap], right + L[kLayCapX], bottom + L[kLayCapY]);
    overlay(img, pal, t[kOvGearFrame0 + 5], right + L[kLayGearX], bottom + L[kLayGearY]);
    // The bar shows 70 % boost and is 70 / kBoostDivisor pixels tall, filled upward from the base;
    // the gauge drawn after it frames the bar.
    const int bar = int(70 / kBoostDivisor[set]);
    for (int y = bottom + L[kLayBarBase] - bar; y < bottom + L[kLayBarBase]; ++y) {
        for (int x = right + L[kLayBarLeft]; x < right + L[kLayBarRight]; ++x) {
            std::copy(&pal[kBoostBarColour * 3], &pal[kBoostBarColour * 3 + 3], img.at(x, y));
        }
    }
    overlay(img, pal, t[kOvBoostGauge], right + L[kLayGaugeX], bottom + L[kLayGaugeY]);
    overlay(img, pal, t[kOvBoostLampB], right + L[kLayLampX], bottom + L[kLayLampY]);
    overlay(img, pal, t[kOvSignCell], img.w / 2 - t[kOvSignCell].w / 2, top + L[kLaySignY]);
    overlay(img, pal, t[kOvStartLights], img.w / 2 - L[kLayStartLightWidth] / 2,
            top + L[kLayStartLightsY], 2 * t[kOvStartLights].h);
    overlay(img, pal, kTrophySheet[kPursueBarSmall], left + 8, top + 60);
    overlay(img, pal, kTrophySheet[kPursueMarker0 + 3], left + 5, top + 57 + 40);
    overlay(img, pal, kTrophySheet[kLeaderMark], left + 19, top + 60 + 40);
    overlay(img, pal, kTrophySheet[kDropDigit0 + 7], left, top + 52 + 90);
    overlay(img, pal, kTrophySheet[kTrophyGold], img.w / 2 - 32, img.h / 2 - 44);
    overlay(img, pal, kSystemSprites[kSysCornerTopLeft], 0, 0);
    overlay(img, pal, kSystemSprites[kSysCornerTopRight], img.w - kCornerSize, 0);
    overlay(img, pal, kSystemSprites[kSysCornerBottomLeft], 0, img.h - kCornerSize);
    overlay(img, pal, kSystemSprites[kSysCornerBottomRight], img.w - kCornerSize, img.h - kCornerSize);
    // The 320x200 set is scaled 2x; the larger sets stay at 1x.
    write_png(img, out / ("overlay_set" + std::to_string(set) + ".png"), set == 0 ? 2 : 1);
}

// ZV_PREVIEW_DIR=dir writes every picture as a PNG (3x, see-through shown as a dark checker) and
// one mock race view per overlay set.
TEST(Pictures, Preview) {
    const char* out = std::getenv("ZV_PREVIEW_DIR");
    if (out == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write PNG previews";
    }
    std::filesystem::create_directories(out);
    // Palette level from ZV_PREVIEW_LEVEL, or 0 when unset; atoi also gives 0 for text that is not
    // a number.
    const int level = std::getenv("ZV_PREVIEW_LEVEL") ? std::atoi(std::getenv("ZV_PREVIEW_LEVEL")) : 0;
    for (int set = 0; set < kOverlaySetCount; ++set) {
        preview_overlay(out, datagen::pal::level_palette(level), set);
    }
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureId id = PictureId(i);
        const Canvas& c = picture(id);
        // Ids from kPicCarPlates through kPicFlags, in enum order, use the menu palette; all
        // others use the level palette.
        const bool menu = id >= kPicCarPlates && id <= kPicFlags;
        const datagen::Bytes pal = menu ? datagen::pal::menu_palette()
                                        : datagen::pal::level_palette(level);
        std::string name = datagen::picture_path(id);
        // Keeps the name after the last slash; with no slash, rfind gives npos, and npos + 1 wraps
        // to 0, keeping the whole name.
        name = name.substr(name.rfind('/') + 1);
        const std::filesystem::path ppm = std::filesystem::path(out) / (name + ".ppm");
        {
            std::ofstream f(ppm, std::ios::binary);
            f << "P6\n" << c.width() << " " << c.height() << "\n255\n";
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    const uint8_t v = c.at(x, y);
                    if (v == 0) {
                        // See-through pixels become a 4x4 checker of greys 40 and 64, with blue 10
                        // higher.
                        const char g = ((x / 4 + y / 4) & 1) ? 40 : 64;
                        f << g << g << char(g + 10);
                    } else {
                        f.write(reinterpret_cast<const char*>(&pal[v * 3]), 3);
                    }
                }
            }
        }
        const std::string png = (std::filesystem::path(out) / (name + ".png")).string();
        const std::string cmd = "/usr/bin/convert '" + ppm.string() + "' -scale 300% '" + png + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::filesystem::remove(ppm);
    }
}

}  // namespace
}  // namespace zv
