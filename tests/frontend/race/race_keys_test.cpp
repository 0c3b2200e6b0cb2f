// The in-race keys over a fake keyboard: once per press, the pause menu and its questions.
#include <gtest/gtest.h>

#include <set>

#include "frontend/race/race_keys.h"
#include "platform/key_codes.h"

namespace zv {
namespace {

std::set<int32_t> g_down;
int32_t g_resolution = 0;
int32_t g_shrink = 0;
int32_t g_screenshots = 0;
int32_t g_music_tracks = 0;

const RaceKeyActions kFake = {
    [](int32_t key) -> uint8_t { return g_down.count(key) != 0 ? 1 : 0; },
    [] { ++g_screenshots; },
    [](RaceWorld&, int32_t r) { g_resolution = r; },
    [](RaceWorld&, int32_t s) { g_shrink = s; },
    [] { return g_resolution; },
    [] { return g_shrink; },
    [] {},
    [](const RaceWorld&, int32_t) {},
    [] { return g_music_tracks; },
    [] {},
};

struct RaceKeys : ::testing::Test {
    RaceWorld world;
    RaceKeysState keys;
    void SetUp() override {
        g_down.clear();
        g_resolution = g_shrink = g_screenshots = g_music_tracks = 0;
        world.cars.count = 1;
        world.flags.restarts_left = 3;
        world.setup.language = kLanguageEnglishForTest;
    }
    static constexpr int32_t kLanguageEnglishForTest = 0;
    void frame() { handle_in_race_keys(world, keys, kFake); }
    void tap(int32_t key) {
        g_down = {key};
        frame();
        g_down.clear();
        frame();
    }
};

TEST_F(RaceKeys, HoldingPPausesOnce) {
    g_down = {kKeyP};
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_EQ(world.flags.paused, 1);
    g_down.clear();
    frame();
    tap(kKeyP);
    EXPECT_EQ(world.flags.paused, 0);
}

// Player 1 drives with the arrows held: the answers to the end-of-race question still act.
TEST_F(RaceKeys, AHeldKeyHoldsBackOnlyItself) {
    struct Case {
        int32_t answer;
        int32_t restart_requested;
    };
    for (const Case c : {Case{kKeyN, 2}, Case{kKeyY, 1}}) {
        world = RaceWorld{};
        world.cars.count = 1;
        world.setup.language = kLanguageEnglishForTest;
        keys = RaceKeysState{};
        keys.end_question = 1;
        g_down = {kKeyUp, kKeyRight};
        for (int i = 0; i < 5; ++i) {
            frame();
        }
        g_down.insert(c.answer);
        frame();
        EXPECT_EQ(world.flags.restart_requested, c.restart_requested) << c.answer;
        EXPECT_TRUE(keys.leave_running) << c.answer;
        EXPECT_EQ(world.flags.paused, 0) << c.answer;
    }
    // Two keys pressed together both act, one call after the other.
    keys = RaceKeysState{};
    world.flags.paused = 0;
    g_down = {kKeyTab, kKeyF12};
    frame();
    frame();
    frame();
    EXPECT_EQ(world.cameras.cameraMode, 1);
    EXPECT_EQ(g_screenshots, 1);
}

// Accelerate and steering held while pausing: the pause menu waits for their release.
TEST_F(RaceKeys, KeysHeldIntoThePauseWaitForTheirRelease) {
    g_music_tracks = 5;
    g_down = {kKeyUp, kKeyLeft};
    frame();
    frame();
    g_down.insert(kKeyP);
    frame();
    ASSERT_EQ(world.flags.paused, 1);
    g_down.erase(kKeyP);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    g_down.erase(kKeyUp);
    frame();
    frame();
    g_down.clear();
    frame();
    EXPECT_EQ(keys.pause_cursor, kPauseOnContinue);
    EXPECT_EQ(keys.music_choice, 0);
    // Pressed afresh, they act.
    tap(kKeyUp);
    EXPECT_EQ(keys.pause_cursor, kPauseOnCdTrack);
    tap(kKeyLeft);
    EXPECT_EQ(keys.music_choice, -1);
    // A key pressed in the same call as P is held into the pause as well.
    tap(kKeyP);
    ASSERT_EQ(world.flags.paused, 0);
    g_down = {kKeyP, kKeyDown};
    frame();
    frame();
    g_down.clear();
    frame();
    EXPECT_EQ(world.flags.paused, 1);
    EXPECT_EQ(keys.pause_cursor, kPauseOnContinue);
}

// On the results pages P and Escape leave the pages alone (the pause menu would cover the
// standings); Enter still turns them, and Escape still answers the end-of-race question.
TEST_F(RaceKeys, ThePauseStaysShutOverTheResultsPages) {
    world.setup.race_mode = kRaceChampionship;
    keys.results_stage = 1;
    tap(kKeyP);
    tap(kKeyEscape);
    EXPECT_EQ(world.flags.paused, 0);
    EXPECT_FALSE(keys.leave_running);
    tap(kKeyReturn);
    EXPECT_EQ(keys.results_stage, 2) << "Enter turns the page";

    world.setup.race_mode = kRaceSingle;
    keys = RaceKeysState{};
    keys.results_stage = 1;
    keys.end_question = 1;
    tap(kKeyP);
    EXPECT_EQ(world.flags.paused, 0);
    tap(kKeyEscape);
    EXPECT_TRUE(keys.leave_running) << "Escape answers PLAY TRACK AGAIN? with no";
    EXPECT_EQ(world.flags.restart_requested, 2);

    // A pause opened in the seconds after the finish closes again once the pages are due.
    keys = RaceKeysState{};
    tap(kKeyP);
    ASSERT_EQ(world.flags.paused, 1);
    keys.results_stage = 1;
    tap(kKeyP);
    EXPECT_EQ(world.flags.paused, 0);
}

TEST_F(RaceKeys, PauseCursorSkipsRestartWithoutRestartsLeft) {
    tap(kKeyP);
    tap(kKeyDown);
    EXPECT_EQ(keys.pause_cursor, kPauseOnRestart);
    tap(kKeyP);
    world.flags.restarts_left = 0;
    tap(kKeyP);
    tap(kKeyDown);
    EXPECT_EQ(keys.pause_cursor, kPauseOnQuit);
    tap(kKeyUp);
    EXPECT_EQ(keys.pause_cursor, kPauseOnContinue);
    tap(kKeyUp);
    EXPECT_EQ(keys.pause_cursor, kPauseOnCdTrack);  // wraps
}

TEST_F(RaceKeys, OnlyTheLanguagesYesKeyAnswers) {
    tap(kKeyEscape);  // pauses
    ASSERT_EQ(world.flags.paused, 1);
    tap(kKeyDown);
    tap(kKeyDown);
    tap(kKeyReturn);
    ASSERT_EQ(keys.pause_question, kQuitQuestionOpen);
    tap(kKeyJ);
    EXPECT_EQ(world.flags.race_over, 0);
    tap(kKeyY);
    EXPECT_EQ(world.flags.race_over, 1);
    EXPECT_EQ(world.flags.restart_requested, 0);
    world.setup.language = 1;  // German answers with J
    EXPECT_EQ(yes_key(1), kKeyJ);
    EXPECT_EQ(yes_key(5), kKeyO);
}

TEST_F(RaceKeys, NAndEscapeCloseTheQuestion) {
    tap(kKeyP);
    tap(kKeyDown);
    tap(kKeyReturn);
    ASSERT_EQ(keys.pause_question, kRestartQuestionOpen);
    tap(kKeyN);
    EXPECT_EQ(keys.pause_question, kNoQuestion);
    tap(kKeyReturn);
    tap(kKeyEscape);
    EXPECT_EQ(keys.pause_question, kNoQuestion);
    EXPECT_EQ(world.flags.paused, 1);
    tap(kKeyReturn);
    tap(kKeyY);  // a single race restarts at once
    EXPECT_EQ(world.flags.restart_requested, 1);
    EXPECT_EQ(world.flags.race_over, 1);
}

TEST_F(RaceKeys, ChampionshipRestartSpendsOneAndCountsDown) {
    world.setup.race_mode = kRaceChampionship;
    tap(kKeyP);
    tap(kKeyDown);
    tap(kKeyReturn);
    tap(kKeyY);
    EXPECT_EQ(world.flags.restarts_left, 2);
    EXPECT_TRUE(keys.restart_used);
    EXPECT_EQ(world.flags.race_over, 0);
    EXPECT_GE(keys.restart_countdown, 0);
    EXPECT_FALSE(restart_allowed(world, keys));
}

TEST_F(RaceKeys, ResolutionAndViewKeys) {
    g_resolution = 2;
    tap(kKeyPadPlus);
    EXPECT_EQ(g_resolution, 2);  // 800 x 600 stays
    tap(kKeyPadMinus);
    EXPECT_EQ(g_resolution, 1);
    tap(kKeyMinus);
    EXPECT_EQ(g_shrink, 1);
    world.cars.state[0].finished = 1;
    tap(kKeyMinus);
    tap(kKeyEquals);
    EXPECT_EQ(g_shrink, 1);  // the view keys rest after the finish
    tap(kKeyTab);
    EXPECT_EQ(world.cameras.cameraMode, 1);
    tap(kKeyF12);
    EXPECT_EQ(g_screenshots, 1);
}

}  // namespace
}  // namespace zv
