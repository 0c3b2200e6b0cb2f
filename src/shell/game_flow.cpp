/*
 * Drives the game one main-loop pass at a time through a small state record. A menus request opens
 * the menus, and a chosen race runs its three loading stages on successive steps. Race frames then
 * run until the race is over and is released. All outside work goes through a table of calls, the
 * program's own unless another was installed. A race frame advances the race only on frames worth
 * at least one unit, and it runs whole simulation and animation units from accumulators.
 */
#include "shell/game_flow.h"

#include "platform/game_clock.h"
#include "race/race_instance.h"
#include "shell/shell.h"

namespace zv {
namespace {

struct GameFlow {
    GameFlowState state;
    const GameFlowCalls* calls = nullptr;
};

GameFlow g_flow;

// A null installed table falls back to the program's table, so setting nullptr restores it.
const GameFlowCalls& calls() { return g_flow.calls != nullptr ? *g_flow.calls : game_flow_calls(); }

void run_simulation(double dt) {
    const GameFlowCalls& c = calls();
    RaceClock& clock = race_world().clock;
    clock.race_time += dt;
    c.race_start_countdown(dt);
    c.network_frame(dt);
    c.collision_speeds();
    c.race_step(dt);
    c.per_car_work();
    c.ghost_update();
    c.present();
    // Simulation units drain the accumulated frame time while more than one unit is held: 2.5 runs
    // two units and keeps 0.5 for later frames.
    clock.sim_accumulator += dt;
    while (clock.sim_accumulator > 1.0) {
        c.simulation_unit();
        clock.sim_accumulator -= 1.0;
    }
    // Animation units follow the clock since the race start rather than dt: a mark of 10.4 after
    // 8.0 adds 2.4, runs two units and keeps 0.4.
    const double mark = (current_time() - clock.race_start) * kUnitsPerMs;
    clock.anim_accumulator += mark - clock.anim_mark;
    while (clock.anim_accumulator >= 1.0) {
        c.animate_objects_unit();
        clock.anim_accumulator -= 1.0;
    }
    clock.anim_mark = mark;
    c.draw_views();
}

void race_frame() {
    const GameFlowCalls& c = calls();
    RaceFlags& flags = race_world().flags;
    const bool paused_local = flags.paused != 0 && flags.play_mode == kPlayLocal;
    const double dt = race_clock_step(race_world().clock, current_time(), paused_local);
    c.update_input();
    // The race advances only when it is not paused locally, the frame is worth at least one unit
    // and the phase is racing; otherwise the in-race keys are read, but only while no end
    // countdown runs.
    if (paused_local || dt < 1.0 || flags.race_phase != kPhaseRacing) {
        if (!c.end_countdown_running()) {
            c.in_race_keys();
            if (flags.paused != 0 && c.player1_uses_device()) {
                c.paused_device_step();
            }
        }
    } else {
        run_simulation(dt);
    }
    c.music_keep_alive();
    if (flags.race_phase == kPhaseWaiting) {
        c.waiting_screen();
    }
    if (flags.race_phase == kPhaseSync) {
        c.network_sync();
    }
    if (flags.paused != 0) {
        c.draw_pause(dt >= 1.0 ? dt : 0.0);
    }
    if (c.quit_question_open()) {
        c.draw_quit_question();
    }
    // A finished race drops the running flag and raises the ending one, which the same
    // game_flow_step then acts on.
    if (flags.race_over != 0) {
        g_flow.state.loading_stage = 0;
        g_flow.state.race_running = 0;
        g_flow.state.race_ending = 1;
    }
}

void end_of_race() {
    calls().release_race();
    g_flow.state.race_running = 0;
    g_flow.state.race_ending = 0;
    // A restart request goes straight back to loading stage 1; anything else returns to the menus
    // on the next step.
    if (race_world().flags.restart_requested == 1) {
        g_flow.state.loading_stage = 1;
    } else {
        g_flow.state.loading_stage = 0;
        g_flow.state.menus_requested = 1;
    }
}

}  // namespace

void game_flow_set_calls(const GameFlowCalls* table) { g_flow.calls = table; }

void game_flow_reset() {
    g_flow.state = GameFlowState{};
    race_clock_reset(race_world());
}

void game_flow_request_frontend() { g_flow.state.menus_requested = 1; }

const GameFlowState& game_flow_state() { return g_flow.state; }

void game_flow_step() {
    GameFlowState& s = g_flow.state;
    const GameFlowCalls& c = calls();
    MenuResult result = kMenuStay;
    if (s.menus_requested == 1) {
        c.network_reset_receive();
        if (!c.menus_start()) {
            shell_request_shutdown();
            return;
        }
        s.menus_requested = 0;
        s.leaving_menus = 0;
        s.in_menus = 1;
    }
    if (s.in_menus == 1) {
        result = c.menus_step();
        // Only starting a race or quitting leaves the menus; any other result keeps them for the
        // next step.
        if (result == kMenuStartRace || result == kMenuQuit) {
            s.leaving_menus = 1;
            s.menus_requested = 0;
            s.in_menus = 0;
        }
    }
    if (s.leaving_menus == 1) {
        c.menus_release();
        // Starting a race runs loading stage 1 at once, grants three restarts and leaves stage 2
        // for the next step.
        if (result == kMenuStartRace) {
            s.loading_stage = 1;
            race_world().flags.restarts_left = 3;
            s.menus_requested = 0;
            s.in_menus = 0;
            s.leaving_menus = 0;
            c.load_stage1();
            s.loading_stage = 2;
            s.race_running = 0;
            s.race_ending = 0;
            return;
        }
        if (result == kMenuQuit) {
            shell_request_shutdown();
            return;
        }
    }
    // Stages are tested from 3 down, so each step moves at most one stage; stage 3 also clears the
    // restart request and the quit question, and runs the first race frame in the same step.
    if (s.loading_stage == 3) {
        race_world().flags.restart_requested = 0;
        c.load_stage3();
        c.clear_quit_question();
        s.loading_stage = 0;
        s.race_running = 1;
        s.race_ending = 0;
        race_frame();
    } else if (s.loading_stage == 2) {
        c.load_stage2();
        s.loading_stage = 3;
        s.race_running = 0;
        s.race_ending = 0;
        return;
    } else if (s.loading_stage == 1) {
        c.load_stage1();
        s.loading_stage = 2;
        s.race_running = 0;
        s.race_ending = 0;
        return;
    } else if (s.race_running == 1) {
        race_frame();
    }
    if (s.race_ending == 1) {
        end_of_race();
    }
}

int32_t game_flow_average_framerate() {
    RaceClock& clock = race_world().clock;
    // A zero counter is set to 1 before dividing, so the division never goes by zero and the
    // counter stays 1.
    if (clock.frame_counter == 0) {
        clock.frame_counter = 1;
    }
    return clock.fps_sum / clock.frame_counter;
}

}  // namespace zv
