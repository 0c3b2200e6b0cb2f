/*
 * Checks how app_translate_event maps SDL events to application codes, and which key events it
 * passes on to the input layer. Also checks that the activation hook turns window showing and
 * focus changes into pushed events that app_poll_event reads back. Before each test the fixture
 * starts SDL's video subsystem, registers the application event types and resets the input layer;
 * after each test it resets input and stops video again. Its helpers build zeroed key and plain
 * events so that no unset field affects translation.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "platform/input.h"
#include "shell/app_events.h"
#include "shell/window.h"

namespace zv {
namespace {

class AppEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // An ASSERT in SetUp stops the test before any case runs if registration fails.
        ASSERT_TRUE(app_events_register());
        input_reset_for_tests();
        input_init(1000, 1000);
    }
    void TearDown() override {
        input_reset_for_tests();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static SDL_Event key(SDL_EventType type, SDL_Scancode scancode, SDL_Keycode keycode, SDL_Keymod mod,
                         bool repeat = false) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.scancode = scancode;
        e.key.key = keycode;
        e.key.mod = mod;
        e.key.repeat = repeat;
        // The down flag is derived from the type, so no built event is a press marked as released
        // or the reverse.
        e.key.down = type == SDL_EVENT_KEY_DOWN;
        // SDL3 timestamps are in nanoseconds; this 5 000 000 000 comes back from read_key_events
        // as 5000, one thousandth of a millisecond count apart.
        e.key.timestamp = 5'000'000'000ull;
        return e;
    }
    static SDL_Event plain(uint32_t type, int32_t code = 0) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.user.code = code;
        return e;
    }
};

TEST_F(AppEventsTest, TranslatesEventsToApplicationCodes) {
    struct Case {
        const char* name;
        SDL_Event event;
        int32_t code;
    };
    // Alt+Return toggles full screen only on release and with either Alt key; Ctrl or no modifier
    // gives nothing. F11 likewise acts only on release.
    const Case cases[] = {
        {"quit request", plain(app_quit_event_type()), kAppQuit},
        {"activated", plain(app_activation_event_type(), 1), kAppActivated},
        {"deactivated", plain(app_activation_event_type(), 0), kAppDeactivated},
        {"SDL quit", plain(SDL_EVENT_QUIT), kAppQuit},
        {"close request", plain(SDL_EVENT_WINDOW_CLOSE_REQUESTED), kAppQuit},
        {"moved", plain(SDL_EVENT_WINDOW_MOVED), kAppMovedOrResized},
        {"resized", plain(SDL_EVENT_WINDOW_RESIZED), kAppMovedOrResized},
        {"left Alt+Return release", key(SDL_EVENT_KEY_UP, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_LALT),
         kAppToggleFullScreen},
        {"right Alt+Return release", key(SDL_EVENT_KEY_UP, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_RALT),
         kAppToggleFullScreen},
        {"Alt+Return press", key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_LALT), kAppNone},
        {"Return release alone", key(SDL_EVENT_KEY_UP, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_NONE), kAppNone},
        {"Ctrl+Return release", key(SDL_EVENT_KEY_UP, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_LCTRL), kAppNone},
        {"F11 release", key(SDL_EVENT_KEY_UP, SDL_SCANCODE_F11, SDLK_F11, SDL_KMOD_NONE), kAppToggleGpuScene},
        {"F11 press", key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F11, SDLK_F11, SDL_KMOD_NONE), kAppNone},
        {"mouse motion", plain(SDL_EVENT_MOUSE_MOTION), kAppNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_translate_event(c.event), c.code) << c.name;
    }
}

TEST_F(AppEventsTest, KeyRepeatsStayOutOfTheInputLayerButReleasesAlwaysArrive) {
    app_translate_event(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, SDLK_A, SDL_KMOD_NONE));
    app_translate_event(key(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_A, SDLK_A, SDL_KMOD_NONE, true));
    app_translate_event(key(SDL_EVENT_KEY_UP, SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KMOD_LALT));
    app_translate_event(key(SDL_EVENT_KEY_UP, SDL_SCANCODE_F11, SDLK_F11, SDL_KMOD_NONE));
    KeyEvent events[8];
    // Four events go in and three come out: the repeated press of A is dropped. The Alt+Return and
    // F11 releases still reach the input layer even though they also produce application codes.
    ASSERT_EQ(read_key_events(events, 8), 3);
    EXPECT_EQ(events[0].key, 0x1E);
    EXPECT_EQ(events[0].down, 1);
    EXPECT_EQ(events[0].timestamp, 5000);
    EXPECT_EQ(events[1].key, 0x1C);
    EXPECT_EQ(events[1].down, 0);
    EXPECT_EQ(events[2].key, 0x57);
    EXPECT_EQ(events[2].down, 0);
}

// Focus changes of our window, and its first showing, come back as activation events.
TEST_F(AppEventsTest, WindowFocusBecomesActivation) {
    SDL_Window* window = SDL_CreateWindow("t", 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    activation_hook_install(window);
    // Drops the events that window creation and hook installation queued, so that only pushes
    // caused by the cases are polled.
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    auto window_event = [&](SDL_EventType type) {
        SDL_Event e = plain(type);
        e.window.windowID = SDL_GetWindowID(window);
        return e;
    };
    struct Case {
        SDL_EventType type;
        int32_t expected;  // code of the pushed activation event, kAppNone for none
    };
    // The second SHOWN case expects nothing: only the window's first showing counts as activation.
    const Case cases[] = {
        {SDL_EVENT_WINDOW_SHOWN, kAppActivated},
        {SDL_EVENT_WINDOW_SHOWN, kAppNone},
        {SDL_EVENT_WINDOW_FOCUS_LOST, kAppDeactivated},
        {SDL_EVENT_WINDOW_FOCUS_GAINED, kAppActivated},
    };
    // SDL ends a polling pass at its sentinel, so a pushed event may need a second pass.
    auto next_code = [] {
        int32_t code = app_poll_event();
        return code != kAppNone ? code : app_poll_event();
    };
    for (const Case& c : cases) {
        // The window event itself translates to kAppNone; the activation arrives only as a
        // separately pushed event.
        EXPECT_EQ(app_translate_event(window_event(c.type)), kAppNone);
        EXPECT_EQ(next_code(), c.expected) << "after event " << c.type;
    }
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace zv
