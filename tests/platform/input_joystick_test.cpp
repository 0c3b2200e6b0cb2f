/*
 * Tests the joystick records that joystick_init fills and joystick_poll refreshes, using SDL
 * virtual flight sticks. Each test attaches and opens sticks, sets their axes, buttons and hat,
 * and calls SDL_UpdateJoysticks so SDL holds the new state. It then runs input_init, joystick_init
 * and joystick_poll and reads the records by index. The first test checks capability bits, the
 * 32-button cap, POV angles and axis scaling to -100..100. The second checks that an installed
 * event source leaves every record as it would be with no stick plugged in.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "platform/game_clock.h"
#include "platform/input.h"

namespace zv {
namespace {

// Attaches a virtual flight stick with the given numbers of axes, buttons and hats; it returns 0
// on failure, which the callers assert against.
SDL_JoystickID attach_stick(int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    return SDL_AttachVirtualJoystick(&desc);
}

TEST(JoystickRecords, ScaledAxesButtonsAndPointOfView) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK)) << SDL_GetError();
    input_reset_for_tests();
    const SDL_JoystickID full = attach_stick(6, 10, 1);
    const SDL_JoystickID small = attach_stick(2, 40, 0);
    ASSERT_NE(full, 0u);
    ASSERT_NE(small, 0u);
    SDL_Joystick* a = SDL_OpenJoystick(full);
    SDL_Joystick* b = SDL_OpenJoystick(small);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // The record reads as not enabled before input_init and joystick_init have run, even though
    // both sticks are already open in SDL.
    EXPECT_EQ(joystick_record(0).enabled, 0);  // nothing before the first-time initialisation
    set_current_time(0);
    input_init(4268218, 1703796);
    joystick_init();

    const JoystickRecord& r0 = joystick_record(0);
    const JoystickRecord& r1 = joystick_record(1);
    EXPECT_EQ(r0.present, 1);
    EXPECT_EQ(r0.enabled, 1);
    // Six axes and a hat give the Z, R, U and V bits plus the POV bit; the second stick has two
    // axes and no hat, so it has no bits at all.
    EXPECT_EQ(r0.caps, kJoyCapZ | kJoyCapR | kJoyCapU | kJoyCapV | kJoyCapPov);
    EXPECT_EQ(r0.buttons, 10);
    EXPECT_DOUBLE_EQ(r0.scale[5], 200.0 / 65535.0);
    EXPECT_EQ(r1.present, 1);
    EXPECT_EQ(r1.caps, 0);
    // The stick's 40 buttons are capped to the 32 a record holds, which is why button 35 is set
    // below but never checked.
    EXPECT_EQ(r1.buttons, 32);

    const int16_t raw_axes[6] = {-32768, 32767, 0, 16384, -16384, -1};
    for (int i = 0; i < 6; ++i) {
        SDL_SetJoystickVirtualAxis(a, i, raw_axes[i]);
    }
    SDL_SetJoystickVirtualHat(a, 0, SDL_HAT_LEFTUP);
    SDL_SetJoystickVirtualButton(a, 0, true);
    SDL_SetJoystickVirtualButton(a, 9, true);
    SDL_SetJoystickVirtualAxis(b, 0, 32767);
    SDL_SetJoystickVirtualButton(b, 35, true);  // beyond the 32 a record holds
    SDL_SetJoystickVirtualButton(b, 31, true);
    SDL_UpdateJoysticks();
    joystick_poll();

    // trunc((v + 32768) * 200 / 65535 - 100)
    EXPECT_EQ(r0.x, -100);
    EXPECT_EQ(r0.y, 100);
    EXPECT_EQ(r0.z, 0);
    // Worked values: -32768 gives 0 - 100 = -100, 16384 gives 150.0038 - 100 and truncates to 50,
    // and -16384 gives 50.0008 - 100 = -49.999, which truncates toward zero to -49; 0 and -1 both
    // land within 0.002 of zero and read 0.
    EXPECT_EQ(r0.r, 50);
    EXPECT_EQ(r0.u, -49);
    EXPECT_EQ(r0.v, 0);
    // The hat reads in hundredths of a degree clockwise from up, so left-up is 31500, and in the
    // next test left is 27000.
    EXPECT_EQ(r0.pov, 31500);
    EXPECT_EQ(r0.button[0], 1);
    EXPECT_EQ(r0.button[1], 0);
    EXPECT_EQ(r0.button[9], 1);
    EXPECT_EQ(r1.x, 100);
    EXPECT_EQ(r1.button[31], 1);
    EXPECT_EQ(r1.pov, 0);  // no hat: left alone

    SDL_SetJoystickVirtualHat(a, 0, SDL_HAT_CENTERED);
    SDL_UpdateJoysticks();
    joystick_poll();
    EXPECT_EQ(r0.pov, kPovCentred);

    input_reset_for_tests();
    SDL_CloseJoystick(a);
    SDL_CloseJoystick(b);
    SDL_DetachVirtualJoystick(full);
    SDL_DetachVirtualJoystick(small);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// A scripted run reads no real stick: a pad held hard over and with buttons down leaves the
// records as they are with nothing plugged in, so the run is the same either way.
TEST(JoystickRecords, AScriptedRunReadsNoRealStick) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK)) << SDL_GetError();
    input_reset_for_tests();
    const SDL_JoystickID id = attach_stick(6, 15, 1);
    ASSERT_NE(id, 0u);
    SDL_Joystick* pad = SDL_OpenJoystick(id);
    ASSERT_NE(pad, nullptr);
    SDL_SetJoystickVirtualAxis(pad, 0, -32768);
    SDL_SetJoystickVirtualAxis(pad, 1, 32767);
    SDL_SetJoystickVirtualButton(pad, 0, true);
    SDL_SetJoystickVirtualButton(pad, 1, true);
    SDL_SetJoystickVirtualHat(pad, 0, SDL_HAT_LEFT);
    SDL_UpdateJoysticks();

    input_set_event_source([](KeyEvent*, int32_t) { return int32_t{0}; });
    set_current_time(0);
    input_init(4268218, 1703796);
    joystick_init();
    joystick_poll();
    const JoystickRecord& r = joystick_record(0);
    JoystickPosition position{};
    // With a source set, joystick_position fails and the record shows no stick, 4 buttons and
    // zeroed axes, buttons and POV, although the pad is held hard over.
    EXPECT_FALSE(joystick_position(0, &position));
    EXPECT_EQ(r.present, 0);
    EXPECT_EQ(r.buttons, 4);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.button[0], 0);
    EXPECT_EQ(r.button[1], 0);
    EXPECT_EQ(r.pov, 0);

    // The same pad is read once the script is gone.
    input_set_event_source(nullptr);
    // joystick_init must run again after the source is removed; only then does the poll see the
    // same pad.
    joystick_init();
    joystick_poll();
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(r.x, -100);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.button[1], 1);
    EXPECT_EQ(r.pov, 27000);

    input_reset_for_tests();
    SDL_CloseJoystick(pad);
    SDL_DetachVirtualJoystick(id);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace zv
