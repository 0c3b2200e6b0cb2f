// The GPU scene on a real X window (a private Xvfb) and the machine's Vulkan driver (lavapipe
// where there is no GPU): the capture protocol with the WebGPU presenter, the mesh and material
// caches, and a small textured scene drawn by the GPU against the software renderer's picture,
// read back through the comparison mode's BMP files.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "gpu_test_window.h"
#include "display/presenter.h"
#include "display/scene_capture.h"
#include "display/scene_mesh_slots.h"
#include "engine/scene_fixture.h"
#include "platform/config.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using test::Scene;
using test::ShapeBuilder;
using test::colour;

constexpr int32_t C = Scene::kCentre;

using test::all_logged;
using test::capture_log;
using test::g_logged;
using test::g_window;
using test::kHost;
using test::set_env;

// 0xRRGGBB pixels of a 24-bit bottom-up BMP, top row first.
std::vector<uint32_t> read_bmp(const std::filesystem::path& file, int32_t* width, int32_t* height) {
    const std::string bytes = test::read_file_bytes(file);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 54) {
        return {};
    }
    *width = static_cast<int32_t>(u32(18));
    *height = static_cast<int32_t>(u32(22));
    const size_t row = (3 * static_cast<size_t>(*width) + 3) & ~size_t{3};
    std::vector<uint32_t> pixels(static_cast<size_t>(*width) * static_cast<size_t>(*height));
    if (bytes.size() < 54 + row * static_cast<size_t>(*height)) {
        return {};
    }
    for (int32_t y = 0; y < *height; ++y) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 54 + row * static_cast<size_t>(*height - 1 - y);
        for (int32_t x = 0; x < *width; ++x, p += 3) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        }
    }
    return pixels;
}

int channel_difference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    }
    return worst;
}

class GpuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ok()) << server_.error();
        if (!std::filesystem::exists(ZV_WEBGPU_LIBRARY)) {
            GTEST_SKIP() << "no WebGPU library at " << ZV_WEBGPU_LIBRARY;
        }
        set_env("DISPLAY", server_.display().c_str());
        set_env("SDL_VIDEO_DRIVER", "x11");
        set_env("ZV_RENDER_ENGINE", "webgpu");
        set_env("ZV_RENDER_3D", "");
        config_reset();
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        g_logged.clear();
        SDL_SetLogOutputFunction(capture_log, nullptr);
        display_set_window_host(&kHost);
        ASSERT_TRUE(display_mode_from_index(0));
        ASSERT_EQ(display_open(), 1) << all_logged();
        ASSERT_STREQ(display_presenter_name(), "webgpu") << all_logged();
        scene_capture_close();
    }
    void TearDown() override {
        display_close();
        if (g_window != nullptr) {
            SDL_DestroyWindow(g_window);
            g_window = nullptr;
        }
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        for (const char* name : {"ZV_RENDER_3D", "ZV_RENDER_COMPARE", "ZV_RENDER_SCENE_ONLY"}) {
            set_env(name, nullptr);
        }
        set_env("SDL_VIDEO_DRIVER", "dummy");
        set_env("ZV_RENDER_ENGINE", "sdl");
    }

    // The frame as the race view leaves it when the GPU draws: the view cleared, its rectangle
    // marked, then `dashboard` drawn over part of it; presented at once.
    void present_scene_frame(const Scene& s, uint8_t background, bool dashboard) {
        std::vector<uint8_t> frame(static_cast<size_t>(s.width) * s.height, background);
        mark_scene_rect(frame.data(), s.width, 0, 0, s.width - 1, s.height - 1);
        if (dashboard) {
            for (int32_t y = kDashTop; y < kDashTop + 20; ++y) {
                std::fill_n(frame.begin() + y * s.width + kDashLeft, 30, kDashColour);
            }
        }
        ASSERT_EQ(display_blit(frame.data(), s.width, 0, 0, s.width, s.height, display_screen(), 0, 0), 1);
    }

    // Presents plain frames (no overlay) until the next frame with an overlay is compared.
    void advance_to_comparison() {
        std::vector<uint8_t> plain(320 * 200, 0);
        while (webgpu_presenter_info().frames % 50 != 49) {
            ASSERT_EQ(display_blit(plain.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0), 1);
        }
    }

    static constexpr int32_t kDashLeft = 20;
    static constexpr int32_t kDashTop = 150;
    static constexpr uint8_t kDashColour = colour(1, 15);

    test::Xvfb server_;
    test::TempDir dir_;
};

