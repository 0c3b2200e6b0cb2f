// The generated tracks drawn by the game's renderer: from above the road and from the fixed
// spectator cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datagen/tracks/track_build.h"
#include "datagen/tracks/track_check.h"
#include "datagen/track_render.h"
#include "game_facts.h"

namespace zv {
namespace {

namespace tr = datagen::track;
using datagen::Tile;

constexpr double kTenthsPerRadian = 1800.0 / 3.14159265358979323846;

struct Built {
    tr::LevelFiles files;
    tr::CheckedTrack checked;
};

Built build(int track) {
    Built b;
    b.files = tr::write_level_files(tr::build_level(tr::track_designs().at(static_cast<size_t>(track))));
    std::vector<std::string> problems;
    tr::check_level("view", {&b.files.plc, &b.files.msh, &b.files.pos, &b.files.tri, &b.files.srf}, problems,
                    &b.checked);
    return b;
}

// A camera `up` units above the piece of a section, `back` units behind it, looking along the road
// with the given pitch.
test::TrackCamera over_section(const tr::CheckedTrack& t, size_t section, double up, double back, double pitch) {
    const auto& p = t.objects.at(static_cast<size_t>(t.sections.at(section)[0]));
    const auto& q = t.objects.at(static_cast<size_t>(t.sections.at((section + 2) % t.sections.size())[0]));
    const double dx = q.x - p.x, dz = q.z - p.z;
    const double len = std::max(1.0, std::hypot(dx, dz));
    test::TrackCamera c;
    c.x = p.x + tr::kWorldOrigin - dx / len * back;
    c.z = p.z + tr::kWorldOrigin - dz / len * back;
    c.y = p.y + up;
    c.pitch = pitch;
    c.heading = std::atan2(dx, dz) * kTenthsPerRadian;
    return c;
}

double share_of(const test::TrackPicture& p, std::initializer_list<Tile> tiles) {
    size_t n = 0;
    for (uint8_t c : p.pixels) {
        for (Tile t : tiles) {
            n += c == static_cast<int>(t) + 1 ? 1 : 0;
        }
    }
    return static_cast<double>(n) / static_cast<double>(p.pixels.size());
}

// Faces wound the wrong way for the renderer vanish: the road seen from above the start, and the
// circuit seen from each fixed camera, must cover a good part of the picture.
TEST(TrackViews, RoadFacesTheCamerasThatLookAtIt) {
    for (int track = 0; track < kTrackCount; ++track) {
        const Built b = build(track);
        const test::TrackWorld world(track, b.files, true);
        const test::TrackPicture top = world.draw(over_section(b.checked, 0, 450, 0, 900), 320, 200);
        EXPECT_GT(share_of(top, {Tile::Road, Tile::RoadEdge, Tile::StartLine, Tile::RoadIce}), 0.35)
            << kTrackTable[static_cast<size_t>(track)].level_dir << " from above the start";
        const test::TrackPicture chase = world.draw(over_section(b.checked, 20, 300, 250, 350), 320, 200);
        EXPECT_GT(share_of(chase, {Tile::Road, Tile::RoadEdge, Tile::StartLine, Tile::RoadIce}), 0.15)
            << kTrackTable[static_cast<size_t>(track)].level_dir << " behind section 20";
        for (int cam = 0; cam < 3; ++cam) {
            const test::TrackPicture view = world.draw(test::fixed_camera_view(track, cam), 320, 200);
            EXPECT_GT(share_of(view, {Tile::Road, Tile::RoadEdge, Tile::StartLine, Tile::RoadIce}), 0.04)
                << kTrackTable[static_cast<size_t>(track)].level_dir << " fixed camera " << cam;
            EXPECT_LT(std::count(view.pixels.begin(), view.pixels.end(), world.sky()), view.pixels.size() / 2)
                << kTrackTable[static_cast<size_t>(track)].level_dir << " fixed camera " << cam;
        }
    }
}

// Pictures for a person to look at: per track the three fixed cameras, a view from high above
// the start, one from behind a car on the road, one from above a fork and three low along the road.
TEST(TrackViews, PreviewCameras) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the camera views";
    }
    std::filesystem::create_directories(dir);
    constexpr int kW = 640, kH = 480;
    for (int track = 0; track < kTrackCount; ++track) {
        const Built b = build(track);
        const test::TrackWorld world(track, b.files);
        std::vector<test::TrackCamera> cams;
        for (int cam = 0; cam < 3; ++cam) {
            cams.push_back(test::fixed_camera_view(track, cam));
        }
        cams.push_back(over_section(b.checked, 0, 1400, 0, 900));
        cams.push_back(over_section(b.checked, 20, 600, 100, 820));
        size_t fork_section = 1;
        for (const auto& o : b.checked.objects) {
            if (o.kind == tr::kKindFork) {
                fork_section = static_cast<size_t>(o.section);
                break;
            }
        }
        cams.push_back(over_section(b.checked, fork_section + 2, 700, 900, 450));
        // Low along the road: into the first zone with a feature (tunnel, jump, barriers, water),
        // half way round and three quarters round.
        size_t feature = b.checked.sections.size() / 3;
        for (int pass = 0; pass < 2; ++pass) {
            for (const tr::Zone& z : tr::track_designs()[static_cast<size_t>(track)].zones) {
                if (pass == 0 ? (z.tunnel || z.jump != 0)
                              : (z.barriers != 0 || z.left != tr::Beyond::Ground || z.right != tr::Beyond::Ground)) {
                    feature = static_cast<size_t>(std::max(0, z.from - 2));
                    pass = 2;
                    break;
                }
            }
        }
        cams.push_back(over_section(b.checked, feature, 160, 300, 150));
        cams.push_back(over_section(b.checked, b.checked.sections.size() / 2, 160, 300, 150));
        cams.push_back(over_section(b.checked, b.checked.sections.size() * 3 / 4, 160, 300, 150));
        test::TrackPicture sheet{kW * 3, kH * 3, std::vector<uint8_t>(size_t{kW} * 3 * kH * 3, 0)};
        const std::string name = kTrackTable[static_cast<size_t>(track)].level_dir;
        for (size_t i = 0; i < cams.size(); ++i) {
            const test::TrackPicture p = world.draw(cams[i], kW, kH);
            for (int y = 0; y < kH; ++y) {
                std::copy_n(&p.pixels[static_cast<size_t>(y) * kW], kW,
                            &sheet.pixels[(i / 3 * kH + static_cast<size_t>(y)) * kW * 3 + i % 3 * kW]);
            }
            test::save_track_png(p, world.palette(), std::string(dir) + "/view_" + name + "_" + std::to_string(i) + ".png");
        }
        test::save_track_png(sheet, world.palette(), std::string(dir) + "/views_" + name + ".png");
    }
}

}  // namespace
}  // namespace zv
