// Linux has no application-activation message, so the window's own focus events stand in for
// it. Drivers that never report focus (the dummy one) get an activation from the first time the
// window is shown.
#include <SDL3/SDL.h>

#include "platform/harness.h"
#include "shell/app_events.h"
#include "shell/window.h"

namespace zv {
namespace {

struct ActivationState {
    SDL_WindowID window_id = 0;
    bool shown_seen = false;
};

ActivationState g_activation;

void push_activation(int32_t code) {
    SDL_Event event;
    SDL_zero(event);
    event.type = app_activation_event_type();
    event.user.code = code;
    SDL_PushEvent(&event);
}

}  // namespace

void activation_hook_install(SDL_Window* window) {
    g_activation.window_id = SDL_GetWindowID(window);
    g_activation.shown_seen = false;
}

void activation_hook_observe(const void* sdl_event) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
    if (event.type < SDL_EVENT_WINDOW_FIRST || event.type > SDL_EVENT_WINDOW_LAST ||
        event.window.windowID != g_activation.window_id) {
        return;
    }
    // A scripted run is activated once and stays active: the desktop moving the focus elsewhere
    // must not stop its clock.
    const bool follow_focus = !harness_active();
    switch (event.type) {
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
        if (follow_focus) {
            push_activation(1);
        }
        break;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        if (follow_focus) {
            push_activation(0);
        }
        break;
    case SDL_EVENT_WINDOW_SHOWN:
        if (!g_activation.shown_seen) {
            g_activation.shown_seen = true;
            push_activation(1);
        }
        break;
    default:
        break;
    }
}

}  // namespace zv
