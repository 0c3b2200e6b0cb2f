// A single race driven from the main menu at each resolution, with one player and with two on
// a split screen: the race frames come at the chosen size, P pauses (the race time stands still)
// and P resumes, Escape -> QUIT -> YES goes back to the menus; both players drive their cars.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zv {
namespace {

// `rights` steps of RESOLUTION in GFX OPTIONS, then SINGLE PLAYER (or MULTI PLAYER ->
// SPLITSCREEN) -> SINGLE RACE -> the car(s) -> the track; the race starts loading near tick
// `start`.
void menus_to_race(test::KeyScript& k, int rights, int players) {
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    if (rights > 0) {
        k.tap("DOWN").tap("DOWN").tap("RETURN");  // OPTIONS
        k.tap("DOWN").tap("RETURN");              // GFX OPTIONS
        for (int i = 0; i < rights; ++i) {
            k.tap("RIGHT");
        }
        k.tap("ESCAPE").tap("ESCAPE").tap("UP").tap("UP");  // SINGLE PLAYER
    }
    if (players == 2) {
        k.tap("DOWN").tap("RETURN");  // MULTI PLAYER
    }
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE (SPLITSCREEN first for two)
    k.tap("RETURN");                            // the car
    if (players == 2) {
        k.tap("RETURN");  // player 2's car
    }
    k.tap("RETURN");  // the track
}

std::string scenario_for(int rights, int players, int* start) {
    test::KeyScript k;
    menus_to_race(k, rights, players);
    *start = static_cast<int>(k.tick());
    const long race = k.tick() + 60;
    k.image(race).tap_at(race + 20, "P").image(race + 30).tap_at(race + 40, "P");
    k.tap_at(race + 60, "ESCAPE").tap_at(race + 64, "DOWN").tap_at(race + 68, "DOWN").tap_at(race + 72, "RETURN");
    k.image(race + 74).tap_at(race + 76, "O").end(race + 110);
    return k.text();
}

// The 8-bit pixels of a traced frame's image.
std::vector<uint8_t> frame_pixels(const test::ScenarioRun& run, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.bmp", frame);
    std::ifstream in(run.output_dir / name, std::ios::binary);
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bmp.size() < 1078) {
        return {};
    }
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | static_cast<uint32_t>(bmp[at + 3]) << 24);
    };
    const int32_t width = le32(18), height = -le32(22);
    const int32_t stride = (width + 3) & ~3;
    if (width <= 0 || height <= 0 || bmp.size() < 1078 + static_cast<size_t>(stride) * height) {
        return {};
    }
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y) {
        const auto row = bmp.begin() + 1078 + static_cast<std::ptrdiff_t>(y) * stride;
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

TEST(RaceView, PauseResumeAndQuitAtEachResolution) {
    struct Case {
        int rights, players, width, height;
    };
    for (const Case c : {Case{0, 1, 320, 200}, Case{1, 1, 640, 480}, Case{2, 1, 800, 600}, Case{1, 2, 640, 480}}) {
        int start = 0;
        test::ScenarioSession session;
        const test::ScenarioRun run =
            session.run(test::generated_data_dir(), scenario_for(c.rights, c.players, &start));
        ASSERT_EQ(run.status, 0) << run.err;
        const int race = start + 60;
        const test::TraceFrame* in_race = nullptr;
        const test::TraceFrame* paused_early = nullptr;
        const test::TraceFrame* paused_late = nullptr;
        const test::TraceFrame* resumed = nullptr;
        for (const test::TraceFrame& f : run.frames) {
            if (f.tick == race) in_race = &f;
            if (f.tick == race + 25) paused_early = &f;
            if (f.tick == race + 38) paused_late = &f;
            if (f.tick == race + 55) resumed = &f;
        }
        ASSERT_TRUE(in_race && paused_early && paused_late && resumed) << c.width;
        EXPECT_EQ(in_race->width, c.width);
        EXPECT_EQ(in_race->height, c.height);
        EXPECT_GT(in_race->cars, 0);
        if (c.players == 2) {
            // The black column between the two views.
            const std::vector<uint8_t> image = frame_pixels(run, in_race->frame);
            ASSERT_EQ(image.size(), static_cast<size_t>(c.width * c.height));
            for (int y = 0; y < c.height; y += 7) {
                EXPECT_EQ(image[static_cast<size_t>(y * c.width + c.width / 2 - 1)], 0) << "row " << y;
                EXPECT_EQ(image[static_cast<size_t>(y * c.width + c.width / 2)], 0) << "row " << y;
            }
        }
        EXPECT_EQ(paused_early->race_time_bits, paused_late->race_time_bits) << "paused at " << c.width;
        EXPECT_NE(paused_late->race_time_bits, resumed->race_time_bits) << "resumed at " << c.width;
        // Back in the menus: 320 x 200 frames without cars.
        const test::TraceFrame& last = run.frames.back();
        EXPECT_EQ(last.cars, 0);
        EXPECT_EQ(last.width, 320);
    }
}

// A new display mode starts black and white: after every resolution key (keypad + and -) and view
// size key (- and =) on the start straight the race's frames keep the track's colours, with one
// player and on the split screen.
TEST(RaceView, ResolutionAndViewSizeKeysKeepTheTracksColours) {
    struct Key {
        long after;  // ticks after the race's first frame
        const char* name;
        int width;  // the frames' width from then on
    };
    const std::vector<Key> keys = {{20, "KP_PLUS", 640},   {40, "KP_PLUS", 800},   {60, "KP_PLUS", 800},
                                   {80, "MINUS", 800},     {100, "MINUS", 800},    {120, "EQUALS", 800},
                                   {140, "KP_MINUS", 640}, {160, "KP_MINUS", 320}, {180, "MINUS", 320},
                                   {200, "EQUALS", 320}};
    for (const int players : {1, 2}) {
        test::KeyScript k;
        menus_to_race(k, 0, players);
        const long race = k.tick() + 60;
        for (const Key& key : keys) {
            k.tap_at(race + key.after, key.name);
        }
        k.end(race + 230);
        test::ScenarioSession session;
        const test::ScenarioRun run = session.run(test::generated_data_dir(), k.text());
        ASSERT_EQ(run.status, 0) << run.err;
        const uint32_t track_colours = test::level_palette_crc(run.work_dir, 0);
        int race_frames = 0;
        for (const test::TraceFrame& f : run.frames) {
            if (f.tick < race || f.cars == 0) {
                continue;
            }
            ++race_frames;
            EXPECT_EQ(f.palette_crc, track_colours) << players << " player(s), tick " << f.tick - race;
            // A key has acted by the third frame after its press.
            int width = 320;
            bool settled = true;
            for (const Key& key : keys) {
                const long since = f.tick - (race + key.after);
                width = since >= 3 ? key.width : width;
                settled = settled && (since < 0 || since >= 3);
            }
            if (settled) {
                EXPECT_EQ(f.width, width) << players << " player(s), tick " << f.tick - race;
            }
        }
        EXPECT_GT(race_frames, 200) << players << " player(s)";
    }
}

// Each player's accelerate key drives their own car: player 1 the up arrow, player 2 F.
TEST(RaceView, BothPlayersDriveOnTheSplitScreen) {
    struct Case {
        const char* key;
        int moves;  // the car that moves
    };
    for (const Case c : {Case{"UP", 0}, Case{"F", 1}}) {
        test::KeyScript k;
        menus_to_race(k, 0, 2);
        const long start = k.tick();
        std::string text = k.text();
        text += std::to_string(start + 250) + " press " + c.key + "\n";
        text += std::to_string(start + 400) + " release " + c.key + "\n";
        text += std::to_string(start + 300) + " image\n";
        text += std::to_string(start + 410) + " end\n";
        test::ScenarioSession session;
        const test::ScenarioRun run = session.run(test::generated_data_dir(), text);
        ASSERT_EQ(run.status, 0) << run.err;
        const test::TraceFrame* before = nullptr;
        const test::TraceFrame* after = nullptr;
        for (const test::TraceFrame& f : run.frames) {
            if (f.tick == start + 340) before = &f;
            if (f.tick == start + 405) after = &f;
        }
        ASSERT_TRUE(before && after && before->cars >= 2 && after->cars >= 2) << c.key;
        auto coordinate = [](const test::TraceFrame& f, int car, int axis) {
            double v = 0;
            const uint64_t bits = f.positions[static_cast<size_t>(3 * car + axis)];
            std::memcpy(&v, &bits, sizeof v);
            return v;
        };
        std::array<double, 2> travelled{};
        for (int car = 0; car < 2; ++car) {
            travelled[static_cast<size_t>(car)] = std::hypot(coordinate(*after, car, 0) - coordinate(*before, car, 0),
                                                             coordinate(*after, car, 2) - coordinate(*before, car, 2));
        }
        // Both cars roll off the start line; only the one whose key is held keeps going.
        const double driven = travelled[static_cast<size_t>(c.moves)];
        const double other = travelled[static_cast<size_t>(1 - c.moves)];
        EXPECT_GT(driven, 1000) << c.key;
        EXPECT_GT(driven, 3 * other) << c.key;
    }
}

}  // namespace
}  // namespace zv
