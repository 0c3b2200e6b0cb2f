#include <SDL3/SDL.h>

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

void sdl_present(const uint32_t* image, const uint32_t*, const uint32_t*) {
    if (g_sdl.renderer == nullptr || g_sdl.texture == nullptr) {
        return;
    }
    SDL_UpdateTexture(g_sdl.texture, nullptr, image, g_sdl.width * 4);
    SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_sdl.renderer);
    SDL_RenderTexture(g_sdl.renderer, g_sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(g_sdl.renderer);
}

}  // namespace

const Presenter kSdlPresenter = {"sdl", sdl_init, sdl_shutdown, sdl_resize, sdl_present};

// Tests read the presented picture back through the renderer.
SDL_Renderer* sdl_presenter_renderer() { return g_sdl.renderer; }

}  // namespace zv