// A textured quad (opaque), a see-through triangle and a shadow triangle, drawn by the software
// renderer and by the GPU: the pictures agree within the comparison's tolerance, and a dashboard
// drawn over the view after the mark stays above the GPU scene.
TEST_F(GpuSceneTest, ATexturedSceneMatchesTheSoftwareRendererAndTheDashboardStaysOnTop) {
    Scene s(320, 200);
    display_set_palette(s.palette.data());
    s.look(C, -300, C, 0, 0);
    ShapeBuilder b;
    const int32_t v0 = b.vertex(-300, -300, 0);
    const int32_t v1 = b.vertex(300, -300, 0);
    const int32_t v2 = b.vertex(300, 300, 0);
    const int32_t v3 = b.vertex(-300, 300, 0);
    b.textured(17, v0, v1, v2, {0, 0, 255, 0, 255, 255});
    b.textured(17, v0, v2, v3, {0, 0, 255, 255, 0, 255});
    const int32_t w0 = b.vertex(-250, 250, -50);
    const int32_t w1 = b.vertex(0, 250, -50);
    const int32_t w2 = b.vertex(-125, 50, -50);
    b.face({20, w0, w2, w1, 128});
    int32_t* shape = s.add_shape(b);
    s.add_object(shape, C, -300, C + 1200, 0, 0, {0, 0, 0});
    set_env("ZV_RENDER_COMPARE", dir_.path().c_str());
    advance_to_comparison();
    const uint8_t background = colour(0, 2);
    s.render(background);
    const std::vector<uint8_t> software = s.target;
    present_scene_frame(s, background, true);
    const uint32_t frame_number = webgpu_presenter_info().frames;
    ASSERT_EQ(frame_number % 50, 0u);
    char name[64];
    std::snprintf(name, sizeof(name), "image_%05u_gpu.bmp", frame_number);
    int32_t w = 0;
    int32_t h = 0;
    const std::vector<uint32_t> gpu = read_bmp(dir_.path() / name, &w, &h);
    ASSERT_EQ(w, 320) << all_logged();
    ASSERT_EQ(h, 200);

    const uint32_t* palette = display_palette();
    int64_t differing = 0;
    double sum = 0.0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t got = gpu[static_cast<size_t>(y * w + x)];
            const bool dash = x >= kDashLeft && x < kDashLeft + 30 && y >= kDashTop && y < kDashTop + 20;
            const uint32_t want = palette[dash ? kDashColour : software[static_cast<size_t>(y * w + x)]] & 0xFFFFFF;
            if (dash) {
                ASSERT_EQ(got, want) << "the dashboard at " << x << "," << y;
            }
            differing += channel_difference(got, want) > 48 ? 1 : 0;
            sum += channel_difference(got, want);
        }
    }
    EXPECT_LT(differing, w * h / 100) << "more than 1% of the pixels differ";
    EXPECT_LT(sum / (w * h), 3.0);
    // The middle of the quad is textured, not the background: the GPU drew it.
    EXPECT_NE(gpu[100 * 320 + 160], palette[background] & 0xFFFFFF);
    EXPECT_EQ(all_logged().find("WebGPU : erreur"), std::string::npos) << all_logged();
}

// The mesh cache converts a shape again when its words change at the same address, and never
// otherwise; a palette change computes the materials again.
TEST_F(GpuSceneTest, MeshesAndMaterialsAreBuiltAgainOnlyWhenTheirSourcesChange) {
    Scene s(320, 200);
    display_set_palette(s.palette.data());
    s.look(C, -300, C, 0, 0);
    ShapeBuilder b;
    const int32_t v0 = b.vertex(-300, -300, 0);
    const int32_t v1 = b.vertex(300, -300, 0);
    const int32_t v2 = b.vertex(300, 300, 0);
    b.textured(18, v0, v1, v2, {0, 0, 255, 0, 255, 255});
    int32_t* shape = s.add_shape(b);
    s.add_object(shape, C, -300, C + 1200);

    auto draw = [&] {
        s.render();
        present_scene_frame(s, colour(0, 2), false);
    };
    draw();
    const GpuSceneInfo first = gpu_scene_info();
    draw();
    const GpuSceneInfo again = gpu_scene_info();
    EXPECT_EQ(again.mesh_builds, first.mesh_builds);
    EXPECT_EQ(again.material_builds, first.material_builds);
    EXPECT_GT(again.objects_drawn, first.objects_drawn);

    shape[2] = -320;  // the first vertex moves
    draw();
    const GpuSceneInfo changed = gpu_scene_info();
    EXPECT_EQ(changed.mesh_builds, first.mesh_builds + 1);
    EXPECT_EQ(changed.mesh_slots, first.mesh_slots) << "built again into the same slot";

    std::array<uint8_t, 768> faded = s.palette;
    faded[3 * 5] = static_cast<uint8_t>(faded[3 * 5] ^ 0x40);
    display_set_palette(faded.data());
    draw();
    EXPECT_EQ(gpu_scene_info().material_builds, changed.material_builds + 1);
    EXPECT_EQ(all_logged().find("WebGPU : erreur"), std::string::npos) << all_logged();
}

