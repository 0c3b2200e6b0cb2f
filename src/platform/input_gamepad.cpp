// Gamepads as keys: buttons, the left stick and the triggers produce key events, by default the
// menu keys, otherwise the keys of the context the game last supplied, or their own virtual codes
// while a key is being captured for binding.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>

#include <cstring>

#include "platform/config.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "platform/input_internal.h"

namespace zv {
namespace {

// Button indices at or above this count are ignored by the button handlers; the held-key table
// below has one entry per index under it.
constexpr int32_t kButtonCount = 26;  // SDL's buttons, south to misc6

// Stick thresholds, with a dead band between press and release so a stick resting near the edge
// does not chatter.
constexpr int32_t kStickPress = 16000;
// Example: the left stick moving to -17000 presses Left, stays held through -12000, and is
// released only once the value rises above -8000.
constexpr int32_t kStickRelease = 8000;
constexpr int32_t kTriggerPress = 16000;
constexpr int32_t kTriggerRelease = 8000;

// The controls that produce keys through the context, each with its virtual code.
enum Control : int32_t {
    kSouth, kEast, kWest, kNorth, kLeftShoulder, kRightShoulder,
    kUp, kDown, kLeft, kRight, kLeftTrigger, kRightTrigger, kControlCount
};

// Indexed by Control, so the entries must follow the enum's order. A control produces its entry
// here in raw mode, or when the context lists it in bound_codes.
constexpr int32_t kVirtualCode[kControlCount] = {
    kPadSouth, kPadEast, kPadWest, kPadNorth, kPadLeftShoulder, kPadRightShoulder,
    kPadUp,    kPadDown, kPadLeft, kPadRight, kPadLeftTrigger,  kPadRightTrigger,
};

// Keys used when no context is in force or its entry is 0: south is Return, east is Escape, and
// the d-pad and stick directions are the arrow keys. The other controls produce nothing.
constexpr int32_t kDefaultKey[kControlCount] = {
    kKeyReturn, kKeyEscape, 0, 0, 0, 0, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, 0, 0,
};

// Stick directions and triggers that can hold a key.
enum AxisKey : int32_t { kAxisLeft, kAxisRight, kAxisUp, kAxisDown, kAxisLT, kAxisRT, kAxisKeyCount };

// All gamepad state is held in one value, so gamepads_reset can close the pads and then restore
// every field by assigning a fresh GamepadState.
struct GamepadState {
    // A slot is free when its pointer is null. ids holds the SDL joystick id of the pad opened
    // into the same slot, and 0 for a free slot.
    std::array<SDL_Gamepad*, kGamepadSlots> pads{};
    std::array<SDL_JoystickID, kGamepadSlots> ids{};

    GamepadContext context{};
    // has_context and has_raw_request only record that a request was made at some point; whether
    // it still applies is decided by still_valid from the stored time.
    bool has_context = false;
    int32_t context_time = 0;
    bool has_raw_request = false;
    int32_t raw_time = 0;

