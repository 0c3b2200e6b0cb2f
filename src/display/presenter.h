#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

namespace zv {

// One back end that shows the frame in the window.
struct Presenter {
    const char* name;
    bool (*init)(SDL_Window* window, bool vsync);
    void (*shutdown)();
    bool (*resize)(int32_t width, int32_t height);
    // Shows the 32-bit image (palette already applied).
    void (*present)(const uint32_t* image, const uint32_t palette[256], const uint32_t* overlay);
    // Shows the 8-bit frame, converting it through the palette on the way into the back end's
    // own memory: one pass instead of a conversion and a copy. nullptr when the back end has no
    // such path; the display then converts and calls present.
    void (*present_indexed)(const uint8_t* frame, const uint32_t palette[256]);
};

extern const Presenter kSdlPresenter;

// The SDL presenter's renderer while it is running (tests read pixels back through it).
SDL_Renderer* sdl_presenter_renderer();

// Whether the SDL presenter may enlarge frames itself on SDL's software renderer (on by
// default; the picture is the same either way). Tests and the benchmark compare the two.
void sdl_presenter_allow_own_scaling(bool allowed);
// True when the last frame was enlarged by the presenter itself.
bool sdl_presenter_scales_itself();

// The SDL presenter's two ways into its texture, without showing it (the benchmark compares
// them): a 32-bit image copied in, or the 8-bit frame converted in place. False when the
// presenter is not running or the texture cannot be written.
bool sdl_presenter_upload_image(const uint32_t* image);
bool sdl_presenter_upload_frame(const uint8_t* frame, const uint32_t palette[256]);

// The WebGPU presenter, or nullptr in a build without it.
const Presenter* webgpu_presenter();

// Where the WebGPU library is loaded from (nullptr: the installed one). Only before the first
// load; answers false once a library is loaded. Tests use it to start without the library.
bool webgpu_presenter_set_library(const char* path);

// What the WebGPU presenter holds, for tests and benchmarks.
struct WebGpuPresenterInfo {
    bool started = false;
    int32_t surface_width = 0;  // 0: not configured
    int32_t surface_height = 0;
    int32_t frame_width = 0;
    int32_t frame_height = 0;
    const void* frame_texture = nullptr;
    uint32_t frames = 0;  // presents that reached the upload
    uint32_t surface_format = 0;
    uint32_t present_mode = 0;
};
WebGpuPresenterInfo webgpu_presenter_info();

// What the GPU scene drawing holds, for tests.
struct GpuSceneInfo {
    int32_t mesh_slots = 0;
    int32_t texture_slots = 0;
    uint64_t mesh_builds = 0;      // shapes converted, counting conversions again
    uint64_t material_builds = 0;  // times the materials were computed
    uint64_t objects_drawn = 0;    // draws recorded, opaque and blended walks together
};
GpuSceneInfo gpu_scene_info();

}  // namespace zv
