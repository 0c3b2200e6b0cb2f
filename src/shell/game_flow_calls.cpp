// The program's table of the calls the game flow makes. Subsystems that do not exist yet keep a
// named no-op in their place.
#include "frontend/frontend.h"
#include "frontend/race_frame.h"
#include "frontend/race_loading.h"
#include "frontend/race_view.h"
#include "platform/input.h"
#include "race/race_instance.h"
#include "shell/game_flow.h"

namespace zv {
namespace {

void nothing() {}
void nothing_dt(double) {}
bool never() { return false; }

void load_stage1() { race_load_stage1(race_world()); }
void load_stage2() { race_load_stage2(race_world()); }
void load_stage3() { race_load_stage3(race_world()); }
void release_race() { race_release(race_world()); }
void in_race_keys() { race_keys_step(race_world()); }
void race_start_countdown(double dt) { race_frame_clock(race_world(), dt); }
void race_step(double dt) { race_frame_step(race_world(), dt); }
void simulation_unit() { race_frame_unit(race_world()); }
void ghost_update() { race_frame_ghost(race_world()); }
// The race view also answers the in-race keys of the frames that run the race.
void draw_views() {
    race_keys_step(race_world());
    race_view_draw(race_world());
}

}  // namespace

const GameFlowCalls& game_flow_calls() {
    static const GameFlowCalls table = {
        .menus_start = frontend_enter,
        .menus_step = frontend_tick,
        .menus_release = frontend_exit,
        .network_reset_receive = nothing,  // the network game has no transport
        .load_stage1 = load_stage1,
        .load_stage2 = load_stage2,
        .load_stage3 = load_stage3,
        .release_race = release_race,
        .clear_quit_question = nothing,
        .update_input = input_update,
        .end_countdown_running = never,
        .in_race_keys = in_race_keys,
        .player1_uses_device = never,
        .paused_device_step = nothing,
        .race_start_countdown = race_start_countdown,
        .network_frame = nothing_dt,
        .collision_speeds = nothing,
        .race_step = race_step,
        .per_car_work = nothing,
        .ghost_update = ghost_update,
        .present = nothing,
        .simulation_unit = simulation_unit,
        .animate_objects_unit = nothing,
        .draw_views = draw_views,
        .music_keep_alive = nothing,
        .waiting_screen = nothing,
        .network_sync = nothing,
        .draw_pause = nothing,
        .draw_quit_question = nothing,
        .quit_question_open = never,
    };
    return table;
}

}  // namespace zv
