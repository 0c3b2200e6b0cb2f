#pragma once

// One car's motion in the race tick of 1/72 s: the wheels on the surface grid, what the ground
// and the trigger objects do to the car, the body and its height, and the car record brought up
// to date from the body after the contacts. Every function takes the race and a car number.
#include <cstdint>

namespace zv {

struct RaceWorld;
struct CarState;

// A car moves only while it waits for no restart and is not destroyed, sunk or lost.
bool car_active(const CarState& car);
// Cars whose motion comes from the network: network players, and computer cars on a client.
bool car_network_driven(const RaceWorld& world, int32_t car);

// The car's part of one tick, before the contacts: look-ahead, the wheel step (local or from
// the network's `netEvent`), the landing thump, the body and vertical steps (or dead reckoning),
// becoming airborne and the body corners. Active cars only.
void car_tick(RaceWorld& world, int32_t car);

// The wheel step of a car moved here, and of one moved by the network (with its received event:
// 1 flip, 2 bump, 3 crush, -1 destroyed, -2 sunk, other negatives lost).
void CarStepLocal(RaceWorld& world, int32_t car);
void CarStepNetwork(RaceWorld& world, int32_t car, int32_t event);

// Gravity, following the ground and touching down.
void VerticalStep(RaceWorld& world, int32_t car);

// The car record from its body, after the contacts.
void SyncCarFromBody(RaceWorld& world, int32_t car);

// Every 1/36 s for every car: the shown roll and pitch follow the body; an eliminated car's
// explosion timer grows.
void display_smoothing(RaceWorld& world, int32_t car);

// Network games, each tick: the body sways against the car's change of speed.
void body_sway(RaceWorld& world, int32_t car);

}  // namespace zv
