/*
 * Lets a player work the pause menu and the championship failure page with the first joystick.
 * paused_device_step polls slot 0 once per frame. When no restart countdown is running, it passes
 * that slot and the file's single StickDirections to pause_menu_joystick (only while paused) and
 * then to failure_page_joystick. stick_step turns each axis into one-shot moves: it reports a
 * direction only on the call where the stick leaves rest. Button 0 stands in for the confirm key
 * on both pages.
 */
#include "frontend/race/race_pause_joystick.h"

#include "platform/input.h"
#include "platform/key_codes.h"

namespace zv {
namespace {

// To leave rest the axis must go beyond 24; once it has moved, the direction clears only when the
// axis is back within -25 to 25.
constexpr int32_t kStickThreshold = 24;
constexpr int32_t kStickCentre = 25;
// The results stage at which failure_page_joystick does anything.
constexpr int32_t kFailureStage = 7;

// One set of directions shared by both pages and kept from frame to frame, so a stick held over
// from the menu does not act again on the failure page.
StickDirections g_stick;

// Trace: an axis reading of 40 from rest returns 1. Holding 40 keeps the direction at 1 but
// returns 0. A reading of 10 clears it. Then -30 returns -1.
int32_t stick_step(int32_t& direction, int32_t& previous, int32_t value) {
    if (previous == 0) {
        direction = value > kStickThreshold ? 1 : value < -kStickThreshold ? -1 : 0;
    } else if (value >= -kStickCentre && value <= kStickCentre) {
        direction = 0;
    }
    const int32_t acts = previous == 0 ? direction : 0;
    previous = direction;
    return acts;
}

// A countdown of -1 means idle; any value of 0 or more means a restart countdown is running.
bool retry_timer_running(const RaceKeysState& keys) { return keys.restart_countdown >= 0; }

// Polls all devices but reads only record 0.
JoystickSlot slot_zero() {
    joystick_poll();
    const JoystickRecord& r = joystick_record(0);
    JoystickSlot s;
    s.x = r.x;
    s.y = r.y;
    s.buttons = {r.button[0], r.button[1]};
    return s;
}

}  // namespace

int32_t stick_horizontal(StickDirections& s, int32_t x) { return stick_step(s.horizontal, s.prev_horizontal, x); }
int32_t stick_vertical(StickDirections& s, int32_t y) { return stick_step(s.vertical, s.prev_vertical, y); }

void pause_menu_joystick(RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& actions, StickDirections& stick,
                         const JoystickSlot& slot) {
    const int32_t vertical = stick_vertical(stick, slot.y);
    const int32_t horizontal = stick_horizontal(stick, slot.x);
    if (vertical != 0) {
        // Adding 4 keeps the modulo non-negative: cursor 0 with a move of -1 gives 3.
        int32_t cursor = (keys.pause_cursor + vertical + 4) % 4;
        // Network clients skip RESTART: moving up from QUIT lands on CONTINUE, and moving down
        // from CONTINUE lands on QUIT.
        if (world.flags.play_mode == kPlayNetworkClient && cursor == kPauseOnRestart) {
            cursor = vertical < 0 ? kPauseOnContinue : kPauseOnQuit;
        }
        keys.pause_cursor = cursor;
    } else if (horizontal != 0) {
        // With no tracks, left and right do nothing. Otherwise the music is stopped and the choice
        // replayed, even when the choice is already at a bound.
        const int32_t tracks = actions.music_tracks();
        if (tracks > 0) {
            actions.stop_music();
            // The choice runs from -1 (random) up to the track count. With 5 tracks, pushing right
            // at 5 keeps 5.
            if (horizontal < 0 && keys.music_choice != -1) {
                keys.music_choice -= 1;
            } else if (horizontal > 0 && keys.music_choice < tracks) {
                keys.music_choice += 1;
            }
            actions.play_music_choice(world, keys.music_choice);
        }
    }
    if (slot.buttons[0] == 0) {
        return;
    }
    switch (keys.pause_cursor) {
        case kPauseOnContinue:
            world.flags.paused = 0;
            // The frame is cleared only when view_shrink reports a value above 0.
            if (actions.view_shrink() > 0) {
                actions.clear_frame();
            }
            break;
        case kPauseOnRestart:
            // In a championship the restart question opens only if restarts remain, one was
            // already used, or a restart timer is running; outside a championship it always opens.
            if (world.setup.race_mode != kRaceChampionship || world.flags.restarts_left > 0 || keys.restart_used ||
                retry_timer_running(keys)) {
                keys.pause_question = kRestartQuestionOpen;
            }
            break;
        case kPauseOnQuit:
            keys.pause_question = kQuitQuestionOpen;
            break;
        default:
            break;
    }
}

void failure_page_joystick(RaceWorld& world, RaceKeysState& keys, StickDirections& stick, const JoystickSlot& slot) {
    if (keys.results_stage != kFailureStage || world.setup.race_mode != kRaceChampionship || keys.leave_running) {
        return;
    }
    const int32_t vertical = stick_vertical(stick, slot.y);
    // The stick moves the choice only while the race is not paused, and last_key blocks repeating
    // the same direction. The choice wraps between 0 and 1.
    if (world.flags.paused == 0 && vertical < 0 && keys.last_key != kKeyUp) {
        keys.failure_choice = keys.failure_choice - 1 < 0 ? 1 : keys.failure_choice - 1;
        keys.last_key = kKeyUp;
    } else if (world.flags.paused == 0 && vertical > 0 && keys.last_key != kKeyDown) {
        keys.failure_choice = keys.failure_choice + 1 > 1 ? 0 : keys.failure_choice + 1;
        keys.last_key = kKeyDown;
    }
    // The button confirms only once the failure page is actually showing.
    if (slot.buttons[0] == 0 || !keys.failure_page) {
        return;
    }
    // Choice 0 retries: it spends a restart, requests it and starts the countdown at 0. With no
    // restarts left, the same choice falls through to leaving.
    if (keys.failure_choice == 0 && world.flags.restarts_left > 0 && !retry_timer_running(keys)) {
        world.flags.restarts_left -= 1;
        world.flags.restart_requested = 1;
        keys.restart_countdown = 0;
    } else if (!retry_timer_running(keys)) {
        world.flags.restart_requested = 0;
        keys.leave_running = true;
        keys.leave_countdown = 100;
    }
}

// Player 1 counts as using a device when their controls value is above 0.
bool player1_uses_device(const RaceWorld& world) { return world.drivers.records[0].controls > 0; }

void paused_device_step(RaceWorld& world) {
    RaceKeysState& keys = race_keys_state();
    // While a restart countdown runs, the joystick is not even polled.
    if (keys.restart_countdown >= 0) {
        return;
    }
    const JoystickSlot slot = slot_zero();
    if (world.flags.paused != 0) {
        pause_menu_joystick(world, keys, race_key_actions(), g_stick, slot);
    }
    failure_page_joystick(world, keys, g_stick, slot);
}

}  // namespace zv
