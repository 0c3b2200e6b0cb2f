#pragma once

#include <cstdint>

union SDL_Event;

namespace zv {

// Application event codes: what the translators report to the handler.
enum AppEvent : int32_t {
    kAppNone = 0,
    kAppQuit = 1,
    kAppActivated = 2,
    kAppDeactivated = 3,
    kAppMovedOrResized = 4,
    kAppToggleFullScreen = 5,
    kAppToggleGpuScene = 6,
};

// Registers the two user event types (quit request, activation); false when SDL has none left.
bool app_events_register();
uint32_t app_quit_event_type();
uint32_t app_activation_event_type();

// The code of one SDL event (kAppNone for events without one); keys and gamepad events go to
// the input layer on the way.
int32_t app_translate_event(const SDL_Event& event);
// Drains the queue until an event has a code; kAppNone when the queue runs empty.
int32_t app_poll_event();
// Blocks until an event has a code.
int32_t app_wait_event();

// Acts on a code; answers true when the main loop must end.
bool app_handle_event(int32_t code);

}  // namespace zv
