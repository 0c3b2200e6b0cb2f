#pragma once

// A player who drives with a joystick, pedals or a joypad works the pause menu and the
// championship failure page with the stick and the first button.
#include <cstdint>

#include "frontend/race/race_keys.h"
#include "race/player_controls.h"

namespace zv {

// A stick direction acts once, when it leaves the centre; it must come back within -25...25
// before it acts again. Kept for the whole run.
struct StickDirections {
    int32_t horizontal = 0;  // -1 left, 1 right
    int32_t vertical = 0;    // -1 forward, 1 back
    int32_t prev_horizontal = 0;
    int32_t prev_vertical = 0;
};

// Updates the directions from slot 0; answers the direction that acts this call (0 none).
int32_t stick_horizontal(StickDirections& s, int32_t x);
int32_t stick_vertical(StickDirections& s, int32_t y);

// While paused: the cursor, the CD TRACK choice and the first button.
void pause_menu_joystick(RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& actions,
                         StickDirections& stick, const JoystickSlot& slot);
// The championship failure page: RETRY or QUIT with the stick, the button as Enter.
void failure_page_joystick(RaceWorld& world, RaceKeysState& keys, StickDirections& stick, const JoystickSlot& slot);

// The game flow's device step of a frame in which the race does not advance.
bool player1_uses_device(const RaceWorld& world);
void paused_device_step(RaceWorld& world);

}  // namespace zv
