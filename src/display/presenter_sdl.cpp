#include <SDL3/SDL.h>

#include <cstring>
#include <vector>

#include "display/frame_convert.h"
#include "display/frame_scale.h"
#include "display/presenter.h"

namespace zv {
namespace {

struct SdlPresenterState {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // SDL's software renderer enlarges a texture slowly; with it the presenter enlarges the frame
    // itself, straight into the window's surface. The enlargement copies SDL's own pixel choice,
    // learnt by drawing a probe picture (see learn_scale), so the window shows the same pixels
    // either way.
    bool own_scaling = false;
    bool scaling_known = false;  // scale, picture and the output size below are learnt
    int output_width = 0;
    int output_height = 0;
    SDL_FRect picture{};
    FrameScale scale;
    SDL_Window* window = nullptr;
};

SdlPresenterState g_sdl;
bool g_own_scaling_allowed = true;

void forget_scaling() {
    g_sdl.scaling_known = false;
    g_sdl.output_width = 0;
    g_sdl.output_height = 0;
}

bool sdl_init(SDL_Window* window, bool vsync) {
    g_sdl.renderer = SDL_CreateRenderer(window, nullptr);
    if (g_sdl.renderer == nullptr) {
        return false;
    }
    SDL_SetRenderVSync(g_sdl.renderer, vsync ? 1 : 0);
    if (!SDL_SetRenderLogicalPresentation(g_sdl.renderer, 640, 480, SDL_LOGICAL_PRESENTATION_LETTERBOX)) {
        SDL_DestroyRenderer(g_sdl.renderer);
        g_sdl.renderer = nullptr;
        return false;
    }
    g_sdl.window = window;
    const char* name = SDL_GetRendererName(g_sdl.renderer);
    g_sdl.own_scaling = name != nullptr && std::strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
    return true;
}

void sdl_shutdown() {
    forget_scaling();
    if (g_sdl.texture != nullptr) {
        SDL_DestroyTexture(g_sdl.texture);
        g_sdl.texture = nullptr;
    }
    if (g_sdl.renderer != nullptr) {
        SDL_DestroyRenderer(g_sdl.renderer);
        g_sdl.renderer = nullptr;
    }
}

bool sdl_resize(int32_t width, int32_t height) {
    forget_scaling();
    if (g_sdl.texture != nullptr) {
        SDL_DestroyTexture(g_sdl.texture);
        g_sdl.texture = nullptr;
    }
    g_sdl.texture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    if (g_sdl.texture == nullptr) {
        return false;
    }
    SDL_SetTextureScaleMode(g_sdl.texture, SDL_SCALEMODE_NEAREST);
    g_sdl.width = width;
    g_sdl.height = height;
    return true;
}

// The picture is opaque, so where it covers the whole output (the output has its shape) the bars
// need no clearing; clearing first would write the whole output a second time.
bool picture_covers_output() {
    SDL_FRect rect;
    int width = 0;
    int height = 0;
    if (!SDL_GetRenderLogicalPresentationRect(g_sdl.renderer, &rect) ||
        !SDL_GetCurrentRenderOutputSize(g_sdl.renderer, &width, &height)) {
        return false;
    }
    return rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.w >= static_cast<float>(width) &&
           rect.y + rect.h >= static_cast<float>(height);
}

void clear_bars() {
    if (!picture_covers_output()) {
        SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_sdl.renderer);
    }
}

void show_texture() {
    clear_bars();
    SDL_RenderTexture(g_sdl.renderer, g_sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(g_sdl.renderer);
}

// Probe pixels name their own column and row; 0 is a bar.
constexpr uint32_t kProbeMark = 0x800000u;
constexpr int32_t kProbeLimit = 2048;
uint32_t probe_pixel(int32_t x, int32_t y) {
    return kProbeMark | static_cast<uint32_t>(x) << 11 | static_cast<uint32_t>(y);
}

// Draws a probe picture the way a frame is drawn and reads back which source pixel each output
// pixel shows. False when the answer is not a plain enlargement into one rectangle: the frame is
// then left to SDL.
bool learn_scale(int output_width, int output_height) {
    const int32_t w = g_sdl.width;
    const int32_t h = g_sdl.height;
    if (w <= 0 || h <= 0 || w >= kProbeLimit || h >= kProbeLimit || output_width <= 0 || output_height <= 0) {
        return false;
    }
    SDL_Texture* probe = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (probe == nullptr) {
        return false;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = probe_pixel(x, y);
        }
    }
    SDL_SetTextureScaleMode(probe, SDL_SCALEMODE_NEAREST);
    const bool drawn = SDL_UpdateTexture(probe, nullptr, pixels.data(), w * 4) &&
                       SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255) && SDL_RenderClear(g_sdl.renderer) &&
                       SDL_RenderTexture(g_sdl.renderer, probe, nullptr, nullptr);
    // The software renderer draws into the window's surface; the frame is enlarged straight into
    // it, where a texture would be written and then copied. The probe shows whether that holds.
    const bool flushed = drawn && SDL_FlushRenderer(g_sdl.renderer);
    SDL_DestroyTexture(probe);
    SDL_Surface* shot = flushed ? SDL_GetWindowSurface(g_sdl.window) : nullptr;
    if (shot == nullptr || shot->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(shot)) {
        return false;
    }
    bool plain = shot->w == output_width && shot->h == output_height;
    // The picture's rectangle: the first and last rows and columns holding probe pixels.
    int x0 = shot->w;
    int y0 = shot->h;
    int x1 = -1;
    int y1 = -1;
    auto at = [shot](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch)[x] &
               0xFFFFFFu;
    };
    for (int y = 0; plain && y < shot->h; ++y) {
        for (int x = 0; x < shot->w; ++x) {
            if (at(x, y) != 0) {
                x0 = x < x0 ? x : x0;
                y0 = y < y0 ? y : y0;
                x1 = x > x1 ? x : x1;
                y1 = y > y1 ? y : y1;
            }
        }
    }
    plain = plain && x1 >= x0 && y1 >= y0;
    FrameScale& scale = g_sdl.scale;
    scale.source_width = w;
    scale.source_height = h;
    scale.columns.clear();
    scale.rows.clear();
    if (plain) {
        for (int x = x0; x <= x1; ++x) {
            scale.columns.push_back(static_cast<int32_t>(at(x, y0) >> 11 & 0x7FF));
        }
        for (int y = y0; y <= y1; ++y) {
            scale.rows.push_back(static_cast<int32_t>(at(x0, y) & 0x7FF));
        }
    }
    // Every pixel must agree: probe pixels inside the rectangle as the maps say, bars outside.
    for (int y = 0; plain && y < shot->h; ++y) {
        for (int x = 0; plain && x < shot->w; ++x) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            const uint32_t expected = inside ? probe_pixel(scale.columns[x - x0], scale.rows[y - y0]) : 0u;
            plain = at(x, y) == expected;
        }
    }
    for (const int32_t c : scale.columns) {
        plain = plain && c < w;
    }
    for (const int32_t r : scale.rows) {
        plain = plain && r < h;
    }
    if (!plain) {
        return false;
    }
    frame_scale_prepare(scale);
    g_sdl.picture = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                     static_cast<float>(y1 - y0 + 1)};
    return true;
}

