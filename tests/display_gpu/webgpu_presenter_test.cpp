// The WebGPU presenter on a real X window (a private Xvfb) and the machine's Vulkan driver
// (lavapipe where there is no GPU). The window's pixels are read back with ImageMagick's import.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "gpu_test_window.h"
#include "display/letterbox.h"
#include "display/presenter.h"
#include "platform/config.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using test::all_logged;
using test::capture_log;
using test::g_logged;
using test::g_window;
using test::kHost;
using test::set_env;

bool logged(const std::string& part) {
    for (const std::string& line : g_logged) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A 320 x 200 picture whose neighbouring pixels differ, through a palette of distinct colours.
struct Picture {
    std::vector<uint8_t> indices = std::vector<uint8_t>(320 * 200);
    std::array<uint8_t, 768> rgb{};
    Picture() {
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                indices[y * 320 + x] = static_cast<uint8_t>(x * 7 + y * 13 + (x * y >> 4));
            }
        }
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = static_cast<uint8_t>(i);
            rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
            rgb[3 * i + 2] = static_cast<uint8_t>(i * 37);
        }
    }
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;  // 3 bytes a pixel, rows top-down
};

class WebGpuPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ok()) << server_.error();
        set_env("DISPLAY", server_.display().c_str());
        set_env("SDL_VIDEO_DRIVER", "x11");
        set_env("ZV_RENDER_ENGINE", "webgpu");
        config_reset();
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        g_logged.clear();
        SDL_SetLogOutputFunction(capture_log, nullptr);
        display_set_window_host(&kHost);
    }
    void TearDown() override {
        display_close();
        if (g_window != nullptr) {
            SDL_DestroyWindow(g_window);
            g_window = nullptr;
        }
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        set_env("SDL_VIDEO_DRIVER", "dummy");
        set_env("ZV_RENDER_ENGINE", "sdl");
    }

    void show(const Picture& picture) {
        display_set_palette(picture.rgb.data());
        ASSERT_EQ(display_blit(picture.indices.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0), 1);
    }

    Screenshot screenshot() {
        Screenshot shot;
        SDL_GetWindowSizeInPixels(g_window, &shot.width, &shot.height);
        const Sint64 id = SDL_GetNumberProperty(SDL_GetWindowProperties(g_window), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0);
        const std::string file = (dir_.path() / "shot.rgb").string();
        const std::string command = "import -window " + std::to_string(id) + " -depth 8 'rgb:" + file + "'";
        EXPECT_EQ(test::run_with_display(server_.display(), command), 0) << command;
        shot.rgb = test::read_file_bytes(file);
        EXPECT_EQ(shot.rgb.size(), static_cast<size_t>(shot.width) * shot.height * 3);
        return shot;
    }

    // Pixels that differ from the picture scaled into the letterbox with nearest sampling (black
    // outside it). Pixels whose centre falls on a texel edge could take either texel and are left
    // out: at the scales used here no pixel of the 4:3 area lands exactly on one, or a handful do.
    static int64_t mismatches(const Screenshot& shot, const Picture& picture, std::string* first) {
        const LetterboxRect box = letterbox_rect(shot.width, shot.height);
        int64_t wrong = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                std::array<uint8_t, 3> want = {0, 0, 0};
                const double u = (x + 0.5 - box.x) / box.width * 320.0;
                const double v = (y + 0.5 - box.y) / box.height * 200.0;
                if (u >= 0 && u < 320 && v >= 0 && v < 200) {
                    if (std::fabs(u - std::round(u)) < 1e-3 || std::fabs(v - std::round(v)) < 1e-3) {
                        continue;
                    }
                    const uint8_t index = picture.indices[static_cast<int>(v) * 320 + static_cast<int>(u)];
                    want = {picture.rgb[3 * index], picture.rgb[3 * index + 1], picture.rgb[3 * index + 2]};
                }
                const auto* got = reinterpret_cast<const uint8_t*>(shot.rgb.data()) + (static_cast<size_t>(y) * shot.width + x) * 3;
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                    if (wrong++ == 0 && first != nullptr) {
                        *first = "at " + std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(got[0]) +
                                 "," + std::to_string(got[1]) + "," + std::to_string(got[2]) + " want " +
                                 std::to_string(want[0]) + "," + std::to_string(want[1]) + "," + std::to_string(want[2]);
                    }
                }
            }
        }
        return wrong;
    }

    test::Xvfb server_;
    test::TempDir dir_;
};

