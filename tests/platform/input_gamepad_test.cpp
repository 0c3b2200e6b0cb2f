// Gamepads are driven through SDL's virtual joysticks, so the events come through SDL's own
// gamepad mapping exactly as a real pad's would.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using Events = std::vector<std::pair<int32_t, int32_t>>;  // key, down

// The game clock starts here, and the raw-mode and context tests count their 500 ms windows from
// it; pad event timestamps do not use it.
constexpr int32_t kStart = 10000;  // game time of the test's start, ms

// Attaches an SDL virtual joystick typed as a gamepad, so that SDL applies its own gamepad mapping
// to it; it returns 0 on failure, which the callers assert against.
SDL_JoystickID attach_virtual_pad() {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_DPAD_RIGHT + 1;  // south to d-pad right, in SDL's order
    return SDL_AttachVirtualJoystick(&desc);
}

// Forwards the gamepad events the way the shell's event translator does.
void pump() {
    // Changes to a virtual joystick reach the event queue only after SDL updates the joysticks, so
    // every change must be followed by a pump.
    SDL_UpdateJoysticks();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The range check relies on SDL numbering its gamepad events in one block, from axis
        // motion to removal; keyboard, joystick and all other events are dropped.
        if (ev.type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && ev.type <= SDL_EVENT_GAMEPAD_REMOVED) {
            input_gamepad_event(ev);
        }
    }
}

// Reads up to one full queue of key events in a single call and returns them as (key, down) pairs
// in queue order.
Events drain() {
    Events out;
    KeyEvent buf[kKeyQueueCapacity];
    const int32_t n = read_key_events(buf, kKeyQueueCapacity);
    for (int32_t i = 0; i < n; ++i) {
        out.emplace_back(buf[i].key, buf[i].down);
    }
    return out;
}

// A control of the pad and the values that work it.
struct Control {
    const char* name;
    bool is_axis;
    int32_t index;
    int16_t on;  // joystick value (axes) when worked
};

constexpr int16_t kAxisRest = 0;
// Triggers rest at the joystick minimum because SDL stretches the joystick's full range onto the
// trigger's 0..32767, so the minimum reads as a released trigger; sticks rest at 0, the centre.
constexpr int16_t kTriggerRest = SDL_JOYSTICK_AXIS_MIN;

Control button(const char* name, SDL_GamepadButton b) { return {name, false, b, 1}; }
Control axis(const char* name, SDL_GamepadAxis a, int16_t on) { return {name, true, a, on}; }

class GamepadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // This SDL hint lets joystick events through when the test process has no focused window.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
        config_reset();  // no configuration file in the fresh working directory
        input_reset_for_tests();
        set_current_time(kStart);
        // The pump and drain after input_init throw away anything queued during start-up, so each
        // test begins with an empty key queue.
        input_init(4268218, 1703796);
        pump();
        drain();

        id_ = attach_virtual_pad();
        ASSERT_NE(id_, 0u) << SDL_GetError();
        // Opening the joystick and pumping delivers the added event, which input_gamepad_event
        // uses to open the pad; every test starts with exactly one pad open.
        stick_ = SDL_OpenJoystick(id_);
        ASSERT_NE(stick_, nullptr) << SDL_GetError();
        pump();
        ASSERT_EQ(gamepad_open_count(), 1);
    }

    void TearDown() override {
        // Input is reset before the joystick is closed and detached, and the pump afterwards
        // consumes the removal events while the gamepad subsystem is still running.
        input_reset_for_tests();
        if (stick_ != nullptr) {
            SDL_CloseJoystick(stick_);
        }
        if (id_ != 0) {
            SDL_DetachVirtualJoystick(id_);
        }
        pump();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        config_reset();
    }

    // Puts one control into its worked or resting position and pumps, so the input layer sees
    // exactly one change per call; a button's pressed state is simply worked.
    void set(const Control& c, bool worked) {
        if (c.is_axis) {
            const bool trigger = c.index == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
                                 c.index == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
            const int16_t rest = trigger ? kTriggerRest : kAxisRest;
            SDL_SetJoystickVirtualAxis(stick_, c.index, worked ? c.on : rest);
        } else {
            SDL_SetJoystickVirtualButton(stick_, c.index, worked);
        }
        pump();
    }

    // Works a control and lets it go; → the key events it produced.
    Events work(const Control& c) {
        set(c, true);
        set(c, false);
        // By now both the press and the release are queued, so a control mapped to a key yields
        // exactly two events.
        return drain();
    }

    void check_controls(const std::vector<std::pair<Control, int32_t>>& table) {
        for (const auto& [control, key] : table) {
            SCOPED_TRACE(control.name);
            // A key of 0 in the table means the control must produce no event at all, neither a
            // press nor a release.
            const Events expected = key == 0 ? Events{} : Events{{key, 1}, {key, 0}};
            EXPECT_EQ(work(control), expected);
        }
    }

    test::TempDir dir_;
    // Members are built before SetUp. dir_ is declared before cwd_, so the directory exists when
    // the working directory moves into it, and config_reset finds no configuration file there.
    test::ScopedCwd cwd_{dir_.path()};
    SDL_JoystickID id_ = 0;
    SDL_Joystick* stick_ = nullptr;
};

