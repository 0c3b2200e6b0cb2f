#pragma once

// A local player's devices turned into the four inputs of the player's car once per unit: the
// keyboard, joysticks, pedals and joypads, the gear keys, the rear view and automatic
// acceleration.
#include <array>
#include <cstdint>

namespace zv {

struct RaceWorld;

struct ControlInputs {
    int32_t throttle = 0;  // 0-100
    int32_t brake = 0;     // 0-100
    int32_t steering = 0;  // -100 (left) ... 100 (right)
    int32_t boost = 0;     // 0 none, 1 pressed, 2 super boost
};

// A legacy joystick record: axes -100...100 (y negative pushed forward), two buttons.
struct JoystickSlot {
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 2> buttons{};
};

// Where the controls read the devices; the program's table reads the input layer.
struct PlayerDevices {
    uint8_t (*key_down)(int32_t key) = nullptr;
    // Polls the joysticks and fills the two slots.
    void (*poll_joysticks)(std::array<JoystickSlot, 2>& slots) = nullptr;
};

// What the controls drive: the car's engine, brakes, steering and boost, and its gearbox (the
// gear-change sound of a PEDALS player's manual shift).
struct ControlCalls {
    void (*apply)(RaceWorld&, int32_t car, const ControlInputs& inputs) = nullptr;
    void (*auto_gearbox)(RaceWorld&, int32_t car) = nullptr;
    void (*gear_change_sound)(RaceWorld&, int32_t car) = nullptr;
};

void player_controls_set(const PlayerDevices& devices, const ControlCalls& calls);
// The calls in use: computer drivers hand their inputs to the same apply.
const ControlCalls& player_control_calls();

// Once per unit for a local player's car: the device step (controls above KEYBOARD), then the
// keyboard step. Paused, the car gets all inputs 0 and nothing else happens.
void ReadPlayerControls(RaceWorld& world, int32_t car);

// The steering a joystick's horizontal axis gives: flat near the centre, +-100 at the ends.
int32_t joystick_steering(int32_t x);

}  // namespace zv
