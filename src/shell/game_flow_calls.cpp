// The program's table of the calls the game flow makes. Subsystems that do not exist yet keep a
// named no-op in their place.
#include "frontend/menus/frontend.h"
#include "frontend/race/race_car_voices.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_frame.h"
#include "frontend/race/race_keys.h"
#include "frontend/race/race_loading.h"
#include "frontend/race/race_pause.h"
#include "frontend/race/race_pause_joystick.h"
#include "frontend/race/race_view.h"
#include "platform/input.h"
#include "race/race_instance.h"
#include "shell/game_flow.h"

namespace zv {
namespace {

void nothing() {}
void nothing_dt(double) {}

// The frame time of the frame being run, for the calls that take none.
double g_frame_dt = 0;

void load_stage1() { race_load_stage1(race_world()); }
void load_stage2() { race_load_stage2(race_world()); }
void load_stage3() { race_load_stage3(race_world()); }
void release_race() { race_release(race_world()); }
void in_race_keys() { race_keys_step(race_world()); }
bool end_countdown_running() { return race_view_leaving(); }
void clear_quit_question() { race_keys_state().pause_question = kNoQuestion; }
bool quit_question_open() { return race_keys_state().pause_question == kQuitQuestionOpen; }
void draw_quit_question() { race_pause_draw_question(race_world(), race_keys_state()); }

// The countdown, the race times and the race units of the frame being run.
void race_start_countdown(double dt) {
    g_frame_dt = dt;
    race_frame_clock(race_world(), dt);
}
void race_step(double dt) { race_frame_step(race_world(), dt); }
void ghost_update() { race_frame_ghost(race_world()); }
bool player1_device() { return player1_uses_device(race_world()); }
void paused_device() { paused_device_step(race_world()); }
void per_car_work() {
    race_view_per_car(race_world(), g_frame_dt);
    race_audio_frame(race_world());
}
void present() { race_view_present(); }
// Once per unit: the in-race keys, then the players' controls.
void simulation_unit() {
    if (!race_view_leaving()) {
        race_keys_step(race_world());
    }
    race_frame_unit(race_world());
}
void animate_objects_unit() {
    race_display_message_tick();
    race_animate_objects();
}
void draw_views() { race_view_draw(race_world(), g_frame_dt); }

// A paused local race shows the views with the pause menu; the championship restart's countdown
// ends the race 20 units of game time after it was chosen, whatever the frame rate.
void draw_pause(double frame_units) {
    RaceWorld& world = race_world();
    if (world.flags.play_mode == kPlayLocal) {
        race_view_draw_paused(world);
    }
    RaceKeysState& keys = race_keys_state();
    if (keys.restart_countdown >= 0) {
        keys.restart_countdown += frame_units;
        if (keys.restart_countdown > 20) {
            world.flags.race_over = 1;
        }
    }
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
        .clear_quit_question = clear_quit_question,
        .update_input = input_update,
        .end_countdown_running = end_countdown_running,
        .in_race_keys = in_race_keys,
        .player1_uses_device = player1_device,
        .paused_device_step = paused_device,
        .race_start_countdown = race_start_countdown,
        .network_frame = nothing_dt,
        .collision_speeds = nothing,
        .race_step = race_step,
        .per_car_work = per_car_work,
        .ghost_update = ghost_update,
        .present = present,
        .simulation_unit = simulation_unit,
        .animate_objects_unit = animate_objects_unit,
        .draw_views = draw_views,
        .music_keep_alive = nothing,
        .waiting_screen = nothing,
        .network_sync = nothing,
        .draw_pause = draw_pause,
        .draw_quit_question = draw_quit_question,
        .quit_question_open = quit_question_open,
    };
    return table;
}

}  // namespace zv
