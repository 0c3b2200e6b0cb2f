/*
 * Runs the game under the scenario harness, whose script lines give a tick and a command, and
 * checks what each run reports: exit status, trace text, per-frame records, BMP images, standard
 * output and error. The tests check that "end" stops the run with a summary line, that a scenario
 * repeats its trace and image bytes exactly, that two images at one tick land in consecutive
 * frames, that a close or SIGTERM ends the run like a player quitting, and that script errors stop
 * with status 2 before any frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// One session serves every run in a test, so a test can run the same scenario twice and compare
// the results.
class HarnessRun : public ::testing::Test {
protected:
    test::ScenarioSession session_;
};

TEST_F(HarnessRun, EndTickStopsTheRunAndReportsItsCounts) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), "100 end\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind at position 0 only matches at the start, so this checks that the trace opens with its
    // header line.
    EXPECT_EQ(run.trace.rfind("# zentravo-harness 1\n", 0), 0u);
    ASSERT_FALSE(run.frames.empty());
    // The summary counts traced frames and ticks, for example "37 images, 100 ticks" if 37 frames
    // were traced.
    EXPECT_NE(run.out.find(std::to_string(run.frames.size()) + " images, 100 ticks\n"), std::string::npos)
        << run.out;
    for (size_t i = 0; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i].frame, static_cast<long>(i));
        EXPECT_LT(run.frames[i].tick, 100);
        EXPECT_EQ(run.frames[i].width, 320);
        EXPECT_EQ(run.frames[i].height, 200);
        EXPECT_EQ(run.frames[i].cars, 0);
    }
    // "end" at tick 100 stops before that tick runs, so the last traced frame is at tick 99.
    EXPECT_EQ(run.frames.back().tick, 99);
}

TEST_F(HarnessRun, SameScenarioGivesTheSameTraceAndImages) {
    const std::string scenario = "5 image\n40 press A\n41 release A\n60 image\n80 end\n";
    const test::ScenarioRun first = session_.run(test::generated_data_dir(), scenario);
    const test::ScenarioRun second = session_.run(test::generated_data_dir(), scenario);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.trace, second.trace);
    int images = 0;
    // Only .bmp files are counted, and each must match the file of the same name from the second
    // run byte for byte.
    for (const auto& entry : std::filesystem::directory_iterator(first.output_dir)) {
        if (entry.path().extension() == ".bmp") {
            ++images;
            EXPECT_EQ(test::read_file_bytes(entry.path()),
                      test::read_file_bytes(second.output_dir / entry.path().filename()));
        }
    }
    EXPECT_EQ(images, 2);
}

TEST_F(HarnessRun, TwoImagesAtOneTickAreConsecutiveFrames) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), "10 image\n10 image\n30 end\n");
    ASSERT_EQ(run.status, 0) << run.err;
    long first = -1;
    for (const test::TraceFrame& f : run.frames) {
        // The first frame at or after tick 10 holds the first image; the second image must be the
        // next frame number.
        if (f.tick >= 10) {
            first = f.frame;
            break;
        }
    }
    ASSERT_GE(first, 0);
    char a[32];
    char b[32];
    // Frame numbers are zero-padded to six digits: frame 12 gives frame_000012.bmp.
    std::snprintf(a, sizeof a, "frame_%06ld.bmp", first);
    std::snprintf(b, sizeof b, "frame_%06ld.bmp", first + 1);
    EXPECT_TRUE(std::filesystem::exists(run.output_dir / a));
    EXPECT_TRUE(std::filesystem::exists(run.output_dir / b));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(run.output_dir)) {
        count += entry.path().extension() == ".bmp" ? 1 : 0;
    }
    EXPECT_EQ(count, 2);
}

// A scenario can end its run from outside at a given tick, by the window's close button or by
// SIGTERM: the game ends as it would for a player (status 0, the settings saved), without the
// harness's closing line.
TEST_F(HarnessRun, ARunCanBeClosedFromOutsideAtATick) {
    for (const char* how : {"close", "sigterm"}) {
        SCOPED_TRACE(how);
        const test::ScenarioRun run =
            session_.run(test::generated_data_dir(), std::string("200 ") + how + "\n1000 end\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_FALSE(run.frames.empty());
        // The last frame is at tick 200, so the close stopped the run long before the scripted end
        // at 1000.
        EXPECT_EQ(run.frames.back().tick, 200);
        EXPECT_EQ(run.out.find(" ticks\n"), std::string::npos) << run.out;
        // The settings file is written in full on shutdown, 1431 bytes.
        EXPECT_EQ(test::read_file_bytes(run.work_dir / "zen_win.btz").size(), 1431u);
    }
}

TEST_F(HarnessRun, ScenarioErrorsStopWithStatusTwo) {
    struct Case {
        const char* scenario;
        const char* message;
    };
    // The expected messages are the harness's own French text; a script without "end" fails even
    // though its other commands are valid.
    const Case cases[] = {
        {"10 press A\n", "harnais : commande « end » absente :"},
        {"10 jump A\n20 end\n", "harnais : commande inconnue : 10 jump A"},
        {"10 image now\n20 end\n", "harnais : commande inconnue : 10 image now"},
        {"10 press escape\n20 end\n", "harnais : touche inconnue : escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const test::ScenarioRun run = session_.run(test::generated_data_dir(), c.scenario);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.frames.empty()) << "nothing runs after a scenario error";
    }
}

}  // namespace
}  // namespace zv
