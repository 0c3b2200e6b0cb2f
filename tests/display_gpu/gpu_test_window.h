#pragma once

// What the GPU tests share: a hidden SDL window the display opens through its window host, the
// environment set for both the C library and SDL, and the log lines SDL hands out.
#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"

namespace zv::test {

inline SDL_Window* g_window = nullptr;

inline int test_create(const char* title, int32_t, int32_t w, int32_t h) {
    g_window = SDL_CreateWindow(title, w, h, SDL_WINDOW_HIDDEN);
    return g_window != nullptr ? 1 : 0;
}
inline void test_show() {
    SDL_ShowWindow(g_window);
    SDL_SyncWindow(g_window);
}
inline SDL_Window* test_window() { return g_window; }
inline int32_t test_full_screen() { return 0; }
inline const DisplayWindowHost kHost = {test_create, test_show, test_window, test_full_screen};

// Sets `name` to `value`, or unsets it for nullptr.
inline void set_env(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value, true);
    } else {
        unsetenv(name);
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
    }
}

inline std::vector<std::string> g_logged;
inline void capture_log(void*, int, SDL_LogPriority, const char* message) { g_logged.emplace_back(message); }

inline std::string all_logged() {
    std::string text;
    for (const std::string& line : g_logged) {
        text += line + "\n";
    }
    return text;
}

}  // namespace zv::test
