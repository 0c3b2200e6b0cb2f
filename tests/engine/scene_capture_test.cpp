/*
 * Tests that each rendered view is captured with its screen rectangle, camera values, colour
 * tables and per-object records, and that the capture is emptied when a frame closes. A stub
 * window host gives the display a hidden SDL window, and SDL log output is redirected into
 * g_logged so the scene log lines can be checked. A frame keeps at most four views.
 * mark_scene_rect sets gpu_drawn on the views captured so far, and presenting with display_blit
 * empties the capture and advances scene_counter.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "display/scene_capture.h"
#include "engine/scene_fixture.h"
#include "engine/textures.h"

namespace zv {
namespace {

using test::Scene;
using test::ShapeBuilder;

constexpr int32_t C = Scene::kCentre;

SDL_Window* g_window = nullptr;
// Only the title and size are used; the window is hidden, and 1 reports success.
int create_window(const char* title, int32_t, int32_t w, int32_t h) {
    g_window = SDL_CreateWindow(title, w, h, SDL_WINDOW_HIDDEN);
    return g_window != nullptr ? 1 : 0;
}
void show_window() {}
SDL_Window* window() { return g_window; }
int32_t full_screen() { return 0; }
const DisplayWindowHost kHost = {create_window, show_window, window, full_screen};

std::vector<std::string> g_logged;
// Keeps every SDL log message so the display test can inspect them.
void capture_log(void*, int, SDL_LogPriority, const char* message) { g_logged.emplace_back(message); }

// A null value removes the variable, as TearDown uses it.
void set_env(const char* name, const char* value) {
    if (value != nullptr) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value, true);
    } else {
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
    }
}

int32_t* small_shape(Scene& s) {
    ShapeBuilder b;
    b.face({15, b.vertex(-50, -50, 0), b.vertex(50, -50, 0), b.vertex(0, 50, 0), test::colour(6, 12)});
    return s.add_shape(b);
}

TEST(SceneCapture, EveryRenderedViewIsCapturedUpToFourAFrame) {
    // The capture is emptied before the frame counter is read.
    scene_capture_close();
    const uint32_t frames = scene_counter();
    Scene s(320, 200);
    s.look(C, 0, C, 0, 0);
    int32_t* shape = small_shape(s);
    s.add_object(shape, C, 0, C + 500, 0, 0, {0, 0, 10});
    s.add_object(shape, C + 100, 0, C + 800, 120, 7);
    s.view.x0 = 20;
    s.view.x1 = 219;
    // The offset is added to each captured screen coordinate: x0 20 + 10 = 30, x1 219 + 10 = 229,
    // y0 0 + 5 = 5, and the centre 160, 100 becomes 170, 105.
    scene_set_view_offset(10, 5);
    s.render();
    scene_set_view_offset(0, 0);

    const SceneView* views = nullptr;
    ASSERT_EQ(scene_views(&views), 1);
    const SceneView& v = views[0];
    EXPECT_EQ(v.x0, 30);
    EXPECT_EQ(v.x1, 229);
    EXPECT_EQ(v.y0, 5);
    EXPECT_EQ(v.centre_x, 170);
    EXPECT_EQ(v.centre_y, 105);
    EXPECT_EQ(v.camera_z, C);
    EXPECT_EQ(v.focal_x, 253);
    EXPECT_EQ(v.near, 24);
    EXPECT_EQ(v.mirror, 1.0);
    EXPECT_EQ(v.gpu_drawn, 0);
    EXPECT_EQ(v.shade_table, s.shade.get());
    EXPECT_EQ(v.transparent_table, s.transparent.get());
    EXPECT_EQ(v.translucent_table, s.translucent.get());
    EXPECT_EQ(v.colour_level_table, s.colour_level.get());
    ASSERT_EQ(v.object_count, 2);
    // Objects keep the order they were added in, and the first object's third angle, 10, shows as
    // c.
    EXPECT_EQ(v.objects[0].shape, shape);
    EXPECT_EQ(v.objects[0].c, 10);
    EXPECT_EQ(v.objects[0].texture_base, texture_set(0)->level[0]);
    EXPECT_EQ(v.objects[1].priority, 120);
    EXPECT_EQ(v.objects[1].texture_base, nullptr) << "set 7 is empty";

    // Four more renders follow, but only three of them fit beside the first view.
    for (int i = 0; i < 4; ++i) {
        s.render();
    }
    EXPECT_EQ(scene_views(&views), 4) << "a fifth view is not captured";
    EXPECT_EQ(views[1].x0, 20) << "the offset is back to 0";

    // With the transform step off, render captures nothing, and the close after the counter was
    // read moves it on by one frame.
    s.camera->transform = 0;
    scene_capture_close();
    s.render();
    EXPECT_EQ(scene_views(&views), 0) << "only the transform step captures";
    EXPECT_EQ(views, nullptr);
    EXPECT_EQ(scene_counter(), frames + 1);
}

class SceneCaptureDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display needs a window host and a mode before it opens; the capture is emptied and
        // the log is redirected only after that, so messages from opening are not kept.
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        display_set_window_host(&kHost);
        ASSERT_TRUE(display_mode_from_index(0));
        ASSERT_EQ(display_open(), 1);
        scene_capture_close();
        g_logged.clear();
        SDL_SetLogOutputFunction(capture_log, nullptr);
    }
    void TearDown() override {
        // The default log output is restored before the display is closed.
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        set_env("ZV_RENDER_SCENE_LOG", nullptr);
        display_close();
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST_F(SceneCaptureDisplayTest, MarkingSetsGpuDrawnOnTheViewsSoFarAndPresentClosesTheFrame) {
    Scene s(320, 200);
    s.look(C, 0, C, 0, 0);
    s.add_object(small_shape(s), C, 0, C + 500);
    s.render();
    std::vector<uint8_t> frame(320 * 200, 7);
    // A 5 x 1 rectangle starting left of the frame: only columns 0-1 are copied.
    mark_scene_rect(frame.data(), 320, -3, 0, 1, 0);
    s.render();
    const SceneView* views = nullptr;
    ASSERT_EQ(scene_views(&views), 2);
    EXPECT_EQ(views[0].gpu_drawn, 1);
    EXPECT_EQ(views[1].gpu_drawn, 0) << "captured after the mark";
    mark_scene_rect(frame.data(), 320, 400, 0, 500, 10);  // wholly outside: not a mark
    EXPECT_EQ(views[1].gpu_drawn, 0);
    // Rows 199 to 250 overlap the frame, so this call and the two after it are the second to
    // fourth marks.
    mark_scene_rect(frame.data(), 320, 0, 199, 319, 250);
    mark_scene_rect(frame.data(), 320, 0, 0, 0, 0);
    mark_scene_rect(frame.data(), 320, 0, 0, 0, 0);
    s.render();
    mark_scene_rect(frame.data(), 320, 0, 0, 0, 0);
    EXPECT_EQ(views[2].gpu_drawn, 0) << "a fifth rectangle is ignored";
    EXPECT_FALSE(gpu_scene_active()) << "the SDL presenter draws no scene";

    set_env("ZV_RENDER_SCENE_LOG", "1");
    const uint32_t frames = scene_counter();
    // Presenting closes the frame: the captured views are cleared, the counter advances, and with
    // ZV_RENDER_SCENE_LOG set three messages are logged.
    display_blit(frame.data(), 320, 0, 0, 320, 200, display_screen(), 0, 0);
    EXPECT_EQ(scene_views(&views), 0);
    EXPECT_EQ(scene_counter(), frames + 1);
    ASSERT_EQ(g_logged.size(), 3u);
    // The first message gives view 0's object count, camera position, angles and screen rectangle.
    EXPECT_EQ(g_logged[0], "scène " + std::to_string(frames) +
                               " vue 0 : 1 objets, caméra (25600.0 0.0 25600.0) angles (0 0 0), écran 0,0-319,199");
}

}  // namespace
}  // namespace zv