    // The key each button or axis direction pressed, so that its release matches even when the
    // context has changed in between.
    std::array<int32_t, kButtonCount> button_key{};
    std::array<int32_t, kAxisKeyCount> axis_key{};
};

GamepadState g_pads;

// True for 500 ms of game time after the request. A stored time later than now gives a negative
// age and counts as expired.
bool still_valid(bool supplied, int32_t since) {
    if (!supplied) {
        return false;
    }
    const int32_t age = current_time() - since;
    return age >= 0 && age < kGamepadContextLifetimeMs;
}

bool context_in_force() { return still_valid(g_pads.has_context, g_pads.context_time); }
bool raw_mode() { return still_valid(g_pads.has_raw_request, g_pads.raw_time); }

// Maps a Control to the matching context field. Start and back are not Controls; menu_button_key
// reads them instead.
int32_t context_entry(const GamepadContext& c, int32_t control) {
    switch (control) {
        case kSouth: return c.south;
        case kEast: return c.east;
        case kWest: return c.west;
        case kNorth: return c.north;
        case kLeftShoulder: return c.left_shoulder;
        case kRightShoulder: return c.right_shoulder;
        case kUp: return c.up;
        case kDown: return c.down;
        case kLeft: return c.left;
        case kRight: return c.right;
        case kLeftTrigger: return c.left_trigger;
        case kRightTrigger: return c.right_trigger;
        default: return 0;
    }
}

// Linear search over the first bound_count codes. input_set_gamepad_context clamps that count to
// 0..16, so the scan stays inside bound_codes.
bool context_binds(int32_t virtual_code) {
    const GamepadContext& c = g_pads.context;
    for (int32_t i = 0; i < c.bound_count; ++i) {
        if (c.bound_codes[static_cast<size_t>(i)] == virtual_code) {
            return true;
        }
    }
    return false;
}

// The key a control produces now: its virtual code while capturing or when the game binds it,
// otherwise the context's key (or the default).
int32_t control_key(int32_t control) {
    // Priority is raw mode, then a virtual code the context binds, then the context's own key,
    // then the default. Example: with a context in force whose bound_codes lists kPadWest, West
    // produces kPadWest; with no context in force, South produces Return.
    const int32_t virtual_code = kVirtualCode[control];
    if (raw_mode()) {
        return virtual_code;
    }
    const bool in_force = context_in_force();
    if (in_force && context_binds(virtual_code)) {
        return virtual_code;
    }
    const int32_t entry = in_force ? context_entry(g_pads.context, control) : 0;
    return entry != 0 ? entry : kDefaultKey[control];
}

// Start and back bypass the binding: they are the menu's confirm and cancel.
int32_t menu_button_key(bool start) {
    // In raw mode start and back produce nothing, so they cannot be captured as a binding.
    // Otherwise the context's start or back key wins; failing that, start gives Return and back
    // gives nothing.
    if (raw_mode()) {
        return 0;
    }
    const bool in_force = context_in_force();
    const int32_t entry = in_force ? (start ? g_pads.context.start : g_pads.context.back) : 0;
    if (entry != 0) {
        return entry;
    }
    return start ? kKeyReturn : 0;
}

// Buttons outside this list produce no key. The triggers are axes, so trigger_axis handles them.
int32_t button_key(int32_t button) {
    switch (button) {
        case SDL_GAMEPAD_BUTTON_SOUTH: return control_key(kSouth);
        case SDL_GAMEPAD_BUTTON_EAST: return control_key(kEast);
        case SDL_GAMEPAD_BUTTON_WEST: return control_key(kWest);
        case SDL_GAMEPAD_BUTTON_NORTH: return control_key(kNorth);
        case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: return control_key(kLeftShoulder);
        case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: return control_key(kRightShoulder);
        case SDL_GAMEPAD_BUTTON_DPAD_UP: return control_key(kUp);
        case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return control_key(kDown);
        case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return control_key(kLeft);
        case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return control_key(kRight);
        case SDL_GAMEPAD_BUTTON_START: return menu_button_key(true);
        case SDL_GAMEPAD_BUTTON_BACK: return menu_button_key(false);
        default: return 0;
    }
}

// SDL event times are nanoseconds. Dividing by 1,000,000 gives milliseconds, and the cast keeps
// the low 32 bits, so the value wraps.
int32_t event_ms(const SDL_Event& ev) {
    return static_cast<int32_t>(static_cast<uint32_t>(ev.common.timestamp / 1000000u));
}

// A direction that already holds a key ignores further presses, so a stick that keeps reporting
// past the threshold queues only one key-down. The key is chosen at press time and remembered, so
// the later release sends the same key.
void press_axis_key(AxisKey which, int32_t control, int32_t ms) {
    int32_t& held = g_pads.axis_key[which];
    if (held != 0) {
        return;
    }
    held = control_key(control);
    // A control whose key resolves to 0 queues nothing and leaves the slot at 0, so the next
    // motion past the threshold tries again.
    if (held != 0) {
        input_detail::queue_key(held, true, ms);
    }
}

// Releases only a direction that actually queued a press, then frees it for the next press.
void release_axis_key(AxisKey which, int32_t ms) {
    int32_t& held = g_pads.axis_key[which];
    if (held != 0) {
        input_detail::queue_key(held, false, ms);
        held = 0;
    }
}

// Each half of the axis has its own hysteresis: values between the release and press thresholds
// leave the state unchanged. A stick swung from -20000 to 20000 in one event releases the negative
// direction and presses the positive one.
void stick_axis(int32_t value, AxisKey negative, int32_t negative_control, AxisKey positive,
                int32_t positive_control, int32_t ms) {
    if (value <= -kStickPress) {
        press_axis_key(negative, negative_control, ms);
    } else if (value > -kStickRelease) {
        release_axis_key(negative, ms);
    }
    if (value >= kStickPress) {
        press_axis_key(positive, positive_control, ms);
    } else if (value < kStickRelease) {
        release_axis_key(positive, ms);
    }
}

// Triggers report 0 to 32767, so only the positive thresholds apply. Between 8000 and 16000 the
// held state is kept.
void trigger_axis(int32_t value, AxisKey which, int32_t control, int32_t ms) {
    if (value >= kTriggerPress) {
        press_axis_key(which, control, ms);
    } else if (value < kTriggerRelease) {
        release_axis_key(which, ms);
    }
}

// Opens a newly added pad into the first free slot. An id that is already open is ignored. With
// all four slots taken the pad is not opened, and a failed open leaves the slot free.
void on_added(SDL_JoystickID id) {
    int32_t free_slot = -1;
    for (int32_t i = 0; i < kGamepadSlots; ++i) {
        if (g_pads.pads[static_cast<size_t>(i)] != nullptr) {
            if (g_pads.ids[static_cast<size_t>(i)] == id) {
                return;
            }
        } else if (free_slot < 0) {
            free_slot = i;
        }
    }
    if (free_slot < 0) {
        return;
    }
    SDL_Gamepad* pad = SDL_OpenGamepad(id);
    if (pad != nullptr) {
        g_pads.pads[static_cast<size_t>(free_slot)] = pad;
        g_pads.ids[static_cast<size_t>(free_slot)] = id;
    }
}

// Closes every slot holding this id and marks it free.
void on_removed(SDL_JoystickID id) {
    for (int32_t i = 0; i < kGamepadSlots; ++i) {
        const auto s = static_cast<size_t>(i);
        if (g_pads.pads[s] != nullptr && g_pads.ids[s] == id) {
            SDL_CloseGamepad(g_pads.pads[s]);
            g_pads.pads[s] = nullptr;
            g_pads.ids[s] = 0;
        }
    }
}

}  // namespace

void input_gamepad_event(const SDL_Event& ev) {
    // Setting manette_clavier to "0" ignores every gamepad event, including pads being added. A
    // scripted run ignores them too, so its keys do not depend on a pad being plugged in.
    if (std::strcmp(config_lookup("manette_clavier", "1"), "0") == 0 || input_detail::scripted()) {
        return;
    }
    const int32_t ms = event_ms(ev);
    switch (ev.type) {
        case SDL_EVENT_GAMEPAD_ADDED:
            on_added(ev.gdevice.which);
            break;
        case SDL_EVENT_GAMEPAD_REMOVED:
            on_removed(ev.gdevice.which);
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN: {
            const int32_t button = ev.gbutton.button;
            // A second down for a button that already holds a key is ignored, so one press queues
            // one key-down.
            if (button >= kButtonCount || g_pads.button_key[static_cast<size_t>(button)] != 0) {
                break;
            }
            // The key is resolved now and stored per button. The matching up event releases this
            // stored key even if the context or raw mode has changed meanwhile.
            const int32_t key = button_key(button);
            if (key != 0) {
                g_pads.button_key[static_cast<size_t>(button)] = key;
                input_detail::queue_key(key, true, ms);
            }
            break;
        }
        case SDL_EVENT_GAMEPAD_BUTTON_UP: {
            const int32_t button = ev.gbutton.button;
            // An up for a button whose down produced no key queues nothing.
            if (button >= kButtonCount) {
                break;
            }
            int32_t& key = g_pads.button_key[static_cast<size_t>(button)];
            if (key != 0) {
                input_detail::queue_key(key, false, ms);
                key = 0;
            }
            break;
        }
        case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
            const int32_t value = ev.gaxis.value;
            switch (ev.gaxis.axis) {
                case SDL_GAMEPAD_AXIS_LEFTX:
                    stick_axis(value, kAxisLeft, kLeft, kAxisRight, kRight, ms);
                    break;
                case SDL_GAMEPAD_AXIS_LEFTY:
                    stick_axis(value, kAxisUp, kUp, kAxisDown, kDown, ms);
                    break;
                case SDL_GAMEPAD_AXIS_LEFT_TRIGGER:
                    trigger_axis(value, kAxisLT, kLeftTrigger, ms);
                    break;
                case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER:
                    trigger_axis(value, kAxisRT, kRightTrigger, ms);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void input_set_gamepad_context(const GamepadContext& context) {
    g_pads.context = context;
    // Clamping keeps bound_count usable as a loop bound over the 16-entry bound_codes.
    if (g_pads.context.bound_count < 0) {
        g_pads.context.bound_count = 0;
    } else if (g_pads.context.bound_count > kGamepadBoundCodes) {
        g_pads.context.bound_count = kGamepadBoundCodes;
    }
    g_pads.has_context = true;
    // Stamping the time starts the 500 ms lifetime. The game must supply the context again within
    // that window to keep it in force.
    g_pads.context_time = current_time();
}

void input_request_raw_mode() {
    g_pads.has_raw_request = true;
    // Each call restarts the 500 ms window, and raw mode ends by itself once calls stop.
    g_pads.raw_time = current_time();
}

int32_t gamepad_open_count() {
    int32_t n = 0;
    for (SDL_Gamepad* pad : g_pads.pads) {
        n += pad != nullptr ? 1 : 0;
    }
    return n;
}

namespace input_detail {

void gamepads_reset() {
    for (SDL_Gamepad* pad : g_pads.pads) {
        if (pad != nullptr) {
            SDL_CloseGamepad(pad);
        }
    }
    // Replacing the whole state also drops the context, the raw request and the held keys, without
    // queuing releases for them.
    g_pads = GamepadState{};
}

}  // namespace input_detail

}  // namespace zv
