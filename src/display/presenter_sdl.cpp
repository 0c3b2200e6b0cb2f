#include <SDL3/SDL.h>

#include "display/frame_convert.h"
#include "display/presenter.h"

namespace zv {
namespace {

struct SdlPresenterState {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

SdlPresenterState g_sdl;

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
    return true;
}

void sdl_shutdown() {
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

void show_texture() {
    if (!picture_covers_output()) {
        SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_sdl.renderer);
    }
    SDL_RenderTexture(g_sdl.renderer, g_sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(g_sdl.renderer);
}

void sdl_present(const uint32_t* image, const uint32_t*, const uint32_t*) {
    if (sdl_presenter_upload_image(image)) {
        show_texture();
    }
}

void sdl_present_indexed(const uint8_t* frame, const uint32_t palette[256]) {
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

}  // namespace zv