// Texture pages belong to the menus or to one race and are freed with them: a later frame never
// reads the pages of a scene that is gone (the sanitizer build reports any such read).
TEST_F(GpuSceneTest, TexturesOfAReleasedSceneAreNotReadAgain) {
    auto draw_scene = [&] {
        Scene s(320, 200);
        display_set_palette(s.palette.data());
        s.look(C, -300, C, 0, 0);
        ShapeBuilder b;
        b.textured(17, b.vertex(-300, -300, 0), b.vertex(300, -300, 0), b.vertex(300, 300, 0), {0, 0, 255, 0, 255, 255},
                   1);
        s.add_object(s.add_shape(b), C, -300, C + 1200);
        s.render();
        present_scene_frame(s, colour(0, 2), false);
        return gpu_scene_info().objects_drawn;
    };
    const uint64_t first = draw_scene();
    // Whatever takes the freed pages' place, the second scene's pages lie elsewhere.
    const test::AlignedBytes spacer = test::aligned_bytes(Scene::kPages * 65536);
    EXPECT_GT(draw_scene(), first) << "the second scene, on new pages, is drawn";
    std::vector<uint8_t> plain(320 * 200, 0);
    mark_scene_rect(plain.data(), 320, 0, 0, 319, 199);
    ASSERT_EQ(display_blit(plain.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0), 1);
    EXPECT_EQ(all_logged().find("WebGPU : erreur"), std::string::npos) << all_logged();
}

// A long session: race after race of new shapes, more in all than the mesh table holds. Each
// race's shapes are all drawn, and the table never holds more meshes than its slots.
TEST_F(GpuSceneTest, RaceAfterRaceOfNewShapesIsStillDrawn) {
    constexpr int32_t kRaces = 4;
    constexpr int32_t kColumns = 40;
    constexpr int32_t kRows = 30;
    // Every race's shapes stay at their own addresses, as the pool of a later race would not
    // hand out the same ones.
    std::deque<std::vector<int32_t>> shapes;
    for (int32_t race = 0; race < kRaces; ++race) {
        Scene s(320, 200);
        display_set_palette(s.palette.data());
        s.look(C, -300, C, 0, 0);
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                ShapeBuilder b;
                const int32_t size = 8 + race;
                b.textured(17, b.vertex(-size, -size, 0), b.vertex(size, -size, 0), b.vertex(size, size, 0),
                           {0, 0, 255, 0, 255, 255});
                shapes.push_back(b.words());
                s.add_object(shapes.back().data(), C + (column - kColumns / 2) * 40, -300 + (row - kRows / 2) * 40,
                             C + 2400);
            }
        }
        const uint64_t before = gpu_scene_info().objects_drawn;
        s.render();
        const SceneView* views = nullptr;
        ASSERT_EQ(scene_views(&views), 1);
        ASSERT_EQ(views[0].object_count, kColumns * kRows) << "race " << race << ": every object is in view";
        present_scene_frame(s, colour(0, 2), false);
        EXPECT_EQ(gpu_scene_info().objects_drawn - before, static_cast<uint64_t>(kColumns * kRows)) << "race " << race;
        EXPECT_LE(gpu_scene_info().mesh_slots, kMaxMeshSlots);
    }
    EXPECT_GT(kRaces * kColumns * kRows, kMaxMeshSlots) << "more shapes than mesh slots";
    EXPECT_EQ(all_logged().find("WebGPU : erreur"), std::string::npos) << all_logged();
}

// Which renderer draws the views: the GPU exactly when the flag is on with the WebGPU presenter,
// unless the comparison mode wants the software picture.
TEST_F(GpuSceneTest, TheGpuDrawsTheViewsUnlessTheComparisonWantsTheSoftwarePicture) {
    struct Case {
        const char* compare;
        const char* scene_only;
        bool active;
    };
    for (const Case c : {Case{nullptr, nullptr, true}, Case{"/tmp", nullptr, false}, Case{"/tmp", "", true},
                         Case{nullptr, "", true}}) {
        set_env("ZV_RENDER_COMPARE", c.compare);
        set_env("ZV_RENDER_SCENE_ONLY", c.scene_only);
        EXPECT_EQ(gpu_scene_active(), c.active) << (c.compare != nullptr) << (c.scene_only != nullptr);
    }
    set_env("ZV_RENDER_COMPARE", nullptr);
    set_env("ZV_RENDER_SCENE_ONLY", nullptr);
    display_toggle_gpu_scene();  // F11
    EXPECT_FALSE(gpu_scene_active());
    display_toggle_gpu_scene();
    EXPECT_TRUE(gpu_scene_active());
}

}  // namespace
}  // namespace zv
