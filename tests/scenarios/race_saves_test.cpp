// What a time trial leaves in the player's files when the game is closed from outside or a
// ghost cannot be written: a computer-driven run on GOLD RUSH (about 122.7 s) finishes at about
// tick 4800 and its results page asks "PLAY TRACK AGAIN?" until it is answered.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr long kResultsShown = 5200;  // the run has finished and its results page is up
constexpr size_t kGhostBytes = 302412;
const char* const kGhostFile = "GHOSTS/GOLDRUSH.GST";
// GOLD RUSH's TOTAL best times in the settings file: five 4-byte tags, then five doubles.
constexpr size_t kGoldRushTotalAt = 0x1BF + 1 * 120;

// Menus to a time trial on GOLD RUSH in the first car.
test::KeyScript time_trial() {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("DOWN").tap("RETURN");  // TIME TRIAL
    k.tap("RETURN");                                          // the car
    k.tap("DOWN").tap("RETURN");                              // GOLD RUSH
    return k;
}

test::ScenarioRun run_autodriven(test::ScenarioSession& session, const std::string& scenario,
                                 const std::function<void(const fs::path&)>& prepare) {
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    test::ScenarioRun run = session.run(test::generated_data_dir(), scenario, std::chrono::seconds(400), prepare);
    unsetenv("ZV_HARNESS_AUTODRIVE");
    return run;
}

// The time PL1 holds in GOLD RUSH's TOTAL table of the settings file; 0 when PL1 is not there.
double player_best_total(const fs::path& work) {
    const std::string file = test::read_file_bytes(work / "zen_win.btz");
    if (file.size() != 1431) {
        return -1;
    }
    for (size_t entry = 0; entry < 5; ++entry) {
        if (std::string(file.data() + kGoldRushTotalAt + 4 * entry, 4) == std::string("PL1\0", 4)) {
            double time;
            std::memcpy(&time, file.data() + kGoldRushTotalAt + 20 + 8 * entry, sizeof time);
            return time;
        }
    }
    return 0;
}

// The ghost file's time in hundredths; -1 without a ghost file of the right size.
int ghost_hundredths(const fs::path& work) {
    const std::string ghost = test::read_file_bytes(work / kGhostFile);
    if (ghost.size() != kGhostBytes) {
        return -1;
    }
    return static_cast<int16_t>(static_cast<uint8_t>(ghost[4]) | (static_cast<uint8_t>(ghost[5]) << 8));
}

// Race frames in a row: one entry per stretch of frames with cars, as [first tick, last tick].
std::vector<std::array<long, 2>> race_stretches(const test::ScenarioRun& run) {
    std::vector<std::array<long, 2>> stretches;
    bool racing = false;
    for (const test::TraceFrame& f : run.frames) {
        if (f.cars > 0 && !racing) {
            stretches.push_back({f.tick, f.tick});
        }
        if (f.cars > 0) {
            stretches.back()[1] = f.tick;
        }
        racing = f.cars > 0;
    }
    return stretches;
}

// Closing the window on the results page saves the run's records and its ghost, as leaving the
// page would have; the GHOSTS folder, removed by hand, is made again.
TEST(RaceSaves, AWindowClosedOnTheResultsPageKeepsTheRunsRecordsAndGhost) {
    test::ScenarioSession session;
    test::KeyScript k = time_trial();
    const std::string scenario = k.text() + std::to_string(kResultsShown + 200) + " close\n9000 end\n";
    const test::ScenarioRun run = run_autodriven(session, scenario, [](const fs::path& work) { fs::remove_all(work / "GHOSTS"); });
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(race_stretches(run).size(), 1u);
    EXPECT_EQ(run.frames.back().tick, kResultsShown + 200) << "closed on the results page";
    const double best = player_best_total(run.work_dir);
    ASSERT_GT(best, 100) << "the run is among the best times";
    EXPECT_EQ(ghost_hundredths(run.work_dir), static_cast<int>(best * 100.0)) << "and its ghost beside them";
    EXPECT_EQ(test::read_file_bytes(run.work_dir / "Default.fil").find("Error while saving ghostcar"), std::string::npos);
}

// PLAY TRACK AGAIN loads the race again without the menus; SIGTERM in that second race keeps
// the records the first one saved and the ghost that matches them.
TEST(RaceSaves, SigtermInARaceLoadedAgainKeepsTheFirstRunsRecordsAndGhost) {
    test::ScenarioSession session;
    test::KeyScript k = time_trial();
    k.tap_at(kResultsShown, "O");  // OUI: the race is in French
    const long in_second_race = kResultsShown + 600;
    const std::string scenario = k.text() + std::to_string(in_second_race) + " sigterm\n9000 end\n";
    const test::ScenarioRun run = run_autodriven(session, scenario, [](const fs::path& work) {
        fs::remove_all(work / "GHOSTS");
        fs::create_directory(work / "GHOSTS");
    });
    ASSERT_EQ(run.status, 0) << run.err;
    const auto stretches = race_stretches(run);
    ASSERT_EQ(stretches.size(), 2u) << "the race and the race loaded again";
    EXPECT_LT(stretches[1][0] - stretches[0][1], 10) << "loaded without the menus in between";
    EXPECT_EQ(stretches[1][1], in_second_race) << "ended during the second race";
    const double best = player_best_total(run.work_dir);
    ASSERT_GT(best, 100) << "the first run's time is still among the best times";
    EXPECT_EQ(ghost_hundredths(run.work_dir), static_cast<int>(best * 100.0));
}

// A ghost that cannot be written (a file stands where the GHOSTS folder belongs) is logged; the
// run's records are saved first and the game goes back to the menus.
TEST(RaceSaves, AGhostThatCannotBeWrittenCostsNeitherTheRecordsNorTheGame) {
    test::ScenarioSession session;
    test::KeyScript k = time_trial();
    k.tap_at(kResultsShown, "N");
    const std::string scenario = k.text() + std::to_string(kResultsShown + 500) + " end\n";
    const test::ScenarioRun run = run_autodriven(session, scenario, [](const fs::path& work) {
        fs::remove_all(work / "GHOSTS");
        std::FILE* f = std::fopen((work / "GHOSTS").c_str(), "wb");
        std::fputs("not a folder", f);
        std::fclose(f);
    });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" ticks\n"), std::string::npos) << "the run reached its end";
    EXPECT_EQ(run.frames.back().cars, 0) << "the menus are back";
    const std::string log = test::read_file_bytes(run.work_dir / "Default.fil");
    EXPECT_NE(log.find("Error while saving ghostcar!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("GHOSTS\\GOLDRUSH.GST could not be written"), std::string::npos) << log;
    EXPECT_GT(player_best_total(run.work_dir), 100) << "the records were saved";
    EXPECT_EQ(test::read_file_bytes(run.work_dir / "GHOSTS"), "not a folder");
}

}  // namespace
}  // namespace zv
