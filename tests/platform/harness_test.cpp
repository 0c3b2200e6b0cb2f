/*
 * Drives the test harness in-process. A scenario file of timed key presses and commands is written
 * to a temporary directory and named through ZV_HARNESS_SCRIPT, and ZV_HARNESS_OUTPUT names where
 * trace.txt and the frame images go. harness_reset_for_tests rereads these variables, so it
 * follows every setenv, and the frame test calls it again before reading the output. Time advances
 * only through harness_next_tick, at 28 units per tick. Separate tests cover the CRC routine, key
 * names and the inactive state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/harness.h"
#include "platform/input.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Runs the harness in this process on a scenario file written into a temporary directory.
class HarnessTest : public ::testing::Test {
protected:
    void start(const std::string& scenario) {
        dir_.write("scenario.scn", scenario);
        // The third argument 1 replaces any value left by an earlier test.
        setenv("ZV_HARNESS_SCRIPT", (dir_.path() / "scenario.scn").c_str(), 1);
        setenv("ZV_HARNESS_OUTPUT", dir_.path().c_str(), 1);
        harness_reset_for_tests();
        ASSERT_TRUE(harness_active());
    }
    // The harness is reset while the variables still name this test's files; they are then removed
    // so later tests start without a script.
    void TearDown() override {
        harness_reset_for_tests();
        unsetenv("ZV_HARNESS_SCRIPT");
        unsetenv("ZV_HARNESS_OUTPUT");
    }
    // Steps one tick at a time until the harness reaches tick; if it is already there, nothing
    // happens.
    void advance_to(int32_t tick) {
        while (harness_tick() < tick) {
            harness_next_tick();
        }
    }
    test::TempDir dir_;
};

TEST_F(HarnessTest, KeyEventsArriveInTickOrderWithTheirTimes) {
    // The lines are out of order on purpose: B's press and release at tick 10 come first, then
    // LEFT at 20 and A at 30. Text after # and blank lines are ignored.
    start("30 press A\n10 press B   # comment\n10 release B\n20 press LEFT\n\n# only a comment\n100 end\n");
    EXPECT_EQ(harness_time(), 0);
    KeyEvent events[8];
    EXPECT_EQ(read_key_events(events, 8), 0) << "nothing is due before the first tick";

    // Tick 10 is time 280, at 28 per tick.
    advance_to(10);
    EXPECT_EQ(harness_time(), 280);
    ASSERT_EQ(read_key_events(events, 8), 2);
    EXPECT_EQ(events[0].key, 0x30);
    EXPECT_EQ(events[0].down, 1);
    EXPECT_EQ(events[1].key, 0x30);
    EXPECT_EQ(events[1].down, 0) << "equal ticks keep the file's order";
    EXPECT_EQ(events[1].timestamp, 280);
    // sequence counts events in delivery order: B press is 1, B release 2, LEFT 3 and A 4, even
    // though A comes first in the file.
    EXPECT_EQ(events[1].sequence, 2);

    advance_to(25);
    // LEFT was due at tick 20 but is read at tick 25, so its timestamp is 700.
    ASSERT_EQ(read_key_events(events, 8), 1);
    EXPECT_EQ(events[0].key, 0xCB);
    EXPECT_EQ(events[0].timestamp, 25 * 28) << "delivered at the tick it is read";

    advance_to(30);
    ASSERT_EQ(read_key_events(events, 8), 1);
    EXPECT_EQ(events[0].key, 0x1E);
    EXPECT_EQ(events[0].sequence, 4);
}

TEST_F(HarnessTest, FrameImageAndChecksumsMatchAnIndependentReader) {
    start("0 image\n100 end\n");
    advance_to(0);
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<uint8_t>(i * 7 + i / 3);
    }
    harness_capture_palette(palette);
    // 13 x 7 picture inside a wider source: the image's rows need padding to a multiple of 4.
    std::vector<uint8_t> source(20 * 7);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<uint8_t>(i * 31 + 5);
    }
    // Source rows are 20 bytes apart, but only 13 bytes of each of the 7 rows belong to the
    // picture.
    harness_capture_frame(source.data(), 20, 13, 7);
    // The reset ends the run before trace.txt and the image are read.
    harness_reset_for_tests();

    const auto frames = test::parse_trace(test::read_file_bytes(dir_.path() / "trace.txt"));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 13);
    EXPECT_EQ(frames[0].cars, 0);

    const std::string bmp = (dir_.path() / "frame_000000.bmp").string();
    const std::string bytes = test::read_file_bytes(bmp);
    // 1078 bytes precede the pixels, and each 13-byte row is padded to 16, so the 7 rows add 112.
    ASSERT_EQ(bytes.size(), 1078u + 7 * 16);
    // An external Python script reads the BMP and prints width, height and a hex CRC of the image.
    // That CRC must match the checksum recorded in the trace, and the palette checksum must equal
    // crc32_of over the 768 palette bytes.
    const std::string command = "python3 " ZV_SOURCE_DIR "/tests/support/frame_crc.py '" + bmp + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = "";
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    ASSERT_EQ(pclose(pipe), 0);
    int width = 0;
    int height = 0;
    unsigned crc = 0;
    ASSERT_EQ(std::sscanf(line, "%d %d %x", &width, &height, &crc), 3) << line;
    EXPECT_EQ(width, 13);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(crc, frames[0].image_crc);
    EXPECT_EQ(crc32_of(palette, 768), frames[0].palette_crc);
}

// An output directory of exactly 1023 characters is used as given; one character more stops the
// run with the scenario-error status instead of writing into the directory the cut name makes.
TEST_F(HarnessTest, AnOverLongOutputDirectoryIsRefusedNotCut) {
    std::filesystem::path longest = dir_.path();
    while (longest.string().size() < 1023) {
        // room leaves one character for the separator that /= adds, and each piece is at most 200
        // characters, so the loop ends at exactly 1023.
        const size_t room = 1023 - longest.string().size() - 1;
        longest /= std::string(std::min<size_t>(room, 200), 'd');
    }
    ASSERT_EQ(longest.string().size(), 1023u);
    std::filesystem::create_directories(longest);
    dir_.write("scenario.scn", "10 end\n");
    setenv("ZV_HARNESS_SCRIPT", (dir_.path() / "scenario.scn").c_str(), 1);

    setenv("ZV_HARNESS_OUTPUT", longest.c_str(), 1);
    harness_reset_for_tests();
    ASSERT_TRUE(harness_active());
    // Exactly 1023 characters is accepted, and trace.txt is created there.
    EXPECT_TRUE(std::filesystem::exists(longest / "trace.txt"));
    harness_reset_for_tests();
    // The trace is removed so the later check shows that the over-long run wrote nothing.
    std::filesystem::remove(longest / "trace.txt");

    // Cut to 1023 characters, this would name `longest` again.
    const std::string over = longest.string() + "x";
    setenv("ZV_HARNESS_OUTPUT", over.c_str(), 1);
    // Status 2 is the scenario-error exit, checked in a child process.
    EXPECT_EXIT(
        {
            harness_reset_for_tests();
            harness_active();
        },
        ::testing::ExitedWithCode(2), "dossier de sortie trop long");
    EXPECT_FALSE(std::filesystem::exists(longest / "trace.txt"));
}

TEST(HarnessCrc, StandardCheckValue) {
    const char* text = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for the nine digits.
    EXPECT_EQ(crc32_of(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(HarnessKeys, NamesAreExactAndCaseSensitive) {
    // Names must match exactly: lower-case spellings and F11 give 0.
    EXPECT_EQ(harness_key_code("ESCAPE"), 0x01);
    EXPECT_EQ(harness_key_code("0"), 0x0B);
    EXPECT_EQ(harness_key_code("F10"), 0x44);
    EXPECT_EQ(harness_key_code("DOWN"), 0xD0);
    EXPECT_EQ(harness_key_code("LALT"), 0x38);
    EXPECT_EQ(harness_key_code("MINUS"), 0x0C);
    EXPECT_EQ(harness_key_code("EQUALS"), 0x0D);
    EXPECT_EQ(harness_key_code("KP_MINUS"), 0x4A);
    EXPECT_EQ(harness_key_code("KP_PLUS"), 0x4E);
    EXPECT_EQ(harness_key_code("KP_ENTER"), 0x9C);
    EXPECT_EQ(harness_key_code("F12"), 0x58);
    EXPECT_EQ(harness_key_code("kp_plus"), 0);
    EXPECT_EQ(harness_key_code("escape"), 0);
    EXPECT_EQ(harness_key_code("F11"), 0);
}

TEST(HarnessInactive, EmptyScriptVariableLeavesItOff) {
    // An empty script variable, not just an unset one, keeps the harness inactive. The final reset
    // runs after unsetenv so the next test starts without a script.
    setenv("ZV_HARNESS_SCRIPT", "", 1);
    harness_reset_for_tests();
    EXPECT_FALSE(harness_active());
    unsetenv("ZV_HARNESS_SCRIPT");
    harness_reset_for_tests();
}

}  // namespace
}  // namespace zv
