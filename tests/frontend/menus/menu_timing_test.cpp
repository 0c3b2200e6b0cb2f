#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_carousel.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_fixture.h"
#include "frontend/menus/menu_keys.h"
#include "frontend/menus/menu_track_choice.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/settings.h"
#include "frontend/texts.h"
#include "platform/game_clock.h"
#include "platform/hidden_features.h"
#include "platform/input.h"

namespace zv {
namespace {

// The real screens driven through the frontend's per-frame tick, with the game clock stepped by
// hand: what a key starts must last the same time at any frame rate.
class MenuTiming : public ::testing::Test {
protected:
    // Fresh menus on the main menu at time 0; each case of a table starts here.
    static void start_menus() {
        set_current_time(0);
        FrontendState& f = test::fresh_frontend();
        f.quit_countdown = 0.0;
        f.start_countdown = 0.0;
        f.iris = -1.0;
        f.no_sound_notice = false;
        f.result = kMenuStay;
        frontend_build_menus();
        menu_engine_start(menu_title_screen(), 0);
        f.entered = true;
        frame(0);  // the title hands over to the main menu
    }
    void TearDown() override {
        frontend_state().entered = false;
        input_reset_for_tests();
        hidden_features_clear();
        texts_reset();
        set_current_time(0);
    }

    static void frame(int32_t now_ms) {
        set_current_time(now_ms);
        frontend_tick();
    }
    // Chooses each item in turn with Enter, one frame each, at the current time.
    static void open(std::initializer_list<int32_t> items) {
        for (int32_t item : items) {
            menu_engine().current->cursor = item;
            menu_post_key(kKeyReturn);
            frame(current_time());
        }
        frame(current_time());  // the new screen has drawn once
    }
    static MenuScreen* screen(int32_t entry) { return menu_list_screen(kLanguageFrench, entry); }
};

// The key is handled by the first tick of its frame; every tick after it counts. Whatever the
// frame length, the slide, its input lock and the track picture's zoom all run until 400/27
// ticks have passed since the key, and end in the same frame.
TEST_F(MenuTiming, SlideLockAndZoomEndTogetherAtAnyFrameRate) {
    constexpr double kEndTicks = 400.0 / 27.0;
    for (const int32_t step : {17, 28, 100}) {
        SCOPED_TRACE(step);
        start_menus();
        open({0, 2});  // single race: the car, then the track
        ASSERT_EQ(menu_engine().current, screen(kListCarPlayer1));
        int32_t now = current_time();
        menu_post_key(kKeyLeft);
        const double key_tick = std::min(1.0, step * kMenuTicksPerMs);  // used by the key's own tick
        int32_t frames = 0;
        for (double since = -key_tick; frames < 60; ++frames) {
            now += step;
            since += step * kMenuTicksPerMs;
            frame(now);
            const bool running = since < kEndTicks;
            EXPECT_EQ(menu_carousel_state().counter != 0.0, running) << "frame " << frames << ", " << since;
            EXPECT_EQ(menu_engine().input_lock > 0.0, running) << "frame " << frames << ", " << since;
            if (!running) {
                break;
            }
        }
        EXPECT_EQ(menu_carousel_state().plate_choice, menu_carousel_state().choice);

        open({0});
        ASSERT_EQ(menu_engine().current, screen(kListTrackChoice));
        const int32_t track = screen(kListTrackChoice)->cursor;
        now = current_time();
        menu_post_key(kKeyDown);
        frames = 0;
        for (double since = -key_tick; frames < 60; ++frames) {
            now += step;
            since += step * kMenuTicksPerMs;
            frame(now);
            const bool running = since < kEndTicks;
            EXPECT_EQ(menu_track_choice_state().counter != 0.0, running) << "frame " << frames << ", " << since;
            if (!running) {
                break;
            }
        }
        EXPECT_NE(menu_track_choice_state().shown, track);
        EXPECT_EQ(menu_track_choice_state().shown, screen(kListTrackChoice)->cursor);
    }
}

}  // namespace
}  // namespace zv
