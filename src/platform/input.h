#pragma once

#include <array>
#include <cstdint>

#include "platform/key_codes.h"

union SDL_Event;

namespace zv {

// Keys reach the game as set-1 scan codes (1 = Escape, 0x1C = Return, 0xC8 = Up, ...). Gamepad
// controls that are bound as such use the virtual codes 0xF0-0xFB.

struct KeyEvent {
    int32_t key;        // 1-255
    int32_t down;       // 1 pressed, 0 released
    int32_t timestamp;  // ms
    int32_t sequence;   // running number of queued events
};
static_assert(sizeof(KeyEvent) == 16);

constexpr int32_t kKeyCount = 256;
constexpr int32_t kKeyQueueCapacity = 64;
constexpr int32_t kKeyEventsPerUpdate = 32;
constexpr int32_t kTypedRingSize = 64;  // the last 32 characters, stored twice


// ---- Keyboard, key queue and key tables -------------------------------------------------------

// Clears the key tables and the typed-character ring, stores the repeat timing and takes the
// current game time as the time of the last update. Opens the joysticks the first time. → 1.
int input_init(int32_t repeat_delay, int32_t repeat_interval);
// Empties the key queue and marks input closed. → 1.
int input_shutdown();
bool input_initialised();

// SDL scancode → key code; 0 for a key the game does not know.
int32_t scancode_to_key(int32_t sdl_scancode);
// Queues the key of an SDL scancode; an unmapped scancode is ignored.
void input_key_report(int32_t sdl_scancode, bool down, int32_t timestamp_ms);

// Copies up to max queued events out, oldest first; → the number copied. When an event source
// is set (the harness), the events come from it instead, and no real device is read: gamepad
// events are ignored and the joysticks answer as if none were connected.
int32_t read_key_events(KeyEvent* out, int32_t max);
using KeyEventSource = int32_t (*)(KeyEvent* out, int32_t max);
void input_set_event_source(KeyEventSource source);  // nullptr restores the queue

// Applies the repeat timers and up to 32 queued events to the key tables. Once per frame.
void input_update();

uint8_t key_down(int32_t key);
uint8_t key_pressed(int32_t key);  // once per press; the reader clears it
uint8_t key_fired(int32_t key);    // at the press and at each auto-repeat
void clear_key_pressed(int32_t key);
void clear_key_fired(int32_t key);

// Called for every applied event with (down, key).
using KeyCallback = void (*)(int32_t down, int32_t key);
void input_set_key_callback(KeyCallback callback);

// True when text occurs in the ring of recently typed characters; the ring is then wiped so the
// same typing is not found twice.
bool find_typed_word(const char* text);
// Character a key adds to the typed ring (0xFF for none).
uint8_t key_character(int32_t key);

// ---- Gamepads ---------------------------------------------------------------------------------

constexpr int32_t kGamepadSlots = 4;
constexpr int32_t kGamepadBoundCodes = 16;
constexpr int32_t kGamepadContextLifetimeMs = 500;

// The keys a gamepad produces. 0 means the control's default (south Return, east Escape, the
// four directions the arrow keys, start Return, the rest nothing). A virtual code listed in
// bound_codes is produced as itself, so a player can bind gamepad controls directly.
struct GamepadContext {
    int32_t south = 0;
    int32_t east = 0;
    int32_t west = 0;
    int32_t north = 0;
    int32_t left_shoulder = 0;
    int32_t right_shoulder = 0;
    int32_t up = 0;
    int32_t down = 0;
    int32_t left = 0;
    int32_t right = 0;
    std::array<int32_t, kGamepadBoundCodes> bound_codes{};
    int32_t bound_count = 0;
    int32_t start = 0;
    int32_t back = 0;
    int32_t left_trigger = 0;
    int32_t right_trigger = 0;
};

// Handles SDL gamepad added, removed, button and axis events.
void input_gamepad_event(const SDL_Event& ev);
// The context stays in force for 500 ms of game time.
void input_set_gamepad_context(const GamepadContext& context);
// For the next 500 ms every control produces its virtual code; start and back produce nothing.
void input_request_raw_mode();
int32_t gamepad_open_count();

// ---- Legacy joysticks -------------------------------------------------------------------------

constexpr int32_t kJoystickSlots = 2;
constexpr int32_t kJoystickMaxButtons = 32;
constexpr int32_t kJoystickAxes = 6;  // X, Y, Z, R, U, V
constexpr uint32_t kJoystickRawMax = 65535;
constexpr int32_t kPovCentred = 65535;

// Capability flags.
constexpr int32_t kJoyCapZ = 1 << 0;
constexpr int32_t kJoyCapR = 1 << 1;
constexpr int32_t kJoyCapU = 1 << 2;
constexpr int32_t kJoyCapV = 1 << 3;
constexpr int32_t kJoyCapPov = 1 << 4;

struct JoystickCaps {
    int32_t flags;
    int32_t buttons;  // at most 32
    uint32_t axis_min;
    uint32_t axis_max;
};

struct JoystickPosition {
    std::array<uint32_t, kJoystickAxes> axes;  // 0-65535, centre 32768
    uint32_t buttons;                           // bit per button
    int32_t pov;                                // hundredths of a degree, 65535 centred
};

struct JoystickRecord {
    int32_t present = 0;
    int32_t enabled = 0;
    int32_t caps = 0;
    int32_t buttons = 0;
    int16_t x = 0, y = 0, z = 0, r = 0, u = 0, v = 0;  // -100..100
    int32_t pov = 0;
    std::array<uint8_t, kJoystickMaxButtons> button{};  // 1 = pressed
    std::array<double, kJoystickAxes> scale{};
};

// Gives both records 4 buttons and enables them; a slot whose capabilities can be read becomes
// present.
void joystick_init();
bool joystick_capabilities(int32_t slot, JoystickCaps* out);
// False when the slot has no joystick or it is no longer connected (or an event source is set).
bool joystick_position(int32_t slot, JoystickPosition* out);
// Refreshes the records of the present and enabled slots.
void joystick_poll();
const JoystickRecord& joystick_record(int32_t slot);

// ---- Tests ------------------------------------------------------------------------------------

// Closes gamepads and joysticks and puts every table back to its start state.
void input_reset_for_tests();

}  // namespace zv
