/*
 * Each scenario script named in the build-time list is run twice through one ScenarioSession. Both
 * runs must reach their declared end, agree frame by frame in the trace, and produce
 * byte-identical frame images. When the trace shows a race, its race columns must also match a
 * committed .race file, or rewrite that file when ZV_UPDATE_REPLAYS is set. The ReplayChecks tests
 * try the support helpers the replays rely on (script reading, run completeness, trace differences
 * and race columns) on hand-written scripts, traces and runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Every tests/scenarios/*.scn, listed when the build is configured.
const std::vector<std::string> kScenarioNames = {
#include "scenario_names.inc"
};

std::filesystem::path scenario_dir() { return std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scenarios"; }

// ZV_UPDATE_REPLAYS=1 writes the expected race columns instead of comparing them.
bool updating_expectations() {
    const char* value = std::getenv("ZV_UPDATE_REPLAYS");
    // Only the exact text "1" turns updating on; "0", "true" or an empty value all leave the test
    // comparing.
    return value != nullptr && std::string(value) == "1";
}

// Lists only the .bmp file names in a run's output directory. The list is sorted because
// directory_iterator gives no fixed order, and two runs' lists are compared with ==.
std::vector<std::string> images_of(const test::ScenarioRun& run) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run.output_dir)) {
        if (entry.path().extension() == ".bmp") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The test parameter is a scenario name without its .scn extension.
class Replay : public ::testing::TestWithParam<std::string> {};

// A scenario runs twice to its declared end with the same trace and images; once it reaches a
// race, its race columns also match the committed <name>.race.
TEST_P(Replay, TwoRunsAgreeAndTheRaceMatchesItsExpectation) {
    const std::string name = GetParam();
    const std::string text = test::read_file_bytes(scenario_dir() / (name + ".scn"));
    const test::ScenarioScript script = test::read_scenario_script(text);
    ASSERT_TRUE(script.error.empty()) << script.error;
    // read_scenario_script reports end_tick -1 when the script has no end line, as the last
    // ScenarioEnds case shows.
    ASSERT_GE(script.end_tick, 0) << "no end line";

    test::ScenarioSession session;
    const test::ScenarioRun first = session.run(test::generated_data_dir(), text);
    // Completeness is checked for each run before any comparison, so a crash or timeout is
    // reported as such and not as a trace mismatch.
    const std::string first_reason = test::incomplete_run_reason(first, script);
    ASSERT_TRUE(first_reason.empty()) << "first run: " << first_reason;
    const test::ScenarioRun second = session.run(test::generated_data_dir(), text);
    const std::string second_reason = test::incomplete_run_reason(second, script);
    ASSERT_TRUE(second_reason.empty()) << "second run: " << second_reason;

    // Returns an empty string for equal traces; otherwise it returns text that names the first
    // differing frame, using the two labels.
    const std::string difference =
        test::first_trace_difference(first.trace, second.trace, "first run ", "second run");
    ASSERT_TRUE(difference.empty()) << "the two runs part at " << difference;
    const std::vector<std::string> images = images_of(first);
    EXPECT_EQ(images, images_of(second));
    for (const std::string& image : images) {
        // Image bytes are compared by the first run's names; the == on the name lists above
        // catches files present in only one run.
        EXPECT_EQ(test::read_file_bytes(first.output_dir / image), test::read_file_bytes(second.output_dir / image))
            << image;
    }

    const std::filesystem::path expected_file = scenario_dir() / (name + ".race");
    const bool race = test::trace_shows_race(first.frames);
    // Update mode writes only after both runs have agreed, so a scenario that does not replay the
    // same way never rewrites its expectation. It returns before comparing.
    if (updating_expectations()) {
        if (race) {
            std::ofstream(expected_file, std::ios::binary) << test::race_columns(first.frames);
        } else {
            // A scenario that no longer reaches a race loses its stale .race file.
            std::filesystem::remove(expected_file);
        }
        return;
    }
    if (!race) {
        // In compare mode, a leftover .race file for a scenario without a race is a failure, not a
        // silent pass.
        EXPECT_FALSE(std::filesystem::exists(expected_file))
            << "the trace shows no race any more, but " << expected_file << " expects one";
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expected_file))
        << "the trace shows a race: write " << expected_file << " with ZV_UPDATE_REPLAYS=1 and commit it";
    // Only the race columns are compared, so picture changes that leave the race alone do not fail
    // here.
    const std::string race_difference = test::first_trace_difference(
        test::read_file_bytes(expected_file), test::race_columns(first.frames), "expected", "this run");
    EXPECT_TRUE(race_difference.empty()) << "the race parts from " << expected_file.filename() << " at "
                                         << race_difference << "\n(a change meant to be made is written with "
                                         << "ZV_UPDATE_REPLAYS=1)";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Replay, ::testing::ValuesIn(kScenarioNames),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             for (char& c : id) {
                                 // gtest test names accept only letters, digits and underscores,
                                 // so a name like "menu-to-race.v2" becomes "menu_to_race_v2". The
                                 // cast to unsigned char keeps std::isalnum defined for bytes
                                 // above 127.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return id;
                         });

// No scenario reaches a race or dies yet, so the checks the replays lean on are tried on made-up
// traces and runs here.
TEST(ReplayChecks, ScenarioEndsAreReadAsTheHarnessReadsThem) {
    struct Case {
        const char* text;
        long end_tick;
        test::ScenarioEnd end;
        bool error;
    };
    // When there are two end lines the last one wins (100, then 200, gives 200). A commented "#
    // 100 end" is ignored. "# replay: quits" selects the quit ending even with text after it,
    // while the unknown "# replay: quit" is an error.
    const Case cases[] = {
        {"10 press A\n11 release A\n300 end\n", 300, test::ScenarioEnd::end_tick, false},
        {"100 end   # early\n200 end\n", 200, test::ScenarioEnd::end_tick, false},
        {"# 100 end\n50 end\n", 50, test::ScenarioEnd::end_tick, false},
        {"# replay: quits  (by the menus)\n5 press RETURN\n400 end\n", 400, test::ScenarioEnd::quit, false},
        {"# replay: quit\n400 end\n", 400, test::ScenarioEnd::end_tick, true},
        {"10 press A\n", -1, test::ScenarioEnd::end_tick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const test::ScenarioScript script = test::read_scenario_script(c.text);
        EXPECT_EQ(script.end_tick, c.end_tick);
        EXPECT_EQ(script.end, c.end);
        EXPECT_EQ(!script.error.empty(), c.error);
    }
}

TEST(ReplayChecks, ARunCountsOnlyWhenItReachesItsDeclaredEnd) {
    const std::string trace =
        "# zentravo-harness 1\n"
        "frame 0 tick 0 image 00000001 palette 00000002 size 320x200 race 0000000000000000 cars 0\n"
        "frame 1 tick 1 image 00000001 palette 00000002 size 320x200 race 0000000000000000 cars 0\n";
    // The normal shutdown line the "quit" cases expect to find in the Default.fil log.
    const std::string shutdown = "Zentravo has been shutdown normaly. Average framerate:0\n";
    struct Case {
        const char* what;
        std::optional<int> status;
        std::string out;
        std::string log;
        test::ScenarioEnd end;
        const char* reason;  // a part of the answer; "" for a run that counts
    };
    // Status nullopt stands for a timeout, and 134 is reported as signal 6 (128 + 6). The "N
    // images, M ticks" line must match the two traced frames and may follow other output. Each
    // reason is matched as a substring.
    const Case cases[] = {
        {"ran to the end tick", 0, "2 images, 2 ticks\n", "", test::ScenarioEnd::end_tick, ""},
        {"timed out", std::nullopt, "", "", test::ScenarioEnd::end_tick, "timed out"},
        {"killed", 134, "", "", test::ScenarioEnd::end_tick, "signal 6"},
        {"scenario error", 2, "", "", test::ScenarioEnd::end_tick, "status 2"},
        {"left early without a word", 0, "", "", test::ScenarioEnd::end_tick, "stopped at tick 1 of 2"},
        {"quit early unannounced", 0, "", shutdown, test::ScenarioEnd::end_tick, "replay: quits"},
        {"other counts", 0, "1 images, 2 ticks\n", "", test::ScenarioEnd::end_tick, "counted otherwise"},
        {"more images", 0, "12 images, 2 ticks\n", "", test::ScenarioEnd::end_tick, "counted otherwise"},
        {"after other output", 0, "banner\n2 images, 2 ticks\n", "", test::ScenarioEnd::end_tick, ""},
        {"quit as declared", 0, "", shutdown, test::ScenarioEnd::quit, ""},
        {"declared quit never came", 0, "2 images, 2 ticks\n", "", test::ScenarioEnd::quit, "went on"},
        {"declared quit died", 0, "", "", test::ScenarioEnd::quit, "0 normal shutdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh temporary work directory whose Default.fil holds that case's log
        // text.
        test::TempDir dir;
        dir.write("Default.fil", c.log);
        test::ScenarioRun run;
        run.status = c.status;
        run.out = c.out;
        run.trace = trace;
        run.frames = test::parse_trace(trace);
        run.work_dir = dir.path();
        test::ScenarioScript script;
        // The trace's last frame is tick 1, so with an end tick of 2, a run with no count line is
        // reported as "stopped at tick 1 of 2".
        script.end_tick = 2;
        script.end = c.end;
        const std::string reason = test::incomplete_run_reason(run, script);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(ReplayChecks, DifferencesNameTheirFrame) {
    const std::string a =
        "# zentravo-harness 1\n"
        "frame 0 tick 0 image 00000001 palette 00000002 size 320x200 race 0000000000000000 cars 0\n"
        "frame 1 tick 0 image 00000003 palette 00000002 size 320x200 race 3fa2000000000000 cars 1 "
        "4000000000000000 0000000000000000 c000000000000000\n";
    // other_picture changes only frame 1's image column; car_moved changes only the last bit of
    // car 0's third position column.
    std::string other_picture = a;
    other_picture.replace(other_picture.find("00000003"), 8, "0000000f");
    std::string car_moved = a;
    car_moved.replace(car_moved.find("c000000000000000"), 16, "c000000000000001");
    const std::string header_only = "# zentravo-harness 1\n";

    EXPECT_EQ(test::first_trace_difference(a, a), "");
    // rfind(prefix, 0) == 0 tests that the text starts with prefix.
    EXPECT_EQ(test::first_trace_difference(a, other_picture).rfind("frame 1 (tick 0) differs", 0), 0u);
    // When one trace stops early, the difference is placed at the first missing frame and is
    // marked "(trace ends)".
    EXPECT_EQ(test::first_trace_difference(a, header_only).rfind("frame 0 (tick 0) differs", 0), 0u);
    EXPECT_NE(test::first_trace_difference(a, header_only).find("(trace ends)"), std::string::npos);
    // Differing header lines are reported by line number, because they belong to no frame.
    EXPECT_EQ(test::first_trace_difference("# zentravo-harness 2\n", header_only).rfind("line 1 differs", 0), 0u);

    const auto frames = test::parse_trace(a);
    EXPECT_TRUE(test::trace_shows_race(frames));
    // Cut before frame 1, the trace keeps only a frame with cars 0 and an all-zero race column,
    // which does not count as a race.
    EXPECT_FALSE(test::trace_shows_race(test::parse_trace(a.substr(0, a.find("frame 1")))));
    // Pictures may change without touching the race columns; a car's position may not.
    EXPECT_EQ(test::race_columns(test::parse_trace(other_picture)), test::race_columns(frames));
    // race_columns keeps frame, tick, race and cars with each car's columns, and drops the image,
    // palette and size columns.
    EXPECT_EQ(test::race_columns(frames),
              "frame 0 tick 0 race 0000000000000000 cars 0\n"
              "frame 1 tick 0 race 3fa2000000000000 cars 1 4000000000000000 0000000000000000 c000000000000000\n");
    EXPECT_EQ(test::first_trace_difference(test::race_columns(frames), test::race_columns(test::parse_trace(car_moved)))
                  .rfind("frame 1 (tick 0) differs", 0),
              0u);
}

}  // namespace
}  // namespace zv
