/*
 * Builds each track design into its five level files (PLC, MSH, POS, TRI, SRF) and tests them
 * against the level checker. The built files are cached in `built_levels`, which several tests
 * share, and index i there is used as the index into `kTrackTable`, so both must keep the order of
 * `track_designs`. One test rebuilds a track to compare bytes, one probes a road crossing through
 * the surface query, and one damages a small oval in chosen bytes to see each fault reported. When
 * ZV_PREVIEW_DIR is set, `Map` paints top-down PNG maps from the checker's parsed faces and gates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datagen/generators.h"
#include "datagen/tracks/track_build.h"
#include "datagen/tracks/track_check.h"
#include "game_facts.h"
#include "support/temp_dir.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zv {
namespace {

using datagen::Bytes;
namespace tr = datagen::track;

// The checker labels its messages "fixture" and fills `*out` with the parsed track when `out` is
// given; an empty list means the level passed.
std::vector<std::string> check(const tr::LevelFiles& f, tr::CheckedTrack* out = nullptr) {
    std::vector<std::string> problems;
    tr::check_level("fixture", {&f.plc, &f.msh, &f.pos, &f.tri, &f.srf}, problems, out);
    return problems;
}

// The designs are built once, on the first call, and the vector lives for the whole run (a
// function-local static), so later tests reuse the same bytes.
const std::vector<tr::LevelFiles>& built_levels() {
    static const std::vector<tr::LevelFiles> levels = [] {
        std::vector<tr::LevelFiles> l;
        for (const tr::TrackDesign& d : tr::track_designs()) {
            l.push_back(tr::write_level_files(tr::build_level(d)));
        }
        return l;
    }();
    return levels;
}

TEST(Tracks, EveryTrackPassesTheChecker) {
    // The loop below uses i for both `built_levels` and `kTrackTable`, so the two counts must
    // agree before either is indexed.
    ASSERT_EQ(tr::track_designs().size(), static_cast<size_t>(kTrackCount));
    for (size_t i = 0; i < built_levels().size(); ++i) {
        const tr::LevelFiles& f = built_levels()[i];
        tr::CheckedTrack t;
        const std::vector<std::string> problems = check(f, &t);
        for (const std::string& p : problems) {
            ADD_FAILURE() << kTrackTable[i].level_dir << ": " << p;
        }
        // Kind 3 is counted as a fork and kind 5 as road on a second route; the same literal codes
        // appear in the summary line and in `material_colour`.
        int forks = 0, route1 = 0, start_lights = 0;
        for (const auto& o : t.objects) {
            forks += o.kind == 3;
            route1 += o.kind == 5;
            start_lights += o.kind == kStartLightKind;
        }
        // The lap length is converted to kilometres by dividing by units per metre and then by
        // 1000.
        std::printf("%-8s lap %.2f km, %zu sections, %d road pieces (%d on second routes), forks at", kTrackTable[i].level_dir,
                    t.lap_units / tr::kUnitsPerMetre / 1000, t.sections.size(), t.road_pieces - 3, route1);
        for (const auto& o : t.objects) {
            if (o.kind == 3) {
                std::printf(" %d", o.section);
            }
        }
        std::printf("; view max %d vertices %d faces %d objects; PLC %zu MSH %zu POS %zu TRI %zu SRF %zu\n",
                    t.worst_view_vertices, t.worst_view_faces, t.worst_view_objects, f.plc.size(), f.msh.size(),
                    f.pos.size(), f.tri.size(), f.srf.size());
        // Each track must have at least one fork and exactly one start-light object.
        EXPECT_GE(forks, 1);
        EXPECT_EQ(start_lights, 1) << kTrackTable[i].level_dir;
        // Lap lengths of 1.5 to 2.5 km.
        EXPECT_GT(t.lap_units, 1500 * tr::kUnitsPerMetre) << kTrackTable[i].level_dir;
        EXPECT_LT(t.lap_units, 2500 * tr::kUnitsPerMetre) << kTrackTable[i].level_dir;
    }
}

TEST(Tracks, GeneratorWritesAndValidatesTheFiles) {
    datagen::DataTree tree;
    datagen::build_tracks(tree);
    // Each track adds one file per extension, so five per track.
    EXPECT_EQ(tree.files().size(), 5u * kTrackCount);
    test::TempDir dir;
    tree.write(dir.path());
    datagen::Problems problems;
    datagen::validate_tracks(dir.path(), problems);
    // gtest builds the streamed message only when the expectation fails, so `front()` is only
    // reached when the list has an entry.
    EXPECT_TRUE(problems.list.empty()) << problems.list.front();
}

TEST(Tracks, BuildIsDeterministic) {
    // Track 3 is built again from scratch and compared with the cached copy, so two builds in one
    // process must agree byte for byte in every file.
    const tr::LevelFiles again = tr::write_level_files(tr::build_level(tr::track_designs()[3]));
    const tr::LevelFiles& first = built_levels()[3];
    EXPECT_EQ(again.plc, first.plc);
    EXPECT_EQ(again.msh, first.msh);
    EXPECT_EQ(again.pos, first.pos);
    EXPECT_EQ(again.tri, first.tri);
    EXPECT_EQ(again.srf, first.srf);
}

// Where JAPAN's road passes over itself, a probe finds the level it is held at: the road under
// the bridge (view group 3) just above that road, the bridge (group 4) just above the deck.
TEST(Tracks, SurfaceQueryPicksTheLevelOfACrossing) {
    // Index 6 is assumed to be JAPAN; the ASSERT_STREQ stops the test if the table order changes.
    const size_t japan = 6;
    ASSERT_STREQ(kTrackTable[japan].level_dir, "JAPAN");
    const tr::LevelFiles& f = built_levels()[japan];
    tr::CheckedTrack t;
    ASSERT_TRUE(check(f, &t).empty());
    // Gives the view group of a ground object that is not scenery and -1 otherwise, so only road
    // faces can match groups 3 or 4 below.
    auto road_group = [&](int32_t object) {
        const auto& o = t.objects[static_cast<size_t>(object)];
        return tr::is_ground_kind(o.kind) && o.kind != tr::kKindScenery ? o.view_group : -1;
    };
    // Height of the group-4 road face over (x, z), if any.
    auto deck_over = [&](double x, double z, double& height) {
        // Barycentric test in the x-z plane: d is twice the signed area, and u and v are the
        // weights of b and c. For a=(0,0,0), b=(10,_,0), c=(0,_,10) and point (2,3): d=100, u=0.2,
        // v=0.3, u+v=0.5, so the point is inside and the height is a+0.2(b-a)+0.3(c-a). The first
        // matching face wins.
        for (const auto& face : t.faces) {
            if (road_group(face.object) != 4 || !tr::is_ground_face(face.w)) {
                continue;
            }
            const auto &a = face.w[0], &b = face.w[1], &c = face.w[2];
            const double d = static_cast<double>((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]));
            const double u = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / d;
            const double v = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / d;
            if (u >= 0 && v >= 0 && u + v <= 1) {
                height = static_cast<double>(a[1]) + u * static_cast<double>(b[1] - a[1]) +
                         v * static_cast<double>(c[1] - a[1]);
                return true;
            }
        }
        return false;
    };
    std::vector<std::array<int64_t, 3>> probes;
    // The search stops at the first group-3 piece that has a group-4 deck over its middle.
    for (size_t i = 0; i < t.objects.size() && probes.empty(); ++i) {
        if (road_group(static_cast<int32_t>(i)) != 3) {
            continue;
        }
        // The middle of the piece: the mean of its road faces' corners.
        double x = 0, h = 0, z = 0;
        // Every corner of every ground face counts, so corners shared by two faces count twice in
        // the mean.
        int corners = 0;
        for (const auto& face : t.faces) {
            if (face.object == static_cast<int32_t>(i) && tr::is_ground_face(face.w)) {
                for (const auto& w : face.w) {
                    x += static_cast<double>(w[0]);
                    h += static_cast<double>(w[1]);
                    z += static_cast<double>(w[2]);
                    ++corners;
                }
            }
        }
        double deck = 0;
        if (corners > 0 && deck_over(x / corners, z / corners, deck)) {
            const auto px = std::llround(x / corners), pz = std::llround(z / corners);
            // Both probes share x and z; each sits 50 units above the level it should find, the
            // road below and then the deck.
            probes.push_back({px, std::llround(h / corners) + 50, pz});
            probes.push_back({px, std::llround(deck) + 50, pz});
        }
    }
    ASSERT_EQ(probes.size(), 2u) << "no piece of view group 3 lies under the bridge";
    // The probes differ by the deck's height over the road, so a gap over 150 keeps the lower
    // probe well under the deck.
    EXPECT_GT(probes[1][1] - probes[0][1], 150) << "the bridge hardly clears the road below";
    // One answer per probe, in probe order; a negative code is treated here as no answer.
    const std::vector<tr::SurfaceAnswer> found = tr::query_surface({&f.plc, &f.msh, &f.pos, &f.tri, &f.srf}, probes);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_GE(found[0].code, 0);
    ASSERT_GE(found[1].code, 0);
    EXPECT_EQ(road_group(found[0].object), 3);
    EXPECT_EQ(road_group(found[1].object), 4);
}

// A small oval with one fork, built by the same builder.
tr::TrackDesign small_oval() {
    // A six-point loop 5200 units across in x and 1800 in z, with one fork and one animated prop;
    // the checker test below expects it to give 30 sections.
    tr::TrackDesign d{0, "OVAL", 30, 360, 0, tr::kCodeVerge, 45, datagen::Tile::Verge, datagen::Tile::Ground, 200,
                      tr::kSceneryNone, {}, {}, {}, {}, 1};
    d.points = {{-2000, -900, 0}, {2000, -900, 0}, {2600, 0, 0}, {2000, 900, 0}, {-2000, 900, 0}, {-2600, 0, 0}};
    d.forks = {{5, 12, 500}};
    d.props = {{tr::kKindAnimated, 20, 600}};
    return d;
}

// Both helpers read and write little-endian 32-bit words at a byte offset; the top byte is widened
// to unsigned before the shift by 24, so bytes FF FF FF FF read back as -1.
void set_i32(Bytes& b, size_t at, int32_t v) { datagen::set_u32(b, at, static_cast<uint32_t>(v)); }
int32_t get_i32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

// A substring match ties each case only to a fragment of the checker's message, not to its full
// wording.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(Tracks, CheckerCatchesBrokenFiles) {
    const tr::LevelFiles good = tr::write_level_files(tr::build_level(small_oval()));
    tr::CheckedTrack t;
    ASSERT_TRUE(check(good, &t).empty()) << check(good).front();
    EXPECT_EQ(t.sections.size(), 30u);
    // PLC records follow a 4-byte header and take 20 bytes each, so record i starts at 4 + 20·i;
    // the cases spell out this formula.
    auto placement = [](int i) { return 4 + 20 * static_cast<size_t>(i); };

    struct Case {
        const char* what;
        void (*damage)(tr::LevelFiles&);
        const char* expected;
    };
    // Each case damages one place in a copy of the good files and names text the checker must then
    // report. The first adds 1500 to the word at byte 8 of record 20, offset 4 + 400 + 8 = 412.
    const Case cases[] = {
        {"a road piece moved off the road",
         [](tr::LevelFiles& f) { set_i32(f.plc, 4 + 20 * 20 + 8, get_i32(f.plc, 4 + 20 * 20 + 8) + 1500); }, "jumps"},
        {"a road piece loses its kind",
         [](tr::LevelFiles& f) { set_i32(f.plc, 4 + 20 * 17 + 4, 8); }, "jumps"},
        {"the join is missing", [](tr::LevelFiles& f) { set_i32(f.plc, 4 + 20 * 12 + 4, 2); }, "has no join"},
        {"a shape offset past the mesh file",
         [](tr::LevelFiles& f) { set_i32(f.plc, 4 + 20 * 3, static_cast<int32_t>(f.msh.size())); }, "shape offset"},
        {"a face names a vertex it does not have",
         [](tr::LevelFiles& f) { set_i32(f.msh, 4 * (2 + 3 * get_i32(f.msh, 0) + 1), 999); }, "names vertex"},
        {"an animation record past the file's end",
         [](tr::LevelFiles& f) {
             // .POS is walked as 32-bit words, and only the first word that is not -1 is set to
             // 100000.
             for (size_t p = 0; 4 * p < f.pos.size(); ++p) {
                 if (get_i32(f.pos, 4 * p) != -1) {
                     set_i32(f.pos, 4 * p, 100000);
                     break;
                 }
             }
         },
         ".POS entry"},
        {"a gate off the road's edge", [](tr::LevelFiles& f) { datagen::set_u16(f.tri, 4 + 500 * 2 + 23, 1); },
         "not on the road's edges"},
        {"a surface reference off its span", [](tr::LevelFiles& f) { set_i32(f.srf, f.srf.size() - 4, 25); },
         "reference"},
        {"an empty surface grid",
         [](tr::LevelFiles& f) {
             // Starting at byte 36, 100 × 100 entries of 12 bytes each (the last at 36 + 12·9999 =
             // 120024) get both 16-bit fields at bytes 8 and 10 zeroed.
             for (size_t at = 36; at < 36 + 12 * 100 * 100; at += 12) {
                 datagen::set_u16(f.srf, at + 8, 0);
                 datagen::set_u16(f.srf, at + 10, 0);
             }
         },
         "surface grid answers"},
    };
    (void)placement;
    for (const Case& c : cases) {
        // Every case starts from an undamaged copy, so only its own fault is present.
        tr::LevelFiles bad = good;
        c.damage(bad);
        const std::vector<std::string> problems = check(bad);
        EXPECT_TRUE(mentions(problems, c.expected)) << c.what << ": " << (problems.empty() ? "no problem" : problems.front());
    }
}

// ---------------------------------------------------------------------------------------------
// Top-down maps for a person to look at.

struct Map {
    int w, h;
    double x0, z0, scale;  // world units per pixel
    std::vector<uint8_t> rgb;
    Map(int width, int height, double x, double z, double s)
        : w(width), h(height), x0(x), z0(z), scale(s), rgb(static_cast<size_t>(width) * height * 3, 24) {}
    // x grows to the left seen along +z, so the map shows +x to the right and +z upward mirrored:
    // drawn as seen from below the ground, which keeps left turns on the left when driving up.
    double px(double x) const { return w - (x - x0) / scale; }
    // Row h is z0 and larger z goes up. With the maps' z0 = 16600 and 18000/1400 ≈ 12.86 units per
    // pixel, z = 25600 lands on row 700, the middle; px mirrors x the same way from column w.
    double py(double z) const { return h - (z - z0) / scale; }
    // Pixels outside the picture are dropped, so shapes may run past the edges.
    void put(int x, int y, std::array<uint8_t, 3> c) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            std::copy(c.begin(), c.end(), rgb.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 3);
        }
    }
    // The corners are projected, then every pixel centre in the bounding box is tested with three
    // edge functions. Accepting all-non-negative or all-non-positive fills either winding, and
    // pixels exactly on an edge are filled.
    void triangle(const std::array<std::array<int64_t, 3>, 3>& t, std::array<uint8_t, 3> c) {
        double xs[3], ys[3];
        for (int i = 0; i < 3; ++i) {
            xs[i] = px(static_cast<double>(t[static_cast<size_t>(i)][0]));
            ys[i] = py(static_cast<double>(t[static_cast<size_t>(i)][2]));
        }
        const int minx = static_cast<int>(std::floor(std::min({xs[0], xs[1], xs[2]})));
        const int maxx = static_cast<int>(std::ceil(std::max({xs[0], xs[1], xs[2]})));
        const int miny = static_cast<int>(std::floor(std::min({ys[0], ys[1], ys[2]})));
        const int maxy = static_cast<int>(std::ceil(std::max({ys[0], ys[1], ys[2]})));
        for (int y = miny; y <= maxy; ++y) {
            for (int x = minx; x <= maxx; ++x) {
                double s[3];
                for (int i = 0; i < 3; ++i) {
                    const int j = (i + 1) % 3;
                    s[i] = (xs[j] - xs[i]) * (y + 0.5 - ys[i]) - (ys[j] - ys[i]) * (x + 0.5 - xs[i]);
                }
                if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) {
                    put(x, y, c);
                }
            }
        }
    }
    void line(double xa, double za, double xb, double zb, std::array<uint8_t, 3> c) {
        const double ax = px(xa), ay = py(za), bx = px(xb), by = py(zb);
        // n is the longer axis span plus one, and points 0..n are truncated to pixels, so the line
        // gets at least one pixel per step along that axis.
        const int n = static_cast<int>(std::max(std::abs(bx - ax), std::abs(by - ay))) + 1;
        for (int i = 0; i <= n; ++i) {
            put(static_cast<int>(ax + (bx - ax) * i / n), static_cast<int>(ay + (by - ay) * i / n), c);
        }
    }
    // Only digits are drawn. Each glyph is a row-major 3 × 5 bitmap with each bit as a 2 × 2
    // block, so a glyph is 6 × 10 pixels with an 8-pixel advance; other characters leave a gap.
    void text(int x, int y, const std::string& s, std::array<uint8_t, 3> c) {
        // 3 x 5 digits.
        static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                          "111101111101111", "111101111001111"};
        for (char ch : s) {
            if (ch >= '0' && ch <= '9') {
                for (int k = 0; k < 15; ++k) {
                    if (kDigits[ch - '0'][k] == '1') {
                        for (int dy = 0; dy < 2; ++dy) {
                            for (int dx = 0; dx < 2; ++dx) {
                                put(x + 2 * (k % 3) + dx, y + 2 * (k / 3) + dy, c);
                            }
                        }
                    }
                }
            }
            x += 8;
        }
    }
};

// Colours by material bands: below 10 grey (purple for kind 5), 10–39 blue, 40 light green, 41–79
// dark green, 100 orange, 101 dark blue, anything else red.
std::array<uint8_t, 3> material_colour(int32_t m, int32_t kind) {
    if (m < 10) {
        return kind == 5 ? std::array<uint8_t, 3>{150, 120, 170} : std::array<uint8_t, 3>{150, 150, 150};
    }
    if (m < 40) {
        return {60, 110, 220};
    }
    if (m < 80) {
        return m == 40 ? std::array<uint8_t, 3>{80, 150, 60} : std::array<uint8_t, 3>{50, 95, 40};
    }
    if (m == 100) {
        return {230, 90, 20};
    }
    if (m == 101) {
        return {30, 60, 160};
    }
    return {220, 40, 40};
}

TEST(Tracks, PreviewMaps) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the track maps";
    }
    for (size_t i = 0; i < built_levels().size(); ++i) {
        tr::CheckedTrack t;
        check(built_levels()[i], &t);
        // 1400 × 1400 pixels cover 18000 units each way starting 9000 below 25600, so 25600 sits
        // at pixel (700, 700).
        Map map(1400, 1400, 25600 - 9000, 25600 - 9000, 18000.0 / 1400);
        for (const auto& f : t.faces) {
            const auto& o = t.objects[static_cast<size_t>(f.object)];
            // Road kinds below 10, and ground faces of kind 8, are coloured by material; kinds
            // from 100 are coloured by band (300 and up magenta, 150–299 yellow, 100–149 dark
            // green). Other kinds are not drawn, and later faces paint over earlier ones.
            if (o.kind < 10 || (o.kind == 8 && datagen::track::is_ground_face(f.w))) {
                map.triangle(f.w, material_colour(f.material, o.kind));
            } else if (o.kind >= 100) {
                map.triangle(f.w, o.kind >= 300 ? std::array<uint8_t, 3>{255, 0, 255}
                                                : (o.kind >= 150 ? std::array<uint8_t, 3>{255, 200, 0}
                                                                 : std::array<uint8_t, 3>{20, 60, 20}));
            }
        }
        // Gates are drawn after the faces so they stay on top: red when split, lilac when slotted,
        // yellow otherwise.
        for (const auto& g : t.gates) {
            const std::array<uint8_t, 3> c = g.split ? std::array<uint8_t, 3>{255, 0, 0}
                                                     : (g.slot ? std::array<uint8_t, 3>{200, 160, 255}
                                                               : std::array<uint8_t, 3>{255, 240, 80});
            map.line(static_cast<double>(g.a[0]), static_cast<double>(g.a[2]), static_cast<double>(g.b[0]),
                     static_cast<double>(g.b[2]), c);
        }
        // Every tenth section is labelled at its first object, whose x and z are shifted by 25600
        // into the map's frame.
        for (size_t k = 0; k < t.sections.size(); k += 10) {
            const auto& o = t.objects[static_cast<size_t>(t.sections[k][0])];
            map.text(static_cast<int>(map.px(o.x + 25600)) + 8, static_cast<int>(map.py(o.z + 25600)) - 4,
                     std::to_string(k), {255, 255, 255});
        }
        const std::string png = std::string(dir) + "/track_" + kTrackTable[i].level_dir + ".png";
        // stbi_write_png returns 0 on failure; rows are w·3 bytes with no padding.
        ASSERT_NE(stbi_write_png(png.c_str(), map.w, map.h, 3, map.rgb.data(), map.w * 3), 0) << png;
    }
}

}  // namespace
}  // namespace zv
