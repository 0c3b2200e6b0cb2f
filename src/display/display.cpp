/*
 * Holds the one 8-bit display frame, its palette and the active presenter in a single global state
 * that every function here reads and changes. display_open gets a window from the registered host,
 * picks a presenter (WebGPU or SDL, from the environment and the config) and sizes the buffers for
 * the requested mode; display_set_mode sizes them again. Blits copy clipped rows into the shared
 * frame, and a Screen blit or display_show_page presents it: either the presenter takes the
 * indexed frame and palette directly, or the frame is converted to 32 bits and, for the GPU scene,
 * given an overlay built from the snapshot rectangles. Snapshot rectangles last until the next
 * present, and every palette the display takes is copied to the harness when it is active.
 */
#include "display/display.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>

#include "display/frame_convert.h"
#include "display/presenter.h"
#include "display/scene_capture.h"
#include "platform/config.h"
#include "platform/harness.h"

namespace zv {
namespace {

// Snapshot rectangles a frame can hold; display_snapshot_rect refuses a fifth until the next
// present clears the list.
constexpr int32_t kMaxSnapshotRects = 4;

// frame and snapshot hold one index byte a pixel, image and overlay one 0xAARRGGBB word a pixel,
// all frame_width x frame_height; the four are allocated together or not at all, and the sizes are
// zero while they are absent.
struct DisplayState {
    const DisplayWindowHost* host = nullptr;
    DisplayMode mode;
    DisplaySurface screen;
    DisplaySurface pages[kMaxPages];
    const Presenter* presenter = nullptr;
    uint8_t* frame = nullptr;
    uint32_t* image = nullptr;
    uint8_t* snapshot = nullptr;
    uint32_t* overlay = nullptr;
    // Each entry is {x0, y0, x1, y1}, inclusive and already clipped to the frame, so build_overlay
    // indexes it without further checks.
    int32_t snapshot_rects[kMaxSnapshotRects][4] = {};
    int32_t snapshot_rect_count = 0;
    int32_t frame_width = 0;
    int32_t frame_height = 0;
    // Entries are 0xFFRRGGBB, opaque alpha in the top byte.
    uint32_t palette[256] = {};
    // Set by choose_presenter from ZV_RENDER_3D or the "3d" engine setting, and flipped by
    // display_toggle_gpu_scene.
    bool gpu_scene_enabled = false;
};

DisplayState g_display;

// Every surface closed with zero size; only the kind differs, so display_show_page can still tell
// pages from the screen.
void reset_surfaces() {
    g_display.screen = DisplaySurface{0, SurfaceKind::Screen, 0, 0, 0};
    for (DisplaySurface& page : g_display.pages) {
        page = DisplaySurface{0, SurfaceKind::Page, 0, 0, 0};
    }
}

// Nulls the pointers and zeroes the sizes and rectangle count, so present_frame and build_overlay
// see no frame rather than freed memory.
void free_buffers() {
    SDL_free(g_display.frame);
    SDL_free(g_display.image);
    SDL_free(g_display.snapshot);
    SDL_free(g_display.overlay);
    g_display.frame = nullptr;
    g_display.image = nullptr;
    g_display.snapshot = nullptr;
    g_display.overlay = nullptr;
    g_display.frame_width = 0;
    g_display.frame_height = 0;
    g_display.snapshot_rect_count = 0;
}

// The pixel count is computed in size_t, so 800 x 600 gives 480000 bytes for each byte buffer and
// 1920000 for each word buffer without int overflow; if any one allocation fails, all four are
// freed.
bool alloc_buffers(int32_t width, int32_t height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    g_display.frame = static_cast<uint8_t*>(SDL_calloc(pixels, 1));
    g_display.image = static_cast<uint32_t*>(SDL_calloc(pixels, sizeof(uint32_t)));
    g_display.snapshot = static_cast<uint8_t*>(SDL_calloc(pixels, 1));
    g_display.overlay = static_cast<uint32_t*>(SDL_calloc(pixels, sizeof(uint32_t)));
    if (!g_display.frame || !g_display.image || !g_display.snapshot || !g_display.overlay) {
        free_buffers();
        return false;
    }
    return true;
}

// The harness traces the colours the window shows, so its copy follows every palette the display
// takes, the black and white of a new mode and a restored one included.
void palette_to_harness() {
    // The 768-byte copy is built only when the harness runs.
    if (harness_active()) {
        uint8_t rgb[768];
        display_get_palette(rgb);
        harness_capture_palette(rgb);
    }
}

// Index 0 black and every other index white, all opaque.
void reset_palette() {
    g_display.palette[0] = 0xFF000000u;
    for (int i = 1; i < 256; ++i) {
        g_display.palette[i] = 0xFFFFFFFFu;
    }
    palette_to_harness();
}

// Buffers for the mode size, then the presenter's resize; the palette starts black and white.
bool allocate_frame_for_mode() {
    // The old buffers go first; a failed presenter resize frees the new ones, so frame stays null
    // and present_frame does nothing, and the sizes are recorded only after both steps succeed.
    free_buffers();
    const int32_t w = g_display.mode.width;
    const int32_t h = g_display.mode.height;
    if (!alloc_buffers(w, h)) {
        return false;
    }
    if (!g_display.presenter->resize(w, h)) {
        free_buffers();
        return false;
    }
    g_display.frame_width = w;
    g_display.frame_height = h;
    reset_palette();
    return true;
}

bool open_surfaces() {
    const DisplayMode& m = g_display.mode;
    // A page count above kMaxPages would write past the pages array, so the mode is refused before
    // any surface is opened.
    if (m.page_count > kMaxPages) {
        return false;
    }
    auto open = [&m](DisplaySurface& s) {
        s.open = 1;
        s.width = m.width;
        s.height = m.height;
        s.bits_per_pixel = m.bits_per_pixel;
    };
    open(g_display.screen);
    for (int32_t i = 0; i < m.page_count; ++i) {
        open(g_display.pages[i]);
    }
    return true;
}

void show_window() {
    if (g_display.host != nullptr && g_display.host->show != nullptr) {
        g_display.host->show();
    }
}

// A null choice means no WebGPU presenter exists in this build. A failing presenter other than SDL
// falls back to the SDL presenter; SDL failing, chosen or as fallback, fails the whole start.
bool start_presenter(const Presenter* chosen, SDL_Window* window, bool vsync) {
    if (chosen != nullptr && chosen->init(window, vsync)) {
        g_display.presenter = chosen;
        return true;
    }
    if (chosen == nullptr) {
        SDL_Log("WebGPU : programme construit sans WebGPU");
    }
    SDL_Log("zv_render : moteur %s indisponible", chosen != nullptr ? chosen->name : "webgpu");
    if (chosen == &kSdlPresenter) {
        return false;
    }
    if (!kSdlPresenter.init(window, vsync)) {
        return false;
    }
    g_display.presenter = &kSdlPresenter;
    return true;
}

// Shuts down any previous presenter first. ZV_RENDER_3D enables the GPU scene by its mere
// presence; ZV_RENDER_ENGINE, when set, decides the engine alone (only "webgpu", in any case,
// picks WebGPU); without it, a "moteur" setting of "3d" picks WebGPU and turns the scene on.
bool choose_presenter() {
    if (g_display.presenter != nullptr) {
        g_display.presenter->shutdown();
        g_display.presenter = nullptr;
    }
    SDL_Window* window = g_display.host != nullptr ? g_display.host->window() : nullptr;
    if (window == nullptr) {
        return false;
    }
    g_display.gpu_scene_enabled = SDL_getenv("ZV_RENDER_3D") != nullptr;
    bool want_webgpu = false;
    if (const char* engine = SDL_getenv("ZV_RENDER_ENGINE")) {
        want_webgpu = SDL_strcasecmp(engine, "webgpu") == 0;
    } else if (SDL_strcasecmp(config_lookup("moteur", "origine"), "3d") == 0) {
        want_webgpu = true;
        g_display.gpu_scene_enabled = true;
    }
    // Vertical sync is requested only when the harness is not active.
    const bool vsync = !harness_active();
    const Presenter* chosen = want_webgpu ? webgpu_presenter() : &kSdlPresenter;
    if (!start_presenter(chosen, window, vsync)) {
        return false;
    }
    // Buffers are made only for a mode with both sizes positive; if that fails the new presenter
    // is shut down again, so no presenter stays active without its buffers.
    if (g_display.mode.width > 0 && g_display.mode.height > 0 && !allocate_frame_for_mode()) {
        g_display.presenter->shutdown();
        g_display.presenter = nullptr;
        return false;
    }
    return true;
}

// Overlay for the GPU scene: the 2D picture with the untouched scene pixels made transparent.
const uint32_t* build_overlay() {
    // Returns null unless the scene is on, rectangles were marked this frame and the WebGPU
    // presenter is active. Otherwise it copies the converted image and, inside each rectangle,
    // zeroes every pixel whose index still equals the snapshot's, leaving alpha 0 there; pixels
    // drawn over since the snapshot keep their colour.
    if (!g_display.gpu_scene_enabled || g_display.snapshot_rect_count == 0 ||
        std::strcmp(g_display.presenter->name, "webgpu") != 0) {
        return nullptr;
    }
    const int32_t fw = g_display.frame_width;
    const size_t pixels = static_cast<size_t>(fw) * static_cast<size_t>(g_display.frame_height);
    std::memcpy(g_display.overlay, g_display.image, pixels * sizeof(uint32_t));
    for (int32_t r = 0; r < g_display.snapshot_rect_count; ++r) {
        const int32_t* rect = g_display.snapshot_rects[r];
        for (int32_t y = rect[1]; y <= rect[3]; ++y) {
            for (int32_t x = rect[0]; x <= rect[2]; ++x) {
                // Row-major index: in a 640-wide frame, pixel (10, 2) is 2 x 640 + 10 = 1290.
                const size_t i = static_cast<size_t>(y) * fw + x;
                if (g_display.frame[i] == g_display.snapshot[i]) {
                    g_display.overlay[i] = 0;
                }
            }
        }
    }
    return g_display.overlay;
}

// Does nothing without a presenter or a frame, for instance before the first mode is set.
void present_frame() {
    if (g_display.presenter == nullptr || g_display.frame == nullptr) {
        return;
    }
    const size_t pixels =
        static_cast<size_t>(g_display.frame_width) * static_cast<size_t>(g_display.frame_height);
    // The overlay needs the 32-bit image, so a frame with one always takes the two-step path.
    const bool overlay_wanted = g_display.gpu_scene_enabled && g_display.snapshot_rect_count > 0;
    // The direct indexed path is taken only when the presenter offers it and no overlay is needed.
    if (g_display.presenter->present_indexed != nullptr && !overlay_wanted) {
        g_display.presenter->present_indexed(g_display.frame, g_display.palette);
    } else {
        // image must be converted before build_overlay copies it; the overlay argument may be
        // null.
        convert_frame(g_display.frame, g_display.palette, g_display.image, pixels);
        g_display.presenter->present(g_display.image, g_display.palette, build_overlay());
    }
    // Rectangles belong to one frame, so they are cleared after the overlay has used them, and the
    // scene capture is closed with them.
    g_display.snapshot_rect_count = 0;
    scene_capture_close();
}

}  // namespace

// The pointer is stored, not copied: the host must outlive the display.
void display_set_window_host(const DisplayWindowHost* host) { g_display.host = host; }

DisplayMode& display_mode() { return g_display.mode; }
DisplaySurface* display_screen() { return &g_display.screen; }
// Indices outside 0..kMaxPages-1 give null.
DisplaySurface* display_page(int32_t index) {
    return index >= 0 && index < kMaxPages ? &g_display.pages[index] : nullptr;
}

// Surfaces are reset first, so a failure at any step leaves all of them closed. The window is
// asked for at 640 x 480 with the host's full-screen flag; returns 1 on success and 0 otherwise.
int display_open() {
    reset_surfaces();
    if (g_display.host == nullptr ||
        !g_display.host->create("Zentravo", g_display.host->full_screen(), 640, 480)) {
        return 0;
    }
    if (!choose_presenter()) {
        return 0;
    }
    if (!open_surfaces()) {
        return 0;
    }
    show_window();
    return 1;
}

// Needs a presenter from display_open and a positive mode size; if the surfaces cannot open, the
// new buffers are freed again.
int display_set_mode() {
    if (g_display.presenter == nullptr || g_display.mode.width <= 0 || g_display.mode.height <= 0) {
        return 0;
    }
    if (!allocate_frame_for_mode()) {
        return 0;
    }
    if (!open_surfaces()) {
        free_buffers();
        return 0;
    }
    show_window();
    return 1;
}

// Buffers first, then the presenter; returns 1 even when nothing was open.
int display_close() {
    free_buffers();
    if (g_display.presenter != nullptr) {
        g_display.presenter->shutdown();
        g_display.presenter = nullptr;
    }
    reset_surfaces();
    return 1;
}

// Same conversion and harness copy as a restore; the result is 1 whatever the input.
int display_set_palette(const uint8_t rgb[768]) {
    display_restore_palette(rgb);
    return 1;
}

// Each RGB triple becomes one opaque word: bytes 0x12, 0x34, 0x56 give 0xFF123456.
void display_restore_palette(const uint8_t rgb[768]) {
    for (int i = 0; i < 256; ++i) {
        g_display.palette[i] = 0xFF000000u | static_cast<uint32_t>(rgb[3 * i]) << 16 |
                               static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    palette_to_harness();
}

// The inverse of display_restore_palette, with the alpha byte dropped.
void display_get_palette(uint8_t rgb[768]) {
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = g_display.palette[i];
        rgb[3 * i] = static_cast<uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(c);
    }
}

// The harness sees the source rectangle before any check, even for a closed surface. Destination
// clipping trims the source too; the source rectangle itself is trusted to lie inside src. An open
// surface returns 1 even when nothing is left to copy or no frame exists.
int display_blit(const uint8_t* src, int32_t src_pitch, int32_t src_x, int32_t src_y, int32_t width,
                 int32_t height, DisplaySurface* surface, int32_t dst_x, int32_t dst_y) {
    const uint8_t* start = src + static_cast<ptrdiff_t>(src_y) * src_pitch + src_x;
    if (harness_active()) {
        harness_capture_frame(start, src_pitch, width, height);
    }
    if (surface == nullptr || !surface->open) {
        return 0;
    }
    if (g_display.frame != nullptr) {
        const int32_t fw = g_display.frame_width;
        const int32_t fh = g_display.frame_height;
        if (dst_x < 0) {
            // A negative destination skips source columns: dst_x = -10 with width 100 starts 10
            // bytes in, copies 90 columns and lands at column 0.
            start += -dst_x;
            width += dst_x;
            dst_x = 0;
        }
        if (dst_y < 0) {
            start += static_cast<ptrdiff_t>(-dst_y) * src_pitch;
            height += dst_y;
            dst_y = 0;
        }
        // Right and bottom edges: width 100 at dst_x 600 in a 640-wide frame keeps 40 columns.
        width = std::min(width, fw - dst_x);
        height = std::min(height, fh - dst_y);
        if (height > 0 && width > 0) {
            for (int32_t row = 0; row < height; ++row) {
                std::memcpy(g_display.frame + static_cast<size_t>(dst_y + row) * fw + dst_x,
                            start + static_cast<ptrdiff_t>(row) * src_pitch, static_cast<size_t>(width));
            }
        }
    }
    // Every surface writes the same frame, so a Screen blit presents at once and a Page blit waits
    // for display_show_page.
    if (surface->kind == SurfaceKind::Screen) {
        present_frame();
    }
    return 1;
}

// Only an open Page surface is accepted; it presents the shared frame as it stands.
int display_show_page(DisplaySurface* surface) {
    if (surface == nullptr || surface->kind != SurfaceKind::Page || !surface->open) {
        return 0;
    }
    present_frame();
    return 1;
}

// Clears the whole shared frame whichever surface is named, without presenting.
int display_clear(DisplaySurface* surface) {
    if (surface == nullptr || !surface->open) {
        return 0;
    }
    if (g_display.frame != nullptr) {
        std::memset(g_display.frame, 0,
                    static_cast<size_t>(g_display.frame_width) * static_cast<size_t>(g_display.frame_height));
    }
    return 1;
}

// buffer is read at the same coordinates as the frame, with its own pitch. Clipping example: x0 =
// -5, x1 = 700 in a 640-wide frame keeps columns 0 to 639.
bool display_snapshot_rect(const uint8_t* buffer, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (g_display.snapshot == nullptr || buffer == nullptr || g_display.snapshot_rect_count >= kMaxSnapshotRects) {
        return false;
    }
    x1 = std::min(x1, g_display.frame_width - 1);
    y1 = std::min(y1, g_display.frame_height - 1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    if (x1 < x0 || y1 < y0) {
        return false;
    }
    const int32_t fw = g_display.frame_width;
    for (int32_t y = y0; y <= y1; ++y) {
        std::memcpy(g_display.snapshot + static_cast<size_t>(y) * fw + x0,
                    buffer + static_cast<ptrdiff_t>(y) * pitch + x0, static_cast<size_t>(x1 - x0 + 1));
    }
    // The rectangle stays listed until the next present_frame empties the list.
    int32_t* rect = g_display.snapshot_rects[g_display.snapshot_rect_count++];
    rect[0] = x0;
    rect[1] = y0;
    rect[2] = x1;
    rect[3] = y1;
    return true;
}

void display_toggle_gpu_scene() { g_display.gpu_scene_enabled = !g_display.gpu_scene_enabled; }
bool display_gpu_scene_enabled() { return g_display.gpu_scene_enabled; }

int32_t display_frame_width() { return g_display.frame_width; }
int32_t display_frame_height() { return g_display.frame_height; }
const uint8_t* display_frame() { return g_display.frame; }
const uint32_t* display_image() { return g_display.image; }
const uint32_t* display_palette() { return g_display.palette; }
// Null while no presenter is active.
const char* display_presenter_name() {
    return g_display.presenter != nullptr ? g_display.presenter->name : nullptr;
}

}  // namespace zv

namespace zv {

// Only fills in the requested mode (8 bits, one page); nothing changes until display_set_mode or
// display_open, and an index outside 0..2 leaves the mode as it was.
bool display_mode_from_index(int32_t index) {
    static constexpr int32_t kModes[3][2] = {{320, 200}, {640, 480}, {800, 600}};
    if (index < 0 || index > 2) {
        return false;
    }
    g_display.mode = DisplayMode{kModes[index][0], kModes[index][1], 8, 1};
    return true;
}

}  // namespace zv