// True when the frame should be enlarged here; learns the enlargement when the output size changed.
bool scaling_ready() {
    if (!g_sdl.own_scaling || !g_own_scaling_allowed || g_sdl.texture == nullptr) {
        return false;
    }
    int width = 0;
    int height = 0;
    if (!SDL_GetRenderOutputSize(g_sdl.renderer, &width, &height)) {
        return false;
    }
    if (width != g_sdl.output_width || height != g_sdl.output_height) {
        forget_scaling();
        g_sdl.output_width = width;
        g_sdl.output_height = height;
        g_sdl.scaling_known = learn_scale(width, height);
    }
    return g_sdl.scaling_known;
}

// Enlarges the frame (8-bit with its palette, or a 32-bit image) straight into the window's
// surface where SDL would have put the enlarged picture.
bool show_scaled(const uint8_t* frame, const uint32_t* palette, const uint32_t* image) {
    clear_bars();
    SDL_FlushRenderer(g_sdl.renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(g_sdl.window);
    if (surface == nullptr || surface->w != g_sdl.output_width || surface->h != g_sdl.output_height ||
        surface->format != SDL_PIXELFORMAT_XRGB8888) {
        forget_scaling();
        return false;
    }
    const size_t pitch = static_cast<size_t>(surface->pitch);
    auto* corner = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(g_sdl.picture.y) * pitch +
                   static_cast<size_t>(g_sdl.picture.x) * 4;
    frame_scale(g_sdl.scale, frame, palette, image, reinterpret_cast<uint32_t*>(corner), pitch);
    SDL_RenderPresent(g_sdl.renderer);
    return true;
}

void sdl_present(const uint32_t* image, const uint32_t*, const uint32_t*) {
    if (scaling_ready() && show_scaled(nullptr, nullptr, image)) {
        return;
    }
    if (sdl_presenter_upload_image(image)) {
        show_texture();
    }
}

void sdl_present_indexed(const uint8_t* frame, const uint32_t palette[256]) {
    if (scaling_ready() && show_scaled(frame, palette, nullptr)) {
        return;
    }
    if (sdl_presenter_upload_frame(frame, palette)) {
        show_texture();
    }
}

}  // namespace

bool sdl_presenter_upload_image(const uint32_t* image) {
    if (g_sdl.renderer == nullptr || g_sdl.texture == nullptr) {
        return false;
    }
    return SDL_UpdateTexture(g_sdl.texture, nullptr, image, g_sdl.width * 4);
}

// The conversion writes straight into the texture's memory: the image is written once, where a
// conversion followed by SDL_UpdateTexture writes it twice.
bool sdl_presenter_upload_frame(const uint8_t* frame, const uint32_t palette[256]) {
    if (g_sdl.renderer == nullptr || g_sdl.texture == nullptr) {
        return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!SDL_LockTexture(g_sdl.texture, nullptr, &pixels, &pitch)) {
        return false;
    }
    const size_t width = static_cast<size_t>(g_sdl.width);
    if (static_cast<size_t>(pitch) == width * 4) {
        convert_frame(frame, palette, static_cast<uint32_t*>(pixels), width * static_cast<size_t>(g_sdl.height));
    } else {
        for (int32_t y = 0; y < g_sdl.height; ++y) {
            convert_frame(frame + y * width, palette,
                          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch),
                          width);
        }
    }
    SDL_UnlockTexture(g_sdl.texture);
    return true;
}

const Presenter kSdlPresenter = {"sdl", sdl_init, sdl_shutdown, sdl_resize, sdl_present, sdl_present_indexed};

// Tests read the presented picture back through the renderer.
SDL_Renderer* sdl_presenter_renderer() { return g_sdl.renderer; }

bool sdl_presenter_scales_itself() { return g_own_scaling_allowed && g_sdl.scaling_known; }

void sdl_presenter_allow_own_scaling(bool allowed) {
    g_own_scaling_allowed = allowed;
    forget_scaling();
}

}  // namespace zv
