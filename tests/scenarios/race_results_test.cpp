// A whole race under the harness: car 0 driven by the computer finishes its three laps, the
// results pages show, N answers "PLAY TRACK AGAIN?" and the menus come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_facts.h"
#include "platform/crc32.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

uint32_t level_palette_crc(const std::filesystem::path& data, int track) {
    const std::string dir = kTrackTable[static_cast<size_t>(track)].level_dir;
    const std::string bytes = test::read_file_bytes(data / "LEVELS" / dir / (dir + ".COL"));
    return bytes.size() < 776 ? 0 : crc32_of(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, 768);
}

TEST(RaceResults, AnAutodrivenRaceEndsOnItsResultsAndTheMenusComeBack) {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE
    k.tap("RETURN");                            // the car
    k.tap("DOWN").tap("RETURN");                // GOLD RUSH
    // The question shows about tick 6100; N comes well after it, as a car crushed by the press,
    // lost or restarted on the way may take a few seconds longer.
    k.tap_at(6400, "N").end(6750);
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    test::ScenarioSession session;
    const test::ScenarioRun run = session.run(test::generated_data_dir(), k.text(), std::chrono::seconds(300));
    unsetenv("ZV_HARNESS_AUTODRIVE");
    ASSERT_EQ(run.status, 0) << run.err;
    const uint32_t race_palette = level_palette_crc(run.work_dir, 1);
    long last_race_tick = -1;
    for (const test::TraceFrame& f : run.frames) {
        if (f.palette_crc == race_palette) {
            last_race_tick = f.tick;
        }
    }
    EXPECT_GT(last_race_tick, 6400) << "the race runs until N answers its question";
    EXPECT_LT(last_race_tick, 6650) << "then it ends";
    ASSERT_FALSE(run.frames.empty());
    EXPECT_NE(run.frames.back().palette_crc, race_palette) << "the menus are back";
    EXPECT_EQ(run.frames.back().cars, 0);
}

}  // namespace
}  // namespace zv
