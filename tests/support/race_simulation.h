#pragma once

// A whole race run in-process by the game flow, on SDL's dummy video and audio drivers, with car 0
// driven by the computer as under ZV_HARNESS_AUTODRIVE. Without drawing, a frame runs only the
// simulation (countdown, race step, the units' controls and objects); with drawing it also poses
// the cars, draws the views and presents. For the tests and benches that link the shell.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "display/display.h"
#include "frontend/settings.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "race/race_instance.h"
#include "race/race_world.h"
#include "shell/engine_runtime.h"
#include "shell/first_init.h"
#include "shell/game_flow.h"
#include "shell/window.h"

namespace zv::test {

// Starts the game's runtime once per process; the game works in `work` (a copy of the data set
// made by the caller) from now on.
inline bool start_game_in(const std::filesystem::path& work) {
    static bool started = false;
    std::filesystem::current_path(work);
    if (started) {
        return true;
    }
    static const DisplayWindowHost host = {window_create, window_show, window_handle, window_full_screen};
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return false;
    }
    engine_runtime_start();
    display_set_window_host(&host);
    if (display_open() == 0 || input_init(250, 33) == 0) {
        return false;
    }
    game_first_init();
    started = true;
    return true;
}

struct SimulatedRaceChoice {
    int32_t track = 0;
    int32_t difficulty = 0;
    int32_t cars = 6;
    bool draw = false;
    bool present = true;  // with draw: hand the frames to the display (which waits for its sync)
    bool autodrive = true;  // a computer drives car 0; without it car 0 is a player who presses nothing
    int32_t player_slot = 0;  // car 0's grid slot; the computer cars fill the others in order
};

namespace race_simulation_detail {

struct Run {
    bool asked = false;  // the "menus" asked for the race
    bool autodrive = true;
};
inline Run g_run;

inline void nothing() {}
inline bool menus_start() { return true; }
inline MenuResult menus_step() {
    if (g_run.asked) {
        return kMenuStay;
    }
    g_run.asked = true;
    return kMenuStartRace;
}
inline void load_stage3() {
    game_flow_calls().load_stage3();
    race_world().computer.autodrive = g_run.autodrive ? 1 : 0;
}

}  // namespace race_simulation_detail

// Runs a single race from its loading: `frame` is called after every frame of 28 ms of game time
// with the frame number and answers whether to go on. The race is released at the end.
inline void simulate_race(const SimulatedRaceChoice& choice, const std::function<bool(const RaceWorld&, long)>& frame) {
    namespace d = race_simulation_detail;
    SettingsBlock block;
    settings_defaults(block);
    block.race_mode = 1;
    block.track = choice.track;
    block.difficulty = choice.difficulty;
    block.difficulty_unlocked = 3;
    block.car_count = choice.cars;
    block.resolution = 0;  // 320 x 200
    block.grid_order[0] = choice.player_slot;
    for (int32_t car = 1, slot = 0; car < kGridSlots; ++car, ++slot) {
        slot += slot == choice.player_slot ? 1 : 0;
        block.grid_order[static_cast<size_t>(car)] = slot;
    }
    settings_write_file(kSettingsFile, block);

    static GameFlowCalls calls;
    calls = game_flow_calls();
    calls.menus_start = d::menus_start;
    calls.menus_step = d::menus_step;
    calls.menus_release = d::nothing;
    calls.load_stage3 = d::load_stage3;
    if (!choice.draw) {
        calls.per_car_work = d::nothing;
        calls.draw_views = d::nothing;
    }
    if (!choice.draw || !choice.present) {
        calls.present = d::nothing;
    }
    d::g_run = {};
    d::g_run.autodrive = choice.autodrive;
    game_flow_set_calls(&calls);
    game_flow_reset();
    game_flow_request_frontend();
    int32_t now = 0;
    set_current_time(now);
    // The menus' step and the three loading stages.
    while (!game_flow_state().race_running) {
        game_flow_step();
    }
    for (long f = 0;; ++f) {
        now += 28;
        set_current_time(now);
        game_flow_step();
        if (!game_flow_state().race_running || !frame(race_world(), f)) {
            break;
        }
    }
    if (game_flow_state().race_running) {
        calls.release_race();
    }
    game_flow_set_calls(nullptr);
}

}  // namespace zv::test
