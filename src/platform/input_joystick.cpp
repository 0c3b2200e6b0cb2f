// The two legacy joysticks: the first two SDL joysticks found, read as an old-style position
// (unsigned axes 0-65535, a button mask and a point-of-view angle) and turned into records with
// axes scaled to -100..100.

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/input_internal.h"

namespace zv {
namespace {

// Added to SDL's signed axis value (-32768..32767) to give the unsigned 0-65535 range. An axis the
// stick lacks reads as 0 and so lands on the centre, 32768.
constexpr int32_t kAxisOffset = 32768;
// Button count given to every record before its capabilities are read, so an absent slot still
// reports 4.
constexpr int32_t kDefaultButtons = 4;

struct JoystickState {
    // opened_once limits joysticks_open to one run until joysticks_reset. The two started flags
    // record which SDL subsystems this code initialised, so reset quits only those.
    bool opened_once = false;
    bool gamepad_started = false;
    bool joystick_started = false;
    std::array<SDL_Joystick*, kJoystickSlots> sticks{};
    std::array<JoystickRecord, kJoystickSlots> records{};
};

JoystickState g_joy;

// A scripted run reads no real stick, so its run is the same with a pad plugged in or not.
SDL_Joystick* slot_stick(int32_t slot) {
    // Out-of-range slots and scripted runs both read as no stick, so every function built on this
    // reports nothing connected.
    if (slot < 0 || slot >= kJoystickSlots || input_detail::scripted()) {
        return nullptr;
    }
    return g_joy.sticks[static_cast<size_t>(slot)];
}

// Converts the hat to hundredths of a degree clockwise from up. Centred, or any other bit pattern,
// gives 65535.
int32_t hat_to_pov(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kPovCentred;
    }
}

// With scale 200/65535 from joystick_init, raw 0 gives -100 and raw 65535 gives 100. Raw 32768
// gives about 100.0015 - 100, which truncates to 0. The clamp keeps the result in -100..100 before
// it narrows to int16_t.
int16_t scaled_axis(uint32_t raw, double scale) {
    const double v = std::trunc(static_cast<double>(raw) * scale - 100.0);
    return static_cast<int16_t>(std::clamp(v, -100.0, 100.0));
}

}  // namespace

