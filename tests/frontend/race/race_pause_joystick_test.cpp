/*
 * Drives the pause menu and the failure page with a fake joystick slot, one call per frame, and
 * checks where the cursor, music choice, questions and restart flags end up. A StickDirections
 * value carries the stick's last direction from call to call, so a held stick acts once until it
 * comes back towards the centre. The RaceKeyActions built here fill in the view shrink, music and
 * frame-clearing callbacks, and g_music_plays counts each music start.
 */
#include "frontend/race/race_pause_joystick.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv {
namespace {

int32_t g_music_plays = 0;

RaceKeyActions actions() {
    RaceKeyActions a{};
    a.view_shrink = [] { return 0; };
    a.music_tracks = [] { return 3; };
    a.stop_music = [] {};
    a.play_music_choice = [](const RaceWorld&, int32_t) { ++g_music_plays; };
    a.clear_frame = [] {};
    return a;
}

TEST(PauseJoystick, AHeldStickMovesTheCursorOnceUntilItComesBackToTheCentre) {
    auto w = std::make_unique<RaceWorld>();
    w->flags.paused = 1;
    RaceKeysState keys;
    StickDirections stick;
    const RaceKeyActions a = actions();
    // -100 held for three calls moves once; -30 and -20 let the stick settle back, so -60 moves a
    // second time.
    for (int32_t y : {-100, -100, -100, -30, -20, -60}) {
        pause_menu_joystick(*w, keys, a, stick, JoystickSlot{0, y, {0, 0}});
    }
    EXPECT_EQ(keys.pause_cursor, 2) << "two moves forward from CONTINUE, wrapping to 3 then 2";
    g_music_plays = 0;
    // 80 held twice counts once; the 0 between releases it, so the last 80 is the second step
    // right, and each step starts the music.
    for (int32_t x : {0, 80, 80, 0, 80}) {
        pause_menu_joystick(*w, keys, a, stick, JoystickSlot{x, 0, {0, 0}});
    }
    EXPECT_EQ(keys.music_choice, 2) << "right twice, whatever item the cursor is on";
    EXPECT_EQ(g_music_plays, 2);
}

TEST(PauseJoystick, AClientsCursorNeverRestsOnRestartAndTheButtonActs) {
    auto w = std::make_unique<RaceWorld>();
    w->flags.paused = 1;
    w->flags.play_mode = kPlayNetworkClient;
    RaceKeysState keys;
    StickDirections stick;
    const RaceKeyActions a = actions();
    // Pushed down (y 60), a network client's cursor goes straight from CONTINUE to QUIT.
    pause_menu_joystick(*w, keys, a, stick, JoystickSlot{0, 60, {0, 0}});
    EXPECT_EQ(keys.pause_cursor, kPauseOnQuit);
    pause_menu_joystick(*w, keys, a, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(keys.pause_question, kQuitQuestionOpen);

    auto race = std::make_unique<RaceWorld>();
    race->flags.paused = 1;
    RaceKeysState on_continue;
    pause_menu_joystick(*race, on_continue, a, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(race->flags.paused, 0) << "CONTINUE unpauses";

    auto championship = std::make_unique<RaceWorld>();
    championship->setup.race_mode = kRaceChampionship;
    championship->flags.paused = 1;
    RaceKeysState restart;
    restart.pause_cursor = kPauseOnRestart;
    // With a fresh world's restarts_left, the RESTART item has no effect; with 2 left, the same
    // press opens the question.
    pause_menu_joystick(*championship, restart, a, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(restart.pause_question, kNoQuestion) << "no restarts left in a championship";
    championship->flags.restarts_left = 2;
    pause_menu_joystick(*championship, restart, a, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(restart.pause_question, kRestartQuestionOpen);
}

TEST(PauseJoystick, TheFailurePageRetriesWhileRestartsAreLeftElseLeaves) {
    auto w = std::make_unique<RaceWorld>();
    w->setup.race_mode = kRaceChampionship;
    w->flags.restarts_left = 1;
    RaceKeysState keys;
    keys.results_stage = 7;
    keys.failure_page = true;
    StickDirections stick;
    failure_page_joystick(*w, keys, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(w->flags.restarts_left, 0);
    EXPECT_EQ(w->flags.restart_requested, 1);
    // With restart_countdown at -1 and no restarts left, the same press leaves for the menus
    // instead.
    keys.restart_countdown = -1;
    failure_page_joystick(*w, keys, stick, JoystickSlot{0, 0, {1, 0}});
    EXPECT_EQ(w->flags.restart_requested, 0) << "no restarts left: back to the menus";
    EXPECT_TRUE(keys.leave_running);
}

}  // namespace
}  // namespace zv
