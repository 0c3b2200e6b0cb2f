#pragma once

#include <cstdint>

struct SDL_Window;

namespace zv {

// The requested display mode; callers fill it in before display_open or display_set_mode.
struct DisplayMode {
    int32_t width = 640;
    int32_t height = 480;
    int32_t bits_per_pixel = 8;
    int32_t page_count = 1;
};

enum class SurfaceKind : int32_t { Screen = 0, Page = 1 };

// A blit target. Every surface shares the one display frame; a Screen blit presents at once,
// a Page blit waits for display_show_page.
struct DisplaySurface {
    int32_t open = 0;
    SurfaceKind kind = SurfaceKind::Screen;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits_per_pixel = 0;
};

constexpr int32_t kMaxPages = 4;

// The window belongs to the shell; the display asks for it through these hooks, registered at
// start-up.
struct DisplayWindowHost {
    int (*create)(const char* title, int32_t full_screen, int32_t width, int32_t height);
    void (*show)();
    SDL_Window* (*window)();
    int32_t (*full_screen)();
};
void display_set_window_host(const DisplayWindowHost* host);

DisplayMode& display_mode();
DisplaySurface* display_screen();
DisplaySurface* display_page(int32_t index);

int display_open();
int display_set_mode();
int display_close();
int display_set_palette(const uint8_t rgb[768]);
void display_get_palette(uint8_t rgb[768]);
// Restores a palette saved with display_get_palette (the full-screen toggle).
void display_restore_palette(const uint8_t rgb[768]);
int display_blit(const uint8_t* src, int32_t src_pitch, int32_t src_x, int32_t src_y, int32_t width,
                 int32_t height, DisplaySurface* surface, int32_t dst_x, int32_t dst_y);
int display_show_page(DisplaySurface* surface);
int display_clear(DisplaySurface* surface);
void display_toggle_gpu_scene();
// Copies the rectangle (inclusive, clipped to the frame) of `buffer` into the snapshot and adds it
// to the frame's snapshot rectangles; false without a snapshot, after four rectangles, or when
// nothing of it is left (the scene capture's mark_scene_rect builds on it).
bool display_snapshot_rect(const uint8_t* buffer, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Sets the requested mode from the mode table: 0 = 320 x 200, 1 = 640 x 480, 2 = 800 x 600.
bool display_mode_from_index(int32_t index);
bool display_gpu_scene_enabled();

// Read-only views for the capture, comparison and tests.
int32_t display_frame_width();
int32_t display_frame_height();
const uint8_t* display_frame();
// The 32-bit image of the last present, for presenters that take it; one that converts the
// frame into its own memory (the SDL presenter) leaves it as it was.
const uint32_t* display_image();
const uint32_t* display_palette();
const char* display_presenter_name();  // nullptr when none is active

const uint8_t* palette_tint(const uint8_t rgb[768], int32_t r, int32_t g, int32_t b, double t,
                            const int32_t mask[256]);

}  // namespace zv
