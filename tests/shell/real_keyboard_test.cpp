/*
 * Starts a private X server, opens an SDL window on it, types real keys into it with xdotool and
 * checks the codes the input layer queues as presses.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "shell/app_events.h"
#include "support/leak_check.h"
#include "support/xvfb.h"

namespace zv {
namespace {

// Keys typed on a real X server reach the input layer as set-1 codes, through SDL's x11 driver
// and the shell's event translation.
TEST(RealKeyboard, XdotoolKeysArriveAsSetOneCodes) {
    // Declared first so that it is destroyed last, after the X server and everything SDL set up
    // below.
    const test::ForeignAllocations x11_libraries;
    test::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    setenv("DISPLAY", server.display().c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ASSERT_TRUE(app_events_register());
    input_reset_for_tests();
    input_init(1000, 1000);

    SDL_Window* window = SDL_CreateWindow("keys", 320, 200, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_RaiseWindow(window);
    SDL_SyncWindow(window);
    const auto window_id = static_cast<unsigned long>(
        SDL_GetNumberProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    ASSERT_NE(window_id, 0u);

    // Twenty rounds of 10 ms, each draining every pending event through the shell's translation,
    // give the X events time to arrive.
    auto pump = [] {
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            while (app_poll_event() != kAppNone) {
            }
        }
    };
    pump();
    // Empties the key queue of anything from the window's creation and focus, so only the typed
    // keys are counted.
    KeyEvent drain[64];
    read_key_events(drain, 64);

    const std::string command = "xdotool windowfocus --sync " + std::to_string(window_id) +
                                " key --delay 20 Escape a Return Up Left F1 KP_Enter Delete space";
    ASSERT_EQ(test::run_with_display(server.display(), command), 0);
    pump();

    std::vector<int32_t> pressed;
    KeyEvent events[64];
    const int32_t n = read_key_events(events, 64);
    for (int32_t i = 0; i < n; ++i) {
        // Each typed key gives a press and a release; only presses are compared.
        if (events[i].down) {
            pressed.push_back(events[i].key);
        }
    }
    // One code per typed key, in the order xdotool sends them.
    const std::vector<int32_t> expected = {0x01, 0x1E, 0x1C, 0xC8, 0xCB, 0x3B, 0x9C, 0xD3, 0x39};
    EXPECT_EQ(pressed, expected);

    SDL_DestroyWindow(window);
    input_reset_for_tests();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}

}  // namespace
}  // namespace zv
