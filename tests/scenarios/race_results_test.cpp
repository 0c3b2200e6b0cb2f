// Whole races under the harness, one per track: car 0 driven by the computer finishes its three
// laps, the computer cars finish theirs and stop, the results pages show, N answers "PLAY TRACK
// AGAIN?" and the menus come back. One track's race columns are kept as an expectation, as the
// replays keep theirs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_facts.h"
#include "support/replay.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Every car of every track has finished by then (the slowest, at about 9 000, on JAPAN).
constexpr long kAnswerTick = 9600;
constexpr long kEndTick = 10000;
// The track whose race columns are kept.
constexpr int kKeptTrack = 0;

std::filesystem::path kept_columns_file() {
    return std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scenarios" / "autodriven_race.race";
}

class RaceResults : public ::testing::TestWithParam<int> {};

TEST_P(RaceResults, AnAutodrivenRaceEndsOnItsResultsAndTheMenusComeBack) {
    const int track = GetParam();
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE
    k.tap("RETURN");                            // the car
    for (int i = 0; i < track; ++i) {
        k.tap("DOWN");
    }
    k.tap("RETURN");
    k.tap_at(kAnswerTick, "N").end(kEndTick);
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    test::ScenarioSession session;
    const test::ScenarioRun run = session.run(test::generated_data_dir(), k.text(), std::chrono::seconds(500));
    unsetenv("ZV_HARNESS_AUTODRIVE");
    ASSERT_EQ(run.status, 0) << run.err;
    // Race frames trace their cars; the menus' film may share a level's palette, so the palette
    // only tells which track the race was on.
    const test::TraceFrame* first = nullptr;
    const test::TraceFrame* last = nullptr;
    for (const test::TraceFrame& f : run.frames) {
        if (f.cars > 0) {
            first = first == nullptr ? &f : first;
            last = &f;
        }
    }
    ASSERT_TRUE(first != nullptr) << "no race frame";
    EXPECT_EQ(first->palette_crc, test::level_palette_crc(run.work_dir, track)) << "the race is on its track";
    EXPECT_GT(last->tick, kAnswerTick) << "the race runs until N answers its question";
    EXPECT_LT(last->tick, kAnswerTick + 250) << "then it ends";
    EXPECT_EQ(run.frames.back().cars, 0) << "the menus are back";

    // A computer car that has finished brakes to a stop: before the answer every one stands (a
    // racing car covers hundreds of units in the last 100 ticks, a stopped one settles in place).
    const test::TraceFrame* before = nullptr;
    const test::TraceFrame* at = nullptr;
    for (const test::TraceFrame& f : run.frames) {
        if (f.tick <= kAnswerTick - 100) {
            before = &f;
        }
        if (f.tick <= kAnswerTick) {
            at = &f;
        }
    }
    ASSERT_TRUE(before != nullptr && at != nullptr && before->cars == 6 && at->cars == 6);
    auto coordinate = [](const test::TraceFrame& f, size_t c, size_t axis) {
        return std::bit_cast<double>(f.positions[3 * c + axis]);
    };
    for (size_t c = 1; c < 6; ++c) {
        const double moved = std::hypot(coordinate(*at, c, 0) - coordinate(*before, c, 0),
                                         coordinate(*at, c, 2) - coordinate(*before, c, 2));
        EXPECT_LT(moved, 20) << "car " << c << " still drives";
    }

    if (track == kKeptTrack) {
        // One frame a second of the race columns keeps the file small; a race that parts from
        // it is seen within the second.
        std::vector<test::TraceFrame> kept;
        for (const test::TraceFrame& f : run.frames) {
            if (f.frame % 36 == 0) {
                kept.push_back(f);
            }
        }
        const std::string columns = test::race_columns(kept);
        const char* update = std::getenv("ZV_UPDATE_REPLAYS");
        if (update != nullptr && std::string(update) == "1") {
            std::ofstream(kept_columns_file(), std::ios::binary) << columns;
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(kept_columns_file()))
            << "write " << kept_columns_file() << " with ZV_UPDATE_REPLAYS=1 and commit it";
        const std::string difference =
            test::first_trace_difference(test::read_file_bytes(kept_columns_file()), columns, "expected", "this run");
        EXPECT_TRUE(difference.empty()) << "the race parts from " << kept_columns_file().filename() << " at "
                                        << difference << "\n(a change meant to be made is written with "
                                        << "ZV_UPDATE_REPLAYS=1)";
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceResults, ::testing::Range(0, kTrackCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kTrackTable[static_cast<size_t>(i.param)].level_dir);
                         });

}  // namespace
}  // namespace zv
