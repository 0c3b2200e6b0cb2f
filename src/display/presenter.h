#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

namespace zv {

// One back end that shows the 32-bit image in the window.
struct Presenter {
    const char* name;
    bool (*init)(SDL_Window* window, bool vsync);
    void (*shutdown)();
    bool (*resize)(int32_t width, int32_t height);
    void (*present)(const uint32_t* image, const uint32_t palette[256], const uint32_t* overlay);
};

extern const Presenter kSdlPresenter;

// The SDL presenter's renderer while it is running (tests read pixels back through it).
SDL_Renderer* sdl_presenter_renderer();

// The WebGPU presenter, or nullptr in a build without it.
const Presenter* webgpu_presenter();

}  // namespace zv