const Control kSouth = button("south", SDL_GAMEPAD_BUTTON_SOUTH);
const Control kEast = button("east", SDL_GAMEPAD_BUTTON_EAST);
const Control kWest = button("west", SDL_GAMEPAD_BUTTON_WEST);
const Control kNorth = button("north", SDL_GAMEPAD_BUTTON_NORTH);
const Control kLeftShoulder = button("left shoulder", SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
const Control kRightShoulder = button("right shoulder", SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
const Control kDpadUp = button("d-pad up", SDL_GAMEPAD_BUTTON_DPAD_UP);
const Control kDpadDown = button("d-pad down", SDL_GAMEPAD_BUTTON_DPAD_DOWN);
const Control kDpadLeft = button("d-pad left", SDL_GAMEPAD_BUTTON_DPAD_LEFT);
const Control kDpadRight = button("d-pad right", SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
const Control kStartButton = button("start", SDL_GAMEPAD_BUTTON_START);
const Control kBack = button("back", SDL_GAMEPAD_BUTTON_BACK);
const Control kGuide = button("guide", SDL_GAMEPAD_BUTTON_GUIDE);
const Control kStickClick = button("left stick click", SDL_GAMEPAD_BUTTON_LEFT_STICK);
const Control kStickLeft = axis("stick left", SDL_GAMEPAD_AXIS_LEFTX, -20000);
const Control kStickRight = axis("stick right", SDL_GAMEPAD_AXIS_LEFTX, 20000);
const Control kStickUp = axis("stick up", SDL_GAMEPAD_AXIS_LEFTY, -20000);
const Control kStickDown = axis("stick down", SDL_GAMEPAD_AXIS_LEFTY, 20000);
const Control kRightStick = axis("right stick", SDL_GAMEPAD_AXIS_RIGHTX, 30000);
const Control kLeftTrigger = axis("left trigger", SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767);
const Control kRightTrigger = axis("right trigger", SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767);

// By default south and start both give Return (0x1C) and east gives Escape (0x01). The d-pad and
// the left stick share the four arrow codes, and every other control gives nothing.
TEST_F(GamepadInput, ControlsGiveMenuKeysByDefault) {
    check_controls({
        {kSouth, 0x1C}, {kEast, 0x01}, {kWest, 0}, {kNorth, 0}, {kLeftShoulder, 0},
        {kDpadUp, 0xC8}, {kDpadDown, 0xD0}, {kDpadLeft, 0xCB}, {kDpadRight, 0xCD},
        {kStartButton, 0x1C}, {kBack, 0}, {kGuide, 0}, {kStickClick, 0},
        {kStickLeft, 0xCB}, {kStickRight, 0xCD}, {kStickUp, 0xC8}, {kStickDown, 0xD0},
        {kRightStick, 0}, {kLeftTrigger, 0}, {kRightTrigger, 0},
    });
}

TEST_F(GamepadInput, EventTimestampIsSdlTimeInMilliseconds) {
    const uint64_t before = SDL_GetTicks();
    set(kSouth, true);
    // The event's timestamp must lie between the two SDL tick readings, so it comes from SDL's
    // millisecond clock rather than from the game clock set to kStart.
    const uint64_t after = SDL_GetTicks();
    KeyEvent ev{};
    ASSERT_EQ(read_key_events(&ev, 1), 1);
    EXPECT_EQ(ev.key, 0x1C);
    EXPECT_GE(static_cast<uint64_t>(ev.timestamp), before);
    EXPECT_LE(static_cast<uint64_t>(ev.timestamp), after);
}

TEST_F(GamepadInput, HeldButtonPressesOnceAndReleasesWithUnplug) {
    set(kSouth, true);
    set(kEast, true);
    // Holding two buttons gives one press each and never a repeat.
    EXPECT_EQ(drain(), (Events{{0x1C, 1}, {0x01, 1}}));

    SDL_CloseJoystick(stick_);
    stick_ = nullptr;
    ASSERT_TRUE(SDL_DetachVirtualJoystick(id_));
    pump();
    // SDL lets go of every button before it reports the removal.
    EXPECT_EQ(drain(), (Events{{0x1C, 0}, {0x01, 0}}));
    // The pad is counted as closed once it is removed; when it is attached again it is reopened
    // and works as before.
    EXPECT_EQ(gamepad_open_count(), 0);

    id_ = attach_virtual_pad();
    stick_ = SDL_OpenJoystick(id_);
    pump();
    EXPECT_EQ(gamepad_open_count(), 1);
    EXPECT_EQ(work(kSouth), (Events{{0x1C, 1}, {0x1C, 0}}));
}

TEST_F(GamepadInput, AtMostFourPadsAreOpenAndEachOnce) {
    SDL_Event again{};
    again.type = SDL_EVENT_GAMEPAD_ADDED;
    again.gdevice.which = id_;
    // A second added event for a pad that is already open must not open it a second time.
    input_gamepad_event(again);
    EXPECT_EQ(gamepad_open_count(), 1);

    std::vector<SDL_JoystickID> more;
    for (int i = 0; i < 4; ++i) {
        more.push_back(attach_virtual_pad());
    }
    pump();
    // Five pads are attached in all, but only four are opened.
    EXPECT_EQ(gamepad_open_count(), 4);

    input_reset_for_tests();
    for (SDL_JoystickID id : more) {
        SDL_DetachVirtualJoystick(id);
    }
}

TEST_F(GamepadInput, LeftStickKeysHaveHysteresis) {
    struct Step {
        SDL_GamepadAxis axis;
        int16_t value;
        Events events;
    };
    const std::vector<Step> steps = {
        {SDL_GAMEPAD_AXIS_LEFTX, -20000, {{0xCB, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTX, -10000, {}},
        {SDL_GAMEPAD_AXIS_LEFTX, -7000, {{0xCB, 0}}},
        {SDL_GAMEPAD_AXIS_LEFTX, -15999, {}},
        {SDL_GAMEPAD_AXIS_LEFTX, -16000, {{0xCB, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTX, -8000, {}},
        {SDL_GAMEPAD_AXIS_LEFTX, -7999, {{0xCB, 0}}},
        {SDL_GAMEPAD_AXIS_LEFTX, 15999, {}},
        {SDL_GAMEPAD_AXIS_LEFTX, 16000, {{0xCD, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTX, 8000, {}},
        {SDL_GAMEPAD_AXIS_LEFTX, 7999, {{0xCD, 0}}},
        {SDL_GAMEPAD_AXIS_LEFTX, 32767, {{0xCD, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTX, -32768, {{0xCB, 1}, {0xCD, 0}}},
        {SDL_GAMEPAD_AXIS_LEFTX, 0, {{0xCB, 0}}},
        {SDL_GAMEPAD_AXIS_LEFTY, -20000, {{0xC8, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTY, 20000, {{0xC8, 0}, {0xD0, 1}}},
        {SDL_GAMEPAD_AXIS_LEFTY, 0, {{0xD0, 0}}},
    };
    // Worked trace: a direction presses once the stick reaches 16000 either way and releases only
    // below 8000, so -10000 and -15999 keep the previous state. Jumping straight from 32767 to
    // -32768 presses left before it releases right.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "axis " << s.axis << " at " << s.value);
        SDL_SetJoystickVirtualAxis(stick_, s.axis, s.value);
        pump();
        EXPECT_EQ(drain(), s.events);
    }
}

TEST_F(GamepadInput, TriggersPressAtHalfTravelAndReleaseBelowAQuarter) {
    GamepadContext ctx;
    ctx.left_trigger = 0x2A;
    ctx.right_trigger = 0x36;
    SDL_Gamepad* pad = SDL_GetGamepadFromID(id_);
    ASSERT_NE(pad, nullptr);
    struct Step {
        SDL_GamepadAxis axis;
        int16_t value;  // the trigger as the gamepad reports it, 0..32767
        Events events;
    };
    // Trace: 20000 and 16500 press, 10000 and 8500 keep the key held, and 7000 and 7500 release
    // it; after a release, 15000 is still too little to press again.
    const std::vector<Step> steps = {
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 20000, {{0x2A, 1}}},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 10000, {}},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 7000, {{0x2A, 0}}},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 15000, {}},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767, {{0x2A, 1}}},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0, {{0x2A, 0}}},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16500, {{0x36, 1}}},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 8500, {}},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 7500, {{0x36, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "axis " << s.axis << " at " << s.value);
        input_set_gamepad_context(ctx);
        // SDL stretches the joystick's full range onto the trigger's 0..32767.
        const int32_t raw = static_cast<int32_t>(s.value) * 2 - 32767;
        SDL_SetJoystickVirtualAxis(stick_, s.axis, static_cast<int16_t>(raw));
        pump();
        // SDL's stretch rounds, so the value read back may be off by up to 2 from the one
        // intended.
        ASSERT_NEAR(SDL_GetGamepadAxis(pad, s.axis), s.value, 2);
        EXPECT_EQ(drain(), s.events);
    }
}

TEST_F(GamepadInput, RawModeGivesEveryControlItsVirtualCodeFor500Ms) {
    input_request_raw_mode();
    // Raw mode lasts 500 ms from the request made at kStart. At 499 ms every mapped control gives
    // its virtual code, start, back, guide and the right stick give nothing, and the left stick
    // shares the d-pad's codes. At 500 ms the default keys are back.
    set_current_time(kStart + 499);
    check_controls({
        {kSouth, 0xF0}, {kEast, 0xF1}, {kWest, 0xF2}, {kNorth, 0xF3}, {kLeftShoulder, 0xF4},
        {kRightShoulder, 0xF5}, {kLeftTrigger, 0xF6}, {kRightTrigger, 0xF7},
        {kDpadUp, 0xF8}, {kDpadDown, 0xF9}, {kDpadLeft, 0xFA}, {kDpadRight, 0xFB},
        {kStickUp, 0xF8}, {kStickDown, 0xF9}, {kStickLeft, 0xFA}, {kStickRight, 0xFB},
        {kStartButton, 0}, {kBack, 0}, {kGuide, 0}, {kRightStick, 0},
    });
    set_current_time(kStart + 500);
    check_controls({{kSouth, 0x1C}, {kStartButton, 0x1C}, {kLeftTrigger, 0}});
}

TEST_F(GamepadInput, ContextSuppliesKeysAndBindingsFor500Ms) {
    GamepadContext ctx;
    ctx.south = 0x39;
    ctx.start = 0x01;
    // A control whose virtual code is in bound_codes gives that code instead of its default; only
    // the first bound_count entries are set.
    ctx.bound_codes = {0xF1, 0xF6, 0xFA};
    ctx.bound_count = 3;
    input_set_gamepad_context(ctx);
    set_current_time(kStart + 499);
    check_controls({
        {kSouth, 0x39},        // the context's key
        {kEast, 0xF1},         // bound as itself
        {kNorth, 0},           // nothing by default
        {kDpadUp, 0xC8},       // 0 keeps the default
        {kDpadLeft, 0xFA},     // bound
        {kStickLeft, 0xFA},    // the same control as the d-pad
        {kStartButton, 0x01},  // taken directly
        {kBack, 0},
        {kLeftTrigger, 0xF6},
        {kRightTrigger, 0},
    });

    // A button held across the context's end lets go of the key it pressed.
    set(kSouth, true);
    // The release comes after the context has ended, yet it still carries 0x39, the key its press
    // produced, rather than the default 0x1C.
    set_current_time(kStart + 500);
    set(kSouth, false);
    EXPECT_EQ(drain(), (Events{{0x39, 1}, {0x39, 0}}));
    // From kStart + 500 on, the context no longer applies.
    check_controls({{kSouth, 0x1C}, {kEast, 0x01}, {kDpadLeft, 0xCB}, {kStartButton, 0x1C}});
}

TEST_F(GamepadInput, ConfigurationZeroIgnoresEveryGamepadEvent) {
    // The setting is read from a file with CRLF line ends and a comment line; config_reset reads
    // it again from the working directory.
    dir_.write("zentravo_recomp.ini", "# pad off\r\nmanette_clavier = 0\r\n");
    config_reset();
    // Even raw mode produces nothing while the setting is 0.
    input_request_raw_mode();
    check_controls({{kSouth, 0}, {kStartButton, 0}, {kStickLeft, 0}, {kLeftTrigger, 0}});
    const SDL_JoystickID second = attach_virtual_pad();
    pump();
    // The pad opened in SetUp stays counted, but the newly attached pad is not opened.
    EXPECT_EQ(gamepad_open_count(), 1);
    SDL_DetachVirtualJoystick(second);
    pump();

    dir_.write("zentravo_recomp.ini", "manette_clavier = 1\n");
    config_reset();
    // The game clock has not moved, so the raw mode requested earlier is still active and south
    // gives its virtual code once the setting is 1.
    check_controls({{kSouth, 0xF0}});
}

// A scripted run takes its keys from the script alone: a pad worked meanwhile queues nothing,
// not even for after the script, and a pad plugged in is not opened.
TEST_F(GamepadInput, AScriptedRunIgnoresThePads) {
    // A source that never yields an event is enough to make the run scripted.
    input_set_event_source([](KeyEvent*, int32_t) { return int32_t{0}; });
    for (const Control& c : {kSouth, kStartButton, kStickLeft, kLeftTrigger}) {
        set(c, true);
        set(c, false);
    }
    const SDL_JoystickID second = attach_virtual_pad();
    pump();
    EXPECT_EQ(gamepad_open_count(), 1);
    input_set_event_source(nullptr);
    // Once the source is removed, nothing worked during the script shows up, and the pad works
    // normally again.
    EXPECT_EQ(drain(), Events{});
    check_controls({{kSouth, 0x1C}});
    SDL_DetachVirtualJoystick(second);
    pump();
}

}  // namespace
}  // namespace zv
