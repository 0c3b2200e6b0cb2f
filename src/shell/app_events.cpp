/*
 * Turns SDL events into AppEvent codes and acts on them. Two registered user event types carry
 * quit requests and activation. The activation hook sees every event before anything else. Keys
 * and gamepad events go to the input layer. Alt+Return and F11, on release, ask for the
 * full-screen and renderer toggles. In a scripted run only quit codes come through. The poll and
 * wait loops return the first event with a code for app_handle_event to carry out.
 */
#include "shell/app_events.h"

#include <SDL3/SDL.h>

#include "display/display.h"
#include "platform/harness.h"
#include "platform/input.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace zv {
namespace {

constexpr int32_t kReturnKeyCode = 13;
// Either Alt key, left or right.
constexpr uint16_t kAltModifiers = 0x0300;
constexpr int32_t kF11Scancode = 68;

struct AppEventState {
    uint32_t quit_type = 0;
    uint32_t activation_type = 0;
    int32_t toggling = 0;
};

AppEventState g_app;

// Converts SDL's nanosecond timestamps to milliseconds: 1,500,000,000 ns gives 1500.
int32_t timestamp_ms(uint64_t ns) { return static_cast<int32_t>(ns / 1000000u); }

// The palette is saved before the display closes and restored after it reopens. Input, display and
// window are torn down in that order and rebuilt in reverse. The cursor is hidden in full screen.
void toggle_full_screen() {
    uint8_t palette[768];
    display_get_palette(palette);
    g_app.toggling = 1;
    input_shutdown();
    display_close();
    window_destroy();
    window_set_full_screen(window_full_screen() == 0 ? 1 : 0);
    display_open();
    display_restore_palette(palette);
    input_init(kKeyRepeatDelay, kKeyRepeatInterval);
    window_set_cursor_visible(window_full_screen() == 0 ? 1 : 0);
    g_app.toggling = 0;
}

}  // namespace

bool app_events_register() {
    // The two ids are consecutive: the first is quit, the next activation. A return of 0 means SDL
    // had none left.
    const uint32_t first = SDL_RegisterEvents(2);
    if (first == 0) {
        return false;
    }
    g_app.quit_type = first;
    g_app.activation_type = first + 1;
    return true;
}

uint32_t app_quit_event_type() { return g_app.quit_type; }
uint32_t app_activation_event_type() { return g_app.activation_type; }

int32_t app_translate_event(const SDL_Event& event) {
    // The hook runs first, even in a scripted run, so focus and first-shown events always become
    // activation events.
    activation_hook_observe(&event);
    if (event.type == g_app.quit_type) {
        return kAppQuit;
    }
    if (event.type == g_app.activation_type) {
        return event.user.code != 0 ? kAppActivated : kAppDeactivated;
    }
    // A scripted run owns its input: the real keyboard, gamepads and the full-screen and renderer
    // toggles they trigger would make the run depend on what the desktop does meanwhile.
    if (harness_active()) {
        switch (event.type) {
        case SDL_EVENT_QUIT:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            return kAppQuit;
        default:
            return kAppNone;
        }
    }
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
        // Held-key repeats are not reported. Every release is.
        if (!event.key.repeat) {
            input_key_report(event.key.scancode, true, timestamp_ms(event.key.timestamp));
        }
        return kAppNone;
    case SDL_EVENT_KEY_UP:
        input_key_report(event.key.scancode, false, timestamp_ms(event.key.timestamp));
        // Both toggles fire on release, after the release has reached the input layer.
        if (event.key.key == static_cast<SDL_Keycode>(kReturnKeyCode) && (event.key.mod & kAltModifiers) != 0) {
            return kAppToggleFullScreen;
        }
        if (event.key.scancode == kF11Scancode) {
            return kAppToggleGpuScene;
        }
        return kAppNone;
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        return kAppQuit;
    case SDL_EVENT_WINDOW_MOVED:
    case SDL_EVENT_WINDOW_RESIZED:
        return kAppMovedOrResized;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
    case SDL_EVENT_GAMEPAD_ADDED:
    case SDL_EVENT_GAMEPAD_REMOVED:
        input_gamepad_event(event);
        return kAppNone;
    default:
        return kAppNone;
    }
}

int32_t app_poll_event() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const int32_t code = app_translate_event(event);
        if (code != kAppNone) {
            return code;
        }
    }
    return kAppNone;
}

int32_t app_wait_event() {
    for (;;) {
        SDL_Event event;
        // A failed wait is retried, so this returns only with a code.
        if (!SDL_WaitEvent(&event)) {
            continue;
        }
        const int32_t code = app_translate_event(event);
        if (code != kAppNone) {
            return code;
        }
    }
}

bool app_handle_event(int32_t code) {
    switch (code) {
    case kAppQuit:
        // A quit while toggling is set is ignored, and the loop goes on.
        if (g_app.toggling != 0) {
            return false;
        }
        // Tears down display, input and window, then answers true to end the main loop.
        display_close();
        input_shutdown();
        window_destroy();
        return true;
    case kAppActivated:
        shell_set_active(1);
        // Activation reapplies the cursor rule, hidden in full screen.
        window_set_cursor_visible(window_full_screen() == 0 ? 1 : 0);
        return false;
    case kAppDeactivated:
        shell_set_active(0);
        return false;
    case kAppToggleFullScreen:
        // The full-screen toggle is done only while shell_running() is 1.
        if (shell_running() == 1) {
            toggle_full_screen();
        }
        return false;
    case kAppToggleGpuScene:
        display_toggle_gpu_scene();
        return false;
    default:
        return false;
    }
}

}  // namespace zv
