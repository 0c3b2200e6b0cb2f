// The present step at the three race resolutions: the palette conversion alone, the conversion
// and upload into the SDL presenter's texture the two ways (converted into a separate image and
// copied in with SDL_UpdateTexture, as the display did before; converted straight into the
// locked texture, as it does now), each presenter's whole present, the SDL one on SDL's dummy
// video driver and the WebGPU one on a private Xvfb with the machine's Vulkan driver (lavapipe
// without a GPU). Medians of five repetitions.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/frame_convert.h"
#include "display/presenter.h"
#include "platform/random.h"

namespace {

using ConvertFn = void (*)(const uint8_t*, const uint32_t*, uint32_t*, size_t);

struct Picture {
    std::vector<uint8_t> frame;
    std::vector<uint32_t> image;
    uint32_t palette[256];

    Picture(size_t width, size_t height) : frame(width * height), image(width * height) {
        zv::RandomGenerator random(12345);
        for (uint8_t& px : frame) {
            px = static_cast<uint8_t>(random.next());
        }
        for (uint32_t i = 0; i < 256; ++i) {
            palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
        }
    }
};

void set_pixels_processed(benchmark::State& state, const Picture& picture) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * picture.frame.size()));
}

void run_convert(benchmark::State& state, ConvertFn convert) {
    Picture picture(static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    for (auto _ : state) {
        convert(picture.frame.data(), picture.palette, picture.image.data(), picture.frame.size());
        benchmark::DoNotOptimize(picture.image.data());
        benchmark::ClobberMemory();
    }
    set_pixels_processed(state, picture);
}

// The plain loop every machine runs, beside the path convert_frame picks on this one.
void BM_ConvertFramePortable(benchmark::State& state) { run_convert(state, zv::convert_frame_portable); }
void BM_ConvertFrame(benchmark::State& state) { run_convert(state, zv::convert_frame); }

// A private X server for the WebGPU presenter, started on first use and stopped at exit.
struct XServer {
    pid_t pid = -1;
    std::string display;
    std::string error;
};

XServer& x_server() {
    static XServer server = [] {
        XServer s;
        int fds[2];
        if (pipe(fds) != 0) {
            s.error = "pipe failed";
            return s;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (pid < 0 || number.empty()) {
            s.error = "Xvfb did not start";
            return s;
        }
        s.pid = pid;
        s.display = ":" + number;
        std::atexit([] {
            if (x_server().pid > 0) {
                kill(x_server().pid, SIGTERM);
                waitpid(x_server().pid, nullptr, 0);
            }
        });
        return s;
    }();
    return server;
}

// SDL video on the given driver with a 640 x 480 window (the game's windowed size) and the
// presenter started without vsync at the frame size; everything is stopped again on the way out.
class PresenterSession {
public:
    PresenterSession(benchmark::State& state, const zv::Presenter* presenter, const char* driver) : presenter_(presenter) {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, driver);
        if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
            state.SkipWithError((std::string("SDL video: ") + SDL_GetError()).c_str());
            return;
        }
        video_ = true;
        window_ = SDL_CreateWindow("present bench", 640, 480, 0);
        if (window_ == nullptr || presenter_ == nullptr || !presenter_->init(window_, false)) {
            state.SkipWithError("the presenter did not start");
            return;
        }
        started_ = true;
        if (!presenter_->resize(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) {
            state.SkipWithError("the presenter has no texture of that size");
            return;
        }
        ok_ = true;
    }
    ~PresenterSession() {
        if (started_) {
            presenter_->shutdown();
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    bool ok() const { return ok_; }

private:
    const zv::Presenter* presenter_;
    SDL_Window* window_ = nullptr;
    bool video_ = false;
    bool started_ = false;
    bool ok_ = false;
};

// Conversion + upload into the SDL texture, without drawing it.
void BM_SdlUploadBefore(benchmark::State& state) {
    PresenterSession session(state, &zv::kSdlPresenter, "dummy");
    Picture picture(static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    if (!session.ok()) {
        return;
    }
    for (auto _ : state) {
        zv::convert_frame(picture.frame.data(), picture.palette, picture.image.data(), picture.frame.size());
        zv::sdl_presenter_upload_image(picture.image.data());
        benchmark::ClobberMemory();
    }
    set_pixels_processed(state, picture);
}

void BM_SdlUploadAfter(benchmark::State& state) {
    PresenterSession session(state, &zv::kSdlPresenter, "dummy");
    Picture picture(static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    if (!session.ok()) {
        return;
    }
    for (auto _ : state) {
        zv::sdl_presenter_upload_frame(picture.frame.data(), picture.palette);
        benchmark::ClobberMemory();
    }
    set_pixels_processed(state, picture);
}

// The whole present: conversion, upload, drawing and showing.
void run_present_image(benchmark::State& state, const zv::Presenter* presenter, const char* driver) {
    PresenterSession session(state, presenter, driver);
    Picture picture(static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    if (!session.ok()) {
        return;
    }
    for (auto _ : state) {
        zv::convert_frame(picture.frame.data(), picture.palette, picture.image.data(), picture.frame.size());
        presenter->present(picture.image.data(), picture.palette, nullptr);
    }
    set_pixels_processed(state, picture);
}

void BM_SdlPresentBefore(benchmark::State& state) { run_present_image(state, &zv::kSdlPresenter, "dummy"); }

void BM_SdlPresentAfter(benchmark::State& state) {
    PresenterSession session(state, &zv::kSdlPresenter, "dummy");
    Picture picture(static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    if (!session.ok()) {
        return;
    }
    for (auto _ : state) {
        zv::kSdlPresenter.present_indexed(picture.frame.data(), picture.palette);
    }
    set_pixels_processed(state, picture);
}

// The WebGPU presenter takes the 32-bit image (the display converts first): one path, the same
// before and after.
void BM_WebGpuPresent(benchmark::State& state) {
    if (zv::webgpu_presenter() == nullptr) {
        state.SkipWithError("built without WebGPU");
        return;
    }
    XServer& server = x_server();
    if (!server.error.empty()) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "DISPLAY", server.display.c_str(), true);
    run_present_image(state, zv::webgpu_presenter(), "x11");
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({320, 200})->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond);
    b->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.2);
}

BENCHMARK(BM_ConvertFramePortable)->Apply(sizes);
BENCHMARK(BM_ConvertFrame)->Apply(sizes);
BENCHMARK(BM_SdlUploadBefore)->Apply(sizes);
BENCHMARK(BM_SdlUploadAfter)->Apply(sizes);
BENCHMARK(BM_SdlPresentBefore)->Apply(sizes);
BENCHMARK(BM_SdlPresentAfter)->Apply(sizes);
BENCHMARK(BM_WebGpuPresent)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
