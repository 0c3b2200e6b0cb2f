/*
 * Keeps the program's one SDL window and creates it hidden. A window with a given size goes at the
 * origin of the primary display's usable area, while full screen makes it borderless over the
 * whole display. After creation it gets its icon and activation hook, and it can be shown, raised
 * or destroyed on request. The full-screen setting is stored apart from the mode the window was
 * created with.
 */
#include "shell/window.h"

#include <SDL3/SDL.h>

#include "shell/window_icon.h"

namespace zv {
namespace {

// Creates the hidden window already at its place: a position set after creation is not kept by
// every video driver once the window is shown.
SDL_Window* create_at(const char* title, int32_t x, int32_t y, int32_t w, int32_t h, SDL_WindowFlags flags) {
    // The title, position, size and flags go into a property set that is read at creation; the set
    // is destroyed once the window exists.
    const SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, x);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, y);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, w);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, h);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER, static_cast<Sint64>(flags));
    SDL_Window* window = SDL_CreateWindowWithProperties(props);
    SDL_DestroyProperties(props);
    return window;
}

struct WindowState {
    SDL_Window* window = nullptr;
    int32_t full_screen = 1;
    int32_t window_mode = 0;  // the full-screen value the current window was created with
};

WindowState g_window;

}  // namespace

int window_create(const char* title, int32_t full_screen, int32_t width, int32_t height) {
    const SDL_DisplayID display = SDL_GetPrimaryDisplay();
    g_window.window_mode = full_screen;
    if (full_screen == 0) {
        SDL_Rect usable;
        const bool placed = SDL_GetDisplayUsableBounds(display, &usable);
        // Without usable bounds the window is created at SDL's default place.
        g_window.window = placed ? create_at(title, usable.x, usable.y, width, height, SDL_WINDOW_HIDDEN)
                                 : SDL_CreateWindow(title, width, height, SDL_WINDOW_HIDDEN);
        if (g_window.window == nullptr) {
            return 0;
        }
    } else {
        SDL_Rect bounds;
        if (!SDL_GetDisplayBounds(display, &bounds)) {
            return 0;
        }
        // Full screen ignores width and height and takes the display's own bounds.
        g_window.window = create_at(title, bounds.x, bounds.y, bounds.w, bounds.h,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        if (g_window.window == nullptr) {
            return 0;
        }
    }
    // Icon and hook are set only after a successful creation; a failure returns 0 before either.
    window_set_embedded_icon(g_window.window);
    activation_hook_install(g_window.window);
    return 1;
}

void window_destroy() {
    if (g_window.window != nullptr) {
        SDL_DestroyWindow(g_window.window);
        g_window.window = nullptr;
    }
}

void window_show() {
    if (g_window.window != nullptr) {
        SDL_ShowWindow(g_window.window);
        SDL_RaiseWindow(g_window.window);
    }
}

void window_set_cursor_visible(int32_t visible) {
    if (visible != 0) {
        SDL_ShowCursor();
    } else {
        SDL_HideCursor();
    }
}

SDL_Window* window_handle() { return g_window.window; }

int32_t window_full_screen() { return g_window.full_screen; }
// Setting this does not change a window already created; window_mode keeps the value the window
// was made with.
void window_set_full_screen(int32_t full_screen) { g_window.full_screen = full_screen; }

}  // namespace zv