// The window shows the frame in the letterbox; a window resize reconfigures only the surface, the
// frame texture stays, and the picture follows the new letterbox.
TEST_F(WebGpuPresenterTest, ShowsTheFrameInTheLetterboxAcrossAWindowResize) {
    ASSERT_TRUE(display_mode_from_index(0));
    ASSERT_EQ(display_open(), 1) << all_logged();
    ASSERT_STREQ(display_presenter_name(), "webgpu") << all_logged();
    const Picture picture;
    show(picture);
    const WebGpuPresenterInfo before = webgpu_presenter_info();
    EXPECT_EQ(before.surface_width, 640);
    EXPECT_EQ(before.surface_height, 480);
    EXPECT_EQ(before.frame_width, 320);
    EXPECT_EQ(before.frame_height, 200);
    std::string first;
    EXPECT_EQ(mismatches(screenshot(), picture, &first), 0) << first;

    // Wide and tall windows that fit the test server's 1024 x 768 screen, so all of them can be read.
    for (const auto& [w, h] : {std::pair{1000, 600}, std::pair{600, 700}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_TRUE(SDL_SetWindowPosition(g_window, 0, 0));
        ASSERT_TRUE(SDL_SetWindowSize(g_window, w, h));
        // Without a window manager a move is not always confirmed; the new size is what counts.
        SDL_SyncWindow(g_window);
        ASSERT_TRUE(test::eventually(
            [&] {
                SDL_PumpEvents();
                int pw = 0;
                int ph = 0;
                return SDL_GetWindowSizeInPixels(g_window, &pw, &ph) && pw == w && ph == h;
            },
            std::chrono::seconds(20)));
        show(picture);
        const WebGpuPresenterInfo after = webgpu_presenter_info();
        EXPECT_EQ(after.surface_width, w);
        EXPECT_EQ(after.surface_height, h);
        EXPECT_EQ(after.frame_texture, before.frame_texture);
        EXPECT_EQ(after.frame_width, 320);
        first.clear();
        EXPECT_EQ(mismatches(screenshot(), picture, &first), 0) << first;
    }
    EXPECT_FALSE(logged("WebGPU : erreur")) << all_logged();
}

// With no Vulkan driver there is no adapter: the log says so, and the SDL presenter shows the frame.
TEST_F(WebGpuPresenterTest, WithoutAnAdapterTheSdlPresenterRuns) {
    set_env("VK_ICD_FILENAMES", "/nonexistent/zentravo-no-driver.json");
    set_env("VK_DRIVER_FILES", "/nonexistent/zentravo-no-driver.json");
    ASSERT_TRUE(display_mode_from_index(0));
    const int opened = display_open();
    unsetenv("VK_ICD_FILENAMES");
    unsetenv("VK_DRIVER_FILES");
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "VK_ICD_FILENAMES");
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "VK_DRIVER_FILES");
    ASSERT_EQ(opened, 1);
    EXPECT_STREQ(display_presenter_name(), "sdl");
    EXPECT_TRUE(logged("WebGPU : pas de carte graphique (")) << all_logged();
    EXPECT_TRUE(logged("zv_render : moteur webgpu indisponible")) << all_logged();
    EXPECT_FALSE(webgpu_presenter_info().started);
    const Picture picture;
    show(picture);
    std::string first;
    EXPECT_EQ(mismatches(screenshot(), picture, &first), 0) << first;
}

}  // namespace
}  // namespace zv
