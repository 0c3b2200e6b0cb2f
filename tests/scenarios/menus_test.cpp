#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::frame_at;
using test::FrameImage;
using test::le32_of_file;

// Pixels of rows y0..y1 whose colour lies in [first, last].
int count_colours(const FrameImage& f, int y0, int y1, int first, int last) {
    int n = 0;
    for (int y = y0; y <= y1 && y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            n += f.at(x, y) >= first && f.at(x, y) <= last ? 1 : 0;
        }
    }
    return n;
}

// Colour ramps of the menu fonts: red for labels, gold for the highlighted label, white for the
// mini font.
constexpr int kRedFirst = 0xC8;
constexpr int kRedLast = 0xCF;
constexpr int kGoldFirst = 0xF6;
constexpr int kGoldLast = 0xFC;
constexpr int kWhiteFirst = 0xE8;
constexpr int kWhiteLast = 0xEF;
// The main menu's five label rows.
constexpr int kMainRows[] = {76, 95, 114, 133, 152};

std::string scenario(const char* name) {
    return test::read_file_bytes(std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scenarios" / name);
}

class Menus : public ::testing::Test {
protected:
    test::ScenarioSession session_;
};

TEST_F(Menus, TheIntroPlaysUntilAKeyAndTheMainMenuFollows) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), scenario("main_menu.scn"));
    ASSERT_EQ(run.status, 0) << run.err;
    const FrameImage film = frame_at(run, 100);
    ASSERT_EQ(film.width, 320);
    std::set<uint8_t> film_colours;
    for (int y = 0; y < film.height; ++y) {
        for (int x = 0; x < film.width; ++x) {
            film_colours.insert(film.at(x, y));
        }
    }
    EXPECT_GT(film_colours.size(), 16u) << "a film picture, not a plain screen";
    const FrameImage menu = frame_at(run, 220);
    ASSERT_EQ(menu.width, 320);
    ASSERT_EQ(menu.height, 200);
    EXPECT_GT(count_colours(menu, kMainRows[0], kMainRows[0] + 14, kGoldFirst, kGoldLast), 100)
        << "the highlighted first label";
    for (int y : {kMainRows[1], kMainRows[2], kMainRows[3], kMainRows[4]}) {
        EXPECT_GT(count_colours(menu, y, y + 14, kRedFirst, kRedLast), 100) << "label row " << y;
    }
    EXPECT_EQ(count_colours(menu, 172, 199, kRedFirst, kRedLast), 0) << "five items, no more";
}

TEST_F(Menus, IdleCreditsFollowThirtySecondsOfNothing) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), scenario("idle_credits.scn"));
    ASSERT_EQ(run.status, 0) << run.err;
    const FrameImage menu = frame_at(run, 100);
    const FrameImage credits = frame_at(run, 1180);
    EXPECT_GT(count_colours(menu, kMainRows[2], kMainRows[2] + 14, kRedFirst, kRedLast), 100);
    EXPECT_EQ(count_colours(credits, 76, 170, kRedFirst, kRedLast), 0) << "the menu items are gone";
    EXPECT_GT(count_colours(credits, 191, 199, kWhiteFirst, kWhiteLast), 20) << "\"PRESS ANY KEY\"";
}

// Left alone, the intro film hands over to the credits: from the end of its pictures, through the
// fade-in, to the credits pages, no frame shows the main menu's items.
TEST_F(Menus, TheIntroEndsOnTheCreditsWithoutTheMainMenu) {
    test::KeyScript k;
    for (long tick = 1270; tick <= 1360; tick += 3) {
        k.image(tick);
    }
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), k.end(1365).text());
    ASSERT_EQ(run.status, 0) << run.err;
    for (long tick = 1270; tick <= 1360; tick += 3) {
        const FrameImage f = frame_at(run, tick);
        ASSERT_EQ(f.width, 320) << tick;
        // The labels fill hundreds of pixels; the film's kerbs share a few of their red colours.
        EXPECT_LT(count_colours(f, kMainRows[0], kMainRows[4] + 14, kRedFirst, kRedLast), 100) << "tick " << tick;
        EXPECT_EQ(count_colours(f, kMainRows[0], kMainRows[4] + 14, kGoldFirst, kGoldLast), 0) << "tick " << tick;
    }
    // The fade has ended on the credits' first page.
    EXPECT_GT(count_colours(frame_at(run, 1360), 191, 199, kWhiteFirst, kWhiteLast), 20) << "\"PRESS ANY KEY\"";
}

