#pragma once

#include <cstdint>

#include "frontend/menus/frontend.h"

namespace zv {

// The game flow between the menus, the three loading stages of a race, the race frames and the
// end of a race: one step per main-loop pass.

// The work of the other subsystems, in the order a step or a race frame calls it. The program's
// table is set up by game_flow_calls(); tests may install their own. Fill it by field name.
struct GameFlowCalls {
    // Menus: start (false when they cannot), one step, release.
    bool (*menus_start)();
    MenuResult (*menus_step)();
    void (*menus_release)();
    void (*network_reset_receive)();
    // The three loading stages and the release of a race.
    void (*load_stage1)();
    void (*load_stage2)();
    void (*load_stage3)();
    void (*release_race)();
    void (*clear_quit_question)();
    // A race frame.
    void (*update_input)();
    bool (*end_countdown_running)();
    void (*in_race_keys)();
    bool (*player1_uses_device)();
    void (*paused_device_step)();
    void (*race_start_countdown)(double dt);
    void (*network_frame)(double dt);
    void (*collision_speeds)();
    void (*race_step)(double dt);
    void (*per_car_work)();
    void (*ghost_update)();
    void (*present)();
    void (*simulation_unit)();  // everything that runs once per whole unit of 1/36 s
    void (*animate_objects_unit)();
    void (*draw_views)();
    void (*music_keep_alive)();
    void (*waiting_screen)();   // race phase 2
    void (*network_sync)();     // race phase 3
    void (*draw_pause)(double frame_units);  // the frame time of an accepted frame, else 0
    void (*draw_quit_question)();
    bool (*quit_question_open)();
};

const GameFlowCalls& game_flow_calls();
void game_flow_set_calls(const GameFlowCalls* calls);  // nullptr restores the program's table

struct GameFlowState {
    int32_t menus_requested = 0;
    int32_t in_menus = 0;
    int32_t leaving_menus = 0;
    int32_t loading_stage = 0;
    int32_t race_running = 0;
    int32_t race_ending = 0;
};

void game_flow_reset();
void game_flow_request_frontend();
void game_flow_step();
const GameFlowState& game_flow_state();
// The shutdown line's figure: the frames-per-second sum over the frame counter (counter 0 → 1).
int32_t game_flow_average_framerate();

}  // namespace zv
