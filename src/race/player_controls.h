#pragma once

// A local player's devices turned into the four inputs of the player's car once per unit: the
// keyboard, joysticks, pedals and joypads, the gear keys, the rear view and automatic
// acceleration. The devices are read through the race's notices (key_down, poll_joysticks); the
// inputs go to the car's ApplyControls.
#include <cstdint>

namespace zv {

struct RaceWorld;

struct ControlInputs {
    int32_t throttle = 0;  // 0-100
    int32_t brake = 0;     // 0-100
    int32_t steering = 0;  // -100 (left) ... 100 (right)
    int32_t boost = 0;     // 0 none, 1 pressed, 2 super boost
};

// Once per unit for a local player's car: the device step (controls above KEYBOARD), then the
// keyboard step. Paused, the car gets all inputs 0 and nothing else happens.
void ReadPlayerControls(RaceWorld& world, int32_t car);

// The steering a joystick's horizontal axis gives: flat near the centre, +-100 at the ends.
int32_t joystick_steering(int32_t x);

}  // namespace zv