// With two players the car choice asks each by a white caption at the foot of the screen, on a
// darkened band: nothing brightly coloured of the stage behind it runs through the letters.
TEST_F(Menus, TheTwoPlayerCarCaptionStandsOnAPlainBand) {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("DOWN").tap("RETURN");                // MULTI PLAYER
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SPLITSCREEN -> SINGLE RACE
    const long player1 = k.tick() + 30;
    k.image(player1).at(player1 + 10).tap("RETURN");
    const long player2 = k.tick() + 30;
    k.image(player2);
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), k.end(player2 + 5).text());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const long tick : {player1, player2}) {
        const FrameImage f = frame_at(run, tick);
        ASSERT_EQ(f.height, 200) << tick;
        EXPECT_GT(count_colours(f, 188, 199, kWhiteFirst, kWhiteLast), 100) << "the caption, tick " << tick;
        int coloured = 0;
        for (int y = 188; y < 200; ++y) {
            for (int x = 0; x < f.width; ++x) {
                // Palette entries of the image: blue, green, red, 0.
                const size_t at = 54 + 4 * static_cast<size_t>(f.at(x, y));
                const int b = static_cast<uint8_t>(f.bytes[at]), g = static_cast<uint8_t>(f.bytes[at + 1]),
                          r = static_cast<uint8_t>(f.bytes[at + 2]);
                coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60 ? 1 : 0;
            }
        }
        EXPECT_EQ(coloured, 0) << "strongly coloured pixels under the caption, tick " << tick;
    }
}

// The changed option reaches the settings file when the player quits, and the quit goes through
// the normal shutdown: one shutdown line, no harness summary.
TEST_F(Menus, AnOptionChangedInTheMenusIsSavedOnQuit) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), scenario("gfx_resolution_quit.scn"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("ticks"), std::string::npos) << run.out;
    EXPECT_EQ(le32_of_file(run.work_dir / "zen_win.btz", 0x10B), 1) << "RESOLUTION 640X480";
    EXPECT_EQ(le32_of_file(run.work_dir / "zen_win.btz", 0x000), 31);
    const std::string log = test::read_file_bytes(run.work_dir / "Default.fil");
    const std::string line = "Zentravo has been shutdown normaly. Average framerate:0\n";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "exactly one shutdown line";
    ASSERT_FALSE(run.frames.empty());
    EXPECT_LT(run.frames.back().tick, 200) << "the quit countdown is short";
}

// Alt+Return toggles full screen; its Return must not also answer the quit question on OUI.
TEST_F(Menus, AltReturnDoesNotAnswerTheQuitQuestion) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), scenario("alt_return_on_quit.scn"));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.frames.empty());
    EXPECT_GE(run.frames.back().tick, 160) << "the game quit before the plain Return";
    const std::string log = test::read_file_bytes(run.work_dir / "Default.fil");
    EXPECT_NE(log.find("has been shutdown normaly"), std::string::npos) << "the plain Return on OUI quits";
}

// Starting a race commits the menu's choices to the settings file that loading stage 1 reads,
// and leaves the menus without quitting.
TEST_F(Menus, ASingleRaceIsSetUpForLoading) {
    const test::ScenarioRun run = session_.run(test::generated_data_dir(), scenario("single_race.scn"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::filesystem::path settings = run.work_dir / "zen_win.btz";
    EXPECT_EQ(le32_of_file(settings, 0x004), 0) << "split screen";
    EXPECT_EQ(le32_of_file(settings, 0x008), 1) << "race mode SINGLE RACE";
    EXPECT_EQ(le32_of_file(settings, 0x0F3), 1) << "track GOLD RUSH";
    EXPECT_EQ(le32_of_file(settings, 0x153), 6) << "car count";
    EXPECT_EQ(le32_of_file(settings, 0x593), 5) << "language";
    EXPECT_EQ(test::read_file_bytes(run.work_dir / "Default.fil").find("shutdown"), std::string::npos);
}

}  // namespace
}  // namespace zv