namespace input_detail {

void joysticks_open() {
    if (g_joy.opened_once) {
        return;
    }
    g_joy.opened_once = true;
    if (g_joy.sticks[0] != nullptr || g_joy.sticks[1] != nullptr) {
        return;
    }
    // Failures leave the slots empty: the game runs without joysticks.
    g_joy.gamepad_started = SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    // The gamepad subsystem's result is kept only for reset; only a failed joystick subsystem
    // stops the opening.
    g_joy.joystick_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    if (!g_joy.joystick_started) {
        return;
    }
    int count = 0;
    SDL_JoystickID* ids = SDL_GetJoysticks(&count);
    if (ids == nullptr) {
        return;
    }
    // Only the first two joysticks SDL lists are opened, in list order. A failed open leaves that
    // slot null.
    for (int i = 0; i < count && i < kJoystickSlots; ++i) {
        g_joy.sticks[static_cast<size_t>(i)] = SDL_OpenJoystick(ids[i]);
    }
    // The id array from SDL_GetJoysticks belongs to the caller and is freed once the slots are
    // filled.
    SDL_free(ids);
}

void joysticks_reset() {
    for (SDL_Joystick* stick : g_joy.sticks) {
        if (stick != nullptr) {
            SDL_CloseJoystick(stick);
        }
    }
    // Quits only what joysticks_open started, keeping SDL's subsystem counts balanced. The fresh
    // state then lets the next input_init open the sticks again.
    if (g_joy.joystick_started) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    if (g_joy.gamepad_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    g_joy = JoystickState{};
}

}  // namespace input_detail

bool joystick_capabilities(int32_t slot, JoystickCaps* out) {
    SDL_Joystick* stick = slot_stick(slot);
    if (stick == nullptr) {
        return false;
    }
    // A negative count is an SDL error, and the slot then reports no capabilities.
    const int axes = SDL_GetNumJoystickAxes(stick);
    const int hats = SDL_GetNumJoystickHats(stick);
    const int buttons = SDL_GetNumJoystickButtons(stick);
    if (axes < 0 || hats < 0 || buttons < 0) {
        return false;
    }
    int32_t flags = 0;
    // Axes are taken in the order X, Y, Z, R, U, V, so each axis beyond the first two sets its
    // flag. A stick with four axes, for example, gets Z and R.
    flags |= axes > 2 ? kJoyCapZ : 0;
    flags |= axes > 3 ? kJoyCapR : 0;
    flags |= axes > 4 ? kJoyCapU : 0;
    flags |= axes > 5 ? kJoyCapV : 0;
    flags |= hats >= 1 ? kJoyCapPov : 0;
    *out = JoystickCaps{flags, std::min(buttons, kJoystickMaxButtons), 0, kJoystickRawMax};
    return true;
}

bool joystick_position(int32_t slot, JoystickPosition* out) {
    SDL_Joystick* stick = slot_stick(slot);
    // A stick that was opened but has since been unplugged fails here, and joystick_poll then
    // stops its loop.
    if (stick == nullptr || !SDL_JoystickConnected(stick)) {
        return false;
    }
    const int axes = SDL_GetNumJoystickAxes(stick);
    for (int a = 0; a < kJoystickAxes; ++a) {
        const int32_t value = a < axes ? SDL_GetJoystickAxis(stick, a) : 0;
        out->axes[static_cast<size_t>(a)] = static_cast<uint32_t>(value + kAxisOffset);
    }
    out->buttons = 0;
    // Buttons beyond 32 are not reported, which keeps the mask within 32 bits.
    const int buttons = std::min(SDL_GetNumJoystickButtons(stick), kJoystickMaxButtons);
    for (int b = 0; b < buttons; ++b) {
        if (SDL_GetJoystickButton(stick, b)) {
            out->buttons |= 1u << b;
        }
    }
    out->pov = SDL_GetNumJoystickHats(stick) > 0 ? hat_to_pov(SDL_GetJoystickHat(stick, 0)) : kPovCentred;
    return true;
}

// Relies on joysticks_open having run through input_init. Before that every slot is empty, and
// every record stays absent with scale 0.
void joystick_init() {
    for (int32_t slot = 0; slot < kJoystickSlots; ++slot) {
        JoystickRecord& rec = g_joy.records[static_cast<size_t>(slot)];
        rec.buttons = kDefaultButtons;
        rec.enabled = 1;
        rec.present = 0;
        JoystickCaps caps{};
        if (!joystick_capabilities(slot, &caps)) {
            continue;
        }
        rec.present = 1;
        rec.caps = caps.flags;
        rec.buttons = caps.buttons;
        // The range 0..65535 gives 200/65535, about 0.00305 per raw step, mapping the full range
        // onto 200 units.
        const double scale = 200.0 / static_cast<double>(caps.axis_max - caps.axis_min);
        rec.scale.fill(scale);
    }
}

// Only present and enabled records change. X and Y are always written; the other axes and the
// point of view are written only when the capabilities flag them, and otherwise keep their
// previous values.
void joystick_poll() {
    for (int32_t slot = 0; slot < kJoystickSlots; ++slot) {
        JoystickRecord& rec = g_joy.records[static_cast<size_t>(slot)];
        if (rec.present == 0 || rec.enabled == 0) {
            continue;
        }
        JoystickPosition pos{};
        if (!joystick_position(slot, &pos)) {
            break;
        }
        rec.x = scaled_axis(pos.axes[0], rec.scale[0]);
        rec.y = scaled_axis(pos.axes[1], rec.scale[1]);
        if ((rec.caps & kJoyCapZ) != 0) {
            rec.z = scaled_axis(pos.axes[2], rec.scale[2]);
        }
        if ((rec.caps & kJoyCapR) != 0) {
            rec.r = scaled_axis(pos.axes[3], rec.scale[3]);
        }
        if ((rec.caps & kJoyCapU) != 0) {
            rec.u = scaled_axis(pos.axes[4], rec.scale[4]);
        }
        if ((rec.caps & kJoyCapV) != 0) {
            rec.v = scaled_axis(pos.axes[5], rec.scale[5]);
        }
        if ((rec.caps & kJoyCapPov) != 0) {
            rec.pov = pos.pov;
        }
        for (int32_t b = 0; b < rec.buttons; ++b) {
            rec.button[static_cast<size_t>(b)] = (pos.buttons >> b) & 1u;
        }
    }
}

const JoystickRecord& joystick_record(int32_t slot) {
    // Out-of-range slots get a shared all-zero record, so callers see an absent, disabled stick
    // instead of reading past the array.
    static const JoystickRecord kNone{};
    if (slot < 0 || slot >= kJoystickSlots) {
        return kNone;
    }
    return g_joy.records[static_cast<size_t>(slot)];
}

}  // namespace zv
