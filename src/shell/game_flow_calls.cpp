// The program's table of the calls the game flow makes. Subsystems that do not exist yet keep a
// named no-op in their place.
#include "frontend/frontend.h"
#include "platform/input.h"
#include "shell/game_flow.h"

namespace zv {
namespace {

void nothing() {}
void nothing_dt(double) {}
bool never() { return false; }

}  // namespace

const GameFlowCalls& game_flow_calls() {
    static const GameFlowCalls table = {
        frontend_enter,  // menus_start
        frontend_tick,   // menus_step
        frontend_exit,   // menus_release
        nothing,         // network_reset_receive: the network game has no transport
        nothing,         // load_stage1
        nothing,         // load_stage2
        nothing,         // load_stage3
        nothing,         // release_race
        nothing,         // clear_quit_question
        input_update,    // update_input
        never,           // end_countdown_running
        nothing,         // in_race_keys
        never,           // player1_uses_device
        nothing,         // paused_device_step
        nothing_dt,      // race_start_countdown
        nothing_dt,      // network_frame
        nothing,         // collision_speeds
        nothing_dt,      // race_step
        nothing,         // per_car_work
        nothing,         // ghost_update
        nothing,         // present
        nothing,         // simulation_unit
        nothing,         // animate_objects_unit
        nothing,         // draw_views
        nothing,         // music_keep_alive
        nothing,         // waiting_screen
        nothing,         // network_sync
        nothing,         // draw_pause
        nothing,         // draw_quit_question
        never,           // quit_question_open
    };
    return table;
}

}  // namespace zv
