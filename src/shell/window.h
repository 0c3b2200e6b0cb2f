#pragma once

#include <cstdint>

struct SDL_Window;

namespace zv {

// The one main window.
int window_create(const char* title, int32_t full_screen, int32_t width, int32_t height);
void window_destroy();
void window_show();
void window_set_cursor_visible(int32_t visible);
SDL_Window* window_handle();

// 1 = borderless window over the primary display, 0 = 640 x 480 window.
int32_t window_full_screen();
void window_set_full_screen(int32_t full_screen);

// Stands in for the activation message of other systems: the window's focus and first-shown
// events become the activation user event (code 1 or 0), pushed onto the queue.
void activation_hook_install(SDL_Window* window);
void activation_hook_observe(const void* sdl_event);

}  // namespace zv
