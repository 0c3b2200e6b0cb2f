#pragma once

// The car's controls: throttle, brake, steering and the boost button turned into the drive
// force, steering angle and grip mode of its body, the engine speed, the boost and the gear.
// Runs once per 1/36-s object tick for a car; the race tick reads what it leaves in the body.
#include <cstdint>

namespace zv {

struct RaceWorld;

// Throttle given as this value applies the inputs of the car's previous call again.
inline constexpr int32_t kRecallInputs = 7938;

// Throttle and brake 0-100, steering -100 (left) to 100, boost button 0, 1 (press) or 2 (super
// boost).
void ApplyControls(RaceWorld& world, int32_t car, int32_t throttle, int32_t brake, int32_t steer, int32_t boostButton);

// The pieces of ApplyControls. `throttle` is negative in reverse; `analogue` allows the pedals'
// remap.
void EngineForce(RaceWorld& world, int32_t car, int32_t throttle, bool analogue);
void BrakeMode(RaceWorld& world, int32_t car, int32_t brake);
void Steering(RaceWorld& world, int32_t car, int32_t steer);
// The boost's charge, force and flames; also run on its own for cars driven over the network.
void BoostStep(RaceWorld& world, int32_t car);
// The automatic gearbox picks gear 1 or 2 from the torque curves, after the driver's delay.
void AutoGearbox(RaceWorld& world, int32_t car);

// The finish delay has passed for a finished car: its throttle is cut and it brakes.
bool finish_delay_over(const RaceWorld& world, int32_t car);

}  // namespace zv
