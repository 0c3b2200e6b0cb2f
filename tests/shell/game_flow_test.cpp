/*
 * Drives game_flow_step through a table of recording callbacks that log their names into g_log,
 * then checks the order of calls: the menus, three loading stages on consecutive steps, race
 * frames until race_over, releasing the race, and returning to the menus. Other tests cover
 * restarting without the menus, quitting from the menus, a paused race, and the timing of the
 * pause menu's restart. Each step first moves the game clock 28 ms forward. SetUp resets the
 * globals, the flow state and the call table, so every test begins at the frontend with an empty
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/race/race_keys.h"
#include "platform/game_clock.h"
#include "race/race_instance.h"
#include "shell/game_flow.h"
#include "shell/shell.h"

namespace zv {
namespace {

// Recording doubles for every call the game flow makes.
std::vector<std::string> g_log;
MenuResult g_menu_answer = kMenuStay;
bool g_menus_start = true;
// -1 never ends the race. A positive n sets race_over during the nth race_step call.
int32_t g_frames_until_over = -1;

void log_call(const char* name) { g_log.emplace_back(name); }

// Callbacks that leave no log entry are not checked by order; those that return values return
// fixed answers.
const GameFlowCalls kRecording = {
    .menus_start = [] { log_call("menus_start"); return g_menus_start; },
    .menus_step = [] { log_call("menus_step"); return g_menu_answer; },
    .menus_release = [] { log_call("menus_release"); },
    .network_reset_receive = [] { log_call("net_reset"); },
    .load_stage1 = [] { log_call("stage1"); },
    .load_stage2 = [] { log_call("stage2"); },
    .load_stage3 = [] { log_call("stage3"); },
    .release_race = [] { log_call("release_race"); },
    .clear_quit_question = [] {},
    .update_input = [] {},
    .end_countdown_running = [] { return false; },
    .in_race_keys = [] { log_call("keys"); },
    .player1_uses_device = [] { return false; },
    .paused_device_step = [] {},
    .race_start_countdown = [](double) { log_call("countdown"); },
    .network_frame = [](double) {},
    .collision_speeds = [] {},
    .race_step =
        [](double) {
            log_call("race_step");
            if (g_frames_until_over > 0 && --g_frames_until_over == 0) {
                // With g_frames_until_over = 3, the third race_step sets race_over, and the flow
                // releases the race in that same step.
                race_world().flags.race_over = 1;
            }
        },
    .per_car_work = [] {},
    .ghost_update = [] {},
    .present = [] {},
    .simulation_unit = [] {},
    .animate_objects_unit = [] {},
    .draw_views = [] {},
    .music_keep_alive = [] {},
    .waiting_screen = [] {},
    .network_sync = [] {},
    .draw_pause = [](double) {},
    .draw_quit_question = [] {},
    .quit_question_open = [] { return false; },
};

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_menu_answer = kMenuStay;
        g_menus_start = true;
        g_frames_until_over = -1;
        game_flow_reset();
        game_flow_set_calls(&kRecording);
        // Requesting the frontend makes the first step enter the menus, as the log net_reset,
        // menus_start, menus_step in the first test shows.
        game_flow_request_frontend();
        now_ = 0;
    }
    // Clearing the table matters for the test that installs a table local to its own body, which
    // would otherwise be left pointed to after it returns.
    void TearDown() override { game_flow_set_calls(nullptr); }
    // One step, 28 ms after the previous one.
    void step() {
        now_ += 28;
        set_current_time(now_);
        game_flow_step();
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const std::string& s : g_log) {
            n += s == name ? 1 : 0;
        }
        return n;
    }
    int32_t now_ = 0;
};

TEST_F(GameFlowTest, MenusLoadingStagesRaceAndBack) {
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"net_reset", "menus_start", "menus_step"}));
    g_menu_answer = kMenuStartRace;
    g_log.clear();
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"menus_step", "menus_release", "stage1"}));
    // Starting a race from the menus sets restarts_left to 3; a restart keeps the remaining count,
    // as the restart test checks.
    EXPECT_EQ(race_world().flags.restarts_left, 3);
    g_log.clear();
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"stage2"}));
    g_log.clear();
    g_frames_until_over = 3;
    step();
    EXPECT_EQ(g_log.front(), "stage3");
    // Stage 3 and the first race frame share one step, so two more steps bring race_step to the
    // three calls that end the race.
    EXPECT_EQ(count("race_step"), 1u) << "the first frame runs in the step of stage 3";
    EXPECT_EQ(game_flow_state().race_running, 1);
    step();
    step();
    EXPECT_EQ(count("race_step"), 3u);
    EXPECT_EQ(count("release_race"), 1u) << "race over ends the race in the same step";
    EXPECT_EQ(game_flow_state().menus_requested, 1);
    g_menu_answer = kMenuStay;
    step();
    // Still 1 because g_log was cleared after the race started; this is the single new menus_start
    // of the return to the menus.
    EXPECT_EQ(count("menus_start"), 1u) << "counted again after the log was cleared";
    EXPECT_EQ(game_flow_state().in_menus, 1);
}

TEST_F(GameFlowTest, RestartLoadsTheRaceAgainWithoutTheMenus) {
    step();
    g_menu_answer = kMenuStartRace;
    step();
    step();
    race_world().flags.restart_requested = 1;
    step();  // stage 3 clears a stale restart request
    EXPECT_EQ(race_world().flags.restart_requested, 0);
    EXPECT_EQ(game_flow_state().race_running, 1);
    race_world().flags.restart_requested = 1;
    race_world().flags.restarts_left = 2;  // a championship retry has spent one
    race_world().flags.race_over = 1;
    g_log.clear();
    // A restart request together with race_over releases the race and goes back to loading stage 1
    // without asking for the menus.
    step();
    EXPECT_EQ(count("release_race"), 1u);
    EXPECT_EQ(game_flow_state().loading_stage, 1);
    EXPECT_EQ(game_flow_state().menus_requested, 0);
    race_world().flags.race_over = 0;
    g_log.clear();
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"stage1"}));
    EXPECT_EQ(race_world().flags.restarts_left, 2) << "the reloaded race keeps the restarts left";
}

TEST_F(GameFlowTest, QuitAndMenusThatCannotStartEndTheProgram) {
    g_menu_answer = kMenuQuit;
    step();
    EXPECT_EQ(shell_state(), kShellShuttingDown);
    EXPECT_EQ(count("stage1"), 0u);
}

TEST_F(GameFlowTest, PausedLocalRaceDoesNotAdvance) {
    step();
    g_menu_answer = kMenuStartRace;
    step();
    step();
    step();  // stage 3 and the first frame
    race_world().flags.paused = 1;
    const double race_time = race_world().clock.race_time;
    g_log.clear();
    step();
    step();
    EXPECT_EQ(count("race_step"), 0u);
    // While paused, race_step and the race clock stand still, but the in-race key handling runs
    // once per step.
    EXPECT_EQ(count("keys"), 2u) << "the in-race keys still run";
    EXPECT_EQ(race_world().clock.race_time, race_time);
}

// The championship restart chosen in the pause menu ends the race 20 units of game time later,
// whatever the frame rate: at a step every 14 ms (every other one an accepted frame) that is 40
// steps, not 20.
TEST_F(GameFlowTest, ThePauseMenusRestartWaitsTwentyUnitsOfGameTime) {
    GameFlowCalls calls = kRecording;
    // Only draw_pause is replaced; every other call keeps recording as in the other tests.
    calls.draw_pause = game_flow_calls().draw_pause;
    game_flow_set_calls(&calls);
    step();
    g_menu_answer = kMenuStartRace;
    step();
    step();
    step();  // stage 3 and the first frame
    race_world().flags.paused = 1;
    race_keys_state().restart_countdown = 0;
    int32_t steps = 0;
    // The 200-step cap makes a countdown that never ends fail the test instead of looping forever.
    while (race_world().flags.race_over == 0 && steps < 200) {
        now_ += 14;
        set_current_time(now_);
        game_flow_step();
        ++steps;
    }
    // Keeps this test's race key state from carrying into later tests.
    race_keys_reset();
    // 40 steps of 14 ms are 560 ms; the message's factor gives 560 × 0.036 = 20.16 units.
    EXPECT_EQ(steps, 40) << "game time " << steps * 14 * 0.036 << " units";
    EXPECT_EQ(count("release_race"), 1u);
}

}  // namespace
}  // namespace zv
