/*
 * Tests the display layer against SDL's real video subsystem, with a hidden window supplied
 * through a test window host. Each fixture test starts with the render-engine variables unset, the
 * configuration reset, SDL's log captured into g_logged and the test host installed, so
 * display_open builds on the window test_create makes. Pixels are checked through the renderer's
 * read-back (centre_pixel) or through the window surface (read_window). The cases cover
 * enlargement, blit clipping and offsets, palette timing, mode changes, the presenter choice with
 * its WebGPU fallback and logging, and palette tinting.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/presenter.h"
#include "platform/config.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// A plain 640 x 480 window stands in for the shell's.
SDL_Window* g_test_window = nullptr;
// The second argument is ignored; the window is created hidden at the requested size and kept in
// g_test_window, and 1 or 0 reports whether SDL created it.
int test_create(const char* title, int32_t, int32_t w, int32_t h) {
    g_test_window = SDL_CreateWindow(title, w, h, SDL_WINDOW_HIDDEN);
    return g_test_window != nullptr ? 1 : 0;
}
void test_show() { SDL_ShowWindow(g_test_window); }
SDL_Window* test_window() { return g_test_window; }
int32_t test_full_screen() { return 0; }
const DisplayWindowHost kTestHost = {test_create, test_show, test_window, test_full_screen};

// SDL reads variables from its own copy of the environment; change both.
void set_env(const char* name, const char* value) {
    setenv(name, value, 1);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value, true);
}
void unset_env(const char* name) {
    unsetenv(name);
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
}

std::vector<std::string> g_logged;
// Keeps every message in arrival order, so tests can check the first and second lines a fallback
// logs; category and priority are dropped.
void capture_log(void*, int, SDL_LogPriority, const char* message) { g_logged.emplace_back(message); }

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // The variables are cleared before config_reset so no earlier test's engine choice leaks
        // in, and the host is installed before any display_open.
        unset_env("ZV_RENDER_ENGINE");
        unset_env("ZV_RENDER_3D");
        unset_env("ZV_WEBGPU_LIBRARY");
        config_reset();
        g_logged.clear();
        SDL_SetLogOutputFunction(capture_log, nullptr);
        display_set_window_host(&kTestHost);
    }
    void TearDown() override {
        // The display is closed before g_test_window is destroyed; loops that reopen the display
        // within one test repeat this same pair.
        display_close();
        if (g_test_window != nullptr) {
            SDL_DestroyWindow(g_test_window);
            g_test_window = nullptr;
        }
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unset_env("ZV_RENDER_ENGINE");
        unset_env("ZV_RENDER_3D");
        unset_env("ZV_WEBGPU_LIBRARY");
        config_reset();
    }

    // Index 0 gives the 320 x 200 frame the blit tests index into.
    void open_mode(int32_t index) {
        ASSERT_TRUE(display_mode_from_index(index));
        ASSERT_EQ(display_open(), 1);
    }

    // The colour at the centre of the window, read back from the renderer.
    static uint32_t centre_pixel() {
        SDL_Surface* shot = SDL_RenderReadPixels(sdl_presenter_renderer(), nullptr);
        EXPECT_NE(shot, nullptr);
        if (shot == nullptr) {
            return 0;
        }
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        SDL_ReadSurfacePixel(shot, shot->w / 2, shot->h / 2, &r, &g, &b, &a);
        SDL_DestroySurface(shot);
        // Packs the pixel as 0xRRGGBB with alpha dropped, so pure red reads 0xFF0000.
        return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    }
};

// What the window shows: its surface, which the software renderer presents.
std::vector<uint32_t> read_window() {
    SDL_Surface* surface = SDL_GetWindowSurface(g_test_window);
    std::vector<uint32_t> pixels;
    if (surface == nullptr) {
        ADD_FAILURE() << SDL_GetError();
        return pixels;
    }
    SDL_Surface* xrgb = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_XRGB8888);
    // The XRGB8888 copy gives one layout whatever the surface format. The width goes first, so a w
    // x h window yields w * h + 1 values and images of different shapes never compare equal.
    pixels.push_back(static_cast<uint32_t>(xrgb->w));
    for (int y = 0; y < xrgb->h; ++y) {
        // Rows are stepped by pitch, which may exceed w * 4; masking to 24 bits keeps the unused
        // top byte out of the comparison.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(xrgb->pixels) + y * xrgb->pitch);
        for (int x = 0; x < xrgb->w; ++x) {
            pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    SDL_DestroySurface(xrgb);
    return pixels;
}

// On SDL's software renderer the presenter enlarges frames itself; the window must show exactly
// what SDL's own enlargement showed, bars included, for every mode and window shape.
TEST_F(DisplayTest, OwnEnlargementShowsTheSamePixelsAsSdls) {
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{640, 480}, {1024, 768}, {1000, 600}, {700, 900}, {333, 250}, {1920, 1080}};
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i) {
        // Opaque entries whose colour bits are spread by a multiply, so neighbouring indices get
        // unrelated colours.
        palette[i] = 0xFF000000u | (i * 0x9E3779B1u >> 8);
    }
    open_mode(0);
    for (int32_t mode = 0; mode < 3; ++mode) {
        ASSERT_TRUE(display_mode_from_index(mode));
        ASSERT_EQ(display_set_mode(), 1);
        const char* renderer_name = SDL_GetRendererName(sdl_presenter_renderer());
        // The comparison only holds where the software renderer draws into the surface read_window
        // reads, so any other renderer skips the test.
        if (renderer_name == nullptr || std::string(renderer_name) != SDL_SOFTWARE_RENDERER) {
            GTEST_SKIP() << "renderer is " << (renderer_name != nullptr ? renderer_name : "unknown");
        }
        const int32_t sizes[3][2] = {{320, 200}, {640, 480}, {800, 600}};
        std::vector<uint8_t> frame(static_cast<size_t>(sizes[mode][0]) * static_cast<size_t>(sizes[mode][1]));
        // A fixed seed per mode makes the frame repeatable; each step multiplies and adds, and the
        // top byte becomes the index.
        uint32_t seed = 12345u + static_cast<uint32_t>(mode);
        for (uint8_t& px : frame) {
            seed = seed * 1664525u + 1013904223u;
            px = static_cast<uint8_t>(seed >> 24);
        }
        std::vector<uint32_t> image(frame.size());
        for (size_t i = 0; i < frame.size(); ++i) {
            image[i] = palette[frame[i]];
        }
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::to_string(sizes[mode][0]) + " on " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            ASSERT_TRUE(SDL_SetWindowSize(g_test_window, shape.w, shape.h));
            // Waits for the resize so the surface read back already has the new size, which the
            // size check confirms.
            SDL_SyncWindow(g_test_window);
            // First pass: SDL enlarges the frame, and its result becomes the reference.
            sdl_presenter_allow_own_scaling(false);
            kSdlPresenter.present_indexed(frame.data(), palette);
            ASSERT_FALSE(sdl_presenter_scales_itself());
            const std::vector<uint32_t> by_sdl = read_window();
            ASSERT_EQ(by_sdl.size(), static_cast<size_t>(shape.w) * static_cast<size_t>(shape.h) + 1);
            // Poison the window so a frame that is not drawn at all cannot pass.
            SDL_FillSurfaceRect(SDL_GetWindowSurface(g_test_window), nullptr, 0x123456u);
            // Second pass: scales_itself confirms the presenter took its own path, so the
            // equalities really compare two enlargements.
            sdl_presenter_allow_own_scaling(true);
            kSdlPresenter.present_indexed(frame.data(), palette);
            ASSERT_TRUE(sdl_presenter_scales_itself());
            EXPECT_TRUE(read_window() == by_sdl) << "8-bit frame";
            kSdlPresenter.present(image.data(), palette, nullptr);
            EXPECT_TRUE(read_window() == by_sdl) << "32-bit image";
        }
    }
}

TEST_F(DisplayTest, BlitClipsAgainstTheFrame) {
    struct Case {
        const char* name;
        int32_t dst_x, dst_y, width, height;
        int32_t expect_x, expect_y;  // frame position of source pixel (10, 5)... or -1 if outside
        int32_t copied;              // pixels written into the frame
    };
    // Left edge: the 40 x 10 rectangle at x = -10 keeps source columns 10 to 39 on frame columns 0
    // to 29, so 300 pixels, with source (10, 5) at (0, 5). Top edge at y = -3 keeps rows 3 to 9: 7
    // x 40 = 280. Right edge at x = 300 keeps 20 columns: 200.
    const Case cases[] = {
        {"inside", 20, 30, 40, 10, 30, 35, 400},
        {"left edge", -10, 0, 40, 10, 0, 5, 300},
        {"top edge", 0, -3, 40, 10, 10, 2, 280},
        {"right edge", 300, 0, 40, 10, 310, 5, 200},
        {"beyond right", 320, 0, 40, 10, -1, -1, 0},
        {"below bottom", 0, 200, 40, 10, -1, -1, 0},
    };
    open_mode(0);
    // Source picture: every pixel holds 1 + (x + y * 7) % 200, never 0.
    std::vector<uint8_t> src(64 * 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 64; ++x) {
            src[y * 64 + x] = static_cast<uint8_t>(1 + (x + y * 7) % 200);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySurface* page = display_page(0);
        // The count of non-zero indices relies on the clear leaving every index 0, which no source
        // pixel holds.
        ASSERT_EQ(display_clear(page), 1);
        // The call still returns 1 when nothing lands in the frame, as in the last two cases.
        EXPECT_EQ(display_blit(src.data(), 64, 0, 0, c.width, c.height, page, c.dst_x, c.dst_y), 1);
        const uint8_t* frame = display_frame();
        int32_t copied = 0;
        for (int i = 0; i < 320 * 200; ++i) {
            copied += frame[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(copied, c.copied);
        if (c.expect_x >= 0) {
            EXPECT_EQ(frame[c.expect_y * 320 + c.expect_x], src[5 * 64 + 10]);
        }
    }
}

TEST_F(DisplayTest, BlitHonoursSourceOffsetAndPitch) {
    open_mode(0);
    std::vector<uint8_t> src(100 * 50, 0);
    src[12 * 100 + 34] = 77;
    // The rectangle's corner is source (30, 10) in rows 100 bytes apart; the marked pixel (34, 12)
    // sits 4 right and 2 down of it, so it lands at 2 * 320 + 4.
    ASSERT_EQ(display_blit(src.data(), 100, 30, 10, 20, 20, display_page(0), 0, 0), 1);
    EXPECT_EQ(display_frame()[2 * 320 + 4], 77);
}

TEST_F(DisplayTest, SurfacesFollowTheirKind) {
    uint8_t px = 1;
    EXPECT_EQ(display_blit(&px, 1, 0, 0, 1, 1, display_page(0), 0, 0), 0) << "closed surface";
    open_mode(0);
    // Only an open page can be shown: the screen is refused, and so is page 1 while the mode has a
    // single page.
    EXPECT_EQ(display_show_page(display_screen()), 0);
    EXPECT_EQ(display_show_page(display_page(0)), 1);
    EXPECT_EQ(display_show_page(display_page(1)), 0) << "only one page is open";
    display_mode().page_count = 5;
    EXPECT_EQ(display_set_mode(), 0);
}

TEST_F(DisplayTest, PaletteChangeShowsOnlyAfterTheNextPresent) {
    open_mode(0);
    // The 768 bytes are 256 RGB triples, so byte 27 makes entry 9, which fills the frame, pure
    // red.
    std::vector<uint8_t> red(320 * 200, 9);
    std::array<uint8_t, 768> rgb{};
    rgb[9 * 3] = 255;
    display_set_palette(rgb.data());
    ASSERT_EQ(display_blit(red.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0), 1);
    EXPECT_EQ(centre_pixel(), 0xFF0000u);

    rgb[9 * 3] = 0;
    rgb[9 * 3 + 2] = 255;
    display_set_palette(rgb.data());
    EXPECT_EQ(centre_pixel(), 0xFF0000u) << "no present yet";
    // Presenting again is what brings the new palette, blue for entry 9, to the window.
    ASSERT_EQ(display_show_page(display_page(0)), 1);
    EXPECT_EQ(centre_pixel(), 0x0000FFu);
}

TEST_F(DisplayTest, ModeChangeResetsPaletteToBlackAndWhite) {
    open_mode(0);
    std::array<uint8_t, 768> rgb{};
    rgb.fill(40);
    // Every entry is grey 40 before the mode change; afterwards index 200 reads white and index 0
    // black, so the grey was replaced.
    display_set_palette(rgb.data());
    ASSERT_TRUE(display_mode_from_index(2));
    ASSERT_EQ(display_set_mode(), 1);
    EXPECT_EQ(display_frame_width(), 800);
    EXPECT_EQ(display_frame_height(), 600);
    std::vector<uint8_t> frame(800 * 600, 200);
    ASSERT_EQ(display_blit(frame.data(), 800, 0, 0, 800, 600, display_screen(), 0, 0), 1);
    EXPECT_EQ(centre_pixel(), 0xFFFFFFu);
    frame.assign(frame.size(), 0);
    ASSERT_EQ(display_blit(frame.data(), 800, 0, 0, 800, 600, display_screen(), 0, 0), 1);
    EXPECT_EQ(centre_pixel(), 0x000000u);
}

// Runs before any other test here loads the library (each test also runs in a process of its own).
TEST_F(DisplayTest, WithoutTheWebGpuLibraryTheSdlPresenterRunsAndTheLogSaysWhy) {
    // Expected to succeed only before any load; it points the loader at a path that does not
    // exist.
    ASSERT_TRUE(webgpu_presenter_set_library("/nonexistent/libwebgpu_wrapper.so"))
        << "the library was loaded by an earlier test of this process";
    set_env("ZV_RENDER_ENGINE", "webgpu");
    open_mode(0);
    webgpu_presenter_set_library(nullptr);
    EXPECT_STREQ(display_presenter_name(), "sdl");
    // The fallback logs the WebGPU reason first, naming the path only in builds with WebGPU
    // support, then the engine-unavailable line.
    ASSERT_GE(g_logged.size(), 2u);
    EXPECT_NE(g_logged[0].find("WebGPU : "), std::string::npos) << g_logged[0];
#if ZV_HAVE_WEBGPU
    EXPECT_NE(g_logged[0].find("/nonexistent/libwebgpu_wrapper.so"), std::string::npos) << g_logged[0];
#endif
    EXPECT_EQ(g_logged[1], "zv_render : moteur webgpu indisponible");
    std::vector<uint8_t> frame(320 * 200, 1);
    ASSERT_EQ(display_blit(frame.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0), 1);
    EXPECT_EQ(centre_pixel(), 0xFFFFFFu);
}

#if ZV_HAVE_WEBGPU
// libc.so.6 is on every loader's search path: a name the loader would search for is never opened.
TEST_F(DisplayTest, TheWebGpuLibraryIsLoadedOnlyFromAnAbsolutePath) {
    struct Case {
        const char* named;
        const char* logged;
    };
    // Bare and relative names are refused without loading and quoted in the log; the absolute path
    // is tried, and its failure names it.
    const Case cases[] = {
        {"libc.so.6", "WebGPU : ZV_WEBGPU_LIBRARY non absolu, bibliothèque non chargée (libc.so.6)"},
        {"lib/libc.so.6", "WebGPU : ZV_WEBGPU_LIBRARY non absolu, bibliothèque non chargée (lib/libc.so.6)"},
        {"/nonexistent/libwebgpu_wrapper.so", "/nonexistent/libwebgpu_wrapper.so"},
    };
    set_env("ZV_RENDER_ENGINE", "webgpu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(webgpu_presenter_set_library(nullptr)) << "the library was loaded by an earlier test of this process";
        set_env("ZV_WEBGPU_LIBRARY", c.named);
        g_logged.clear();
        open_mode(0);
        EXPECT_STREQ(display_presenter_name(), "sdl");
        ASSERT_GE(g_logged.size(), 2u);
        EXPECT_NE(g_logged[0].find(c.logged), std::string::npos) << g_logged[0];
        EXPECT_EQ(g_logged[1], "zv_render : moteur webgpu indisponible");
        // Closing and destroying here lets the next open_mode create a fresh window through
        // test_create.
        display_close();
        SDL_DestroyWindow(g_test_window);
        g_test_window = nullptr;
    }
}
#endif

TEST_F(DisplayTest, PresenterChoice) {
    struct Case {
        const char* engine_env;  // nullptr = unset
        const char* ini;
        bool expect_message;
        bool expect_gpu_scene;
    };
    // The environment value matches in any case and wins over the file, since sdl there cancels
    // moteur = 3d. In the file, key and value match in any case and a trailing # comment is
    // dropped; 3d both tries WebGPU and enables the GPU scene, while webgpu or an empty value does
    // neither.
    const Case cases[] = {
        {"WebGPU", "", true, false},
        {"sdl", "moteur = 3d\n", false, false},
        {nullptr, "MOTEUR = 3D  # gpu path\n", true, true},
        {nullptr, "moteur = webgpu\n", false, false},
        {nullptr, "moteur =\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.engine_env ? c.engine_env : "(unset)") + " / " + c.ini);
        // Each case works from a directory holding its own ini; config_reset drops any
        // configuration read before, so this file takes effect.
        test::TempDir dir;
        dir.write("zentravo_recomp.ini", c.ini);
        test::ScopedCwd cwd(dir.path());
        config_reset();
        if (c.engine_env != nullptr) {
            set_env("ZV_RENDER_ENGINE", c.engine_env);
        } else {
            unset_env("ZV_RENDER_ENGINE");
        }
        g_logged.clear();
        open_mode(0);
        EXPECT_STREQ(display_presenter_name(), "sdl");
        const bool logged = std::find(g_logged.begin(), g_logged.end(), "zv_render : moteur webgpu indisponible") != g_logged.end();
        EXPECT_EQ(logged, c.expect_message);
        EXPECT_EQ(display_gpu_scene_enabled(), c.expect_gpu_scene);
        display_close();
        SDL_DestroyWindow(g_test_window);
        g_test_window = nullptr;
    }
}

// An empty value still counts as set and turns the scene on; the toggle then turns it off.
TEST_F(DisplayTest, GpuSceneFlagFromEnvironmentEvenWhenEmpty) {
    set_env("ZV_RENDER_3D", "");
    open_mode(0);
    EXPECT_TRUE(display_gpu_scene_enabled());
    display_toggle_gpu_scene();
    EXPECT_FALSE(display_gpu_scene_enabled());
}

// Each byte of the ramp holds its own index % 256. Amount 0 leaves it unchanged and 1 gives the
// target everywhere; at 0.5 towards black, entry 2's red 6 becomes 6 - 3 = 3, while entry 1, with
// a non-zero mask value, keeps its colour.
TEST(PaletteTint, BlendsTowardsTarget) {
    std::array<uint8_t, 768> rgb{};
    for (int i = 0; i < 768; ++i) {
        rgb[i] = static_cast<uint8_t>(i % 256);
    }
    const uint8_t* same = palette_tint(rgb.data(), 255, 0, 128, 0.0, nullptr);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), same));

    const uint8_t* full = palette_tint(rgb.data(), 255, 0, 128, 1.0, nullptr);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(full[3 * i], 255);
        ASSERT_EQ(full[3 * i + 1], 0);
        ASSERT_EQ(full[3 * i + 2], 128);
    }

    std::array<int32_t, 256> mask{};
    mask[1] = 1;
    const uint8_t* half = palette_tint(rgb.data(), 0, 0, 0, 0.5, mask.data());
    EXPECT_EQ(half[3 * 1], rgb[3]) << "masked entry keeps its colour";
    EXPECT_EQ(half[3 * 2], rgb[6] - rgb[6] / 2);
    // Truncation towards zero: 11 + trunc((0 - 11) * 0.5) = 11 - 5.
    EXPECT_EQ(palette_tint(rgb.data(), 0, 0, 0, 0.5, nullptr)[11], 6);
}

}  // namespace
}  // namespace zv
