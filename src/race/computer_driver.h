#pragma once

// Computer drivers: each decision turns the road ahead, the other cars and the car's own state
// into the four inputs a human gives, handed to the car's ApplyControls.
#include <array>
#include <cstdint>

#include "race/player_controls.h"

namespace zv {

struct RaceWorld;

// Sections ahead of the car's section where the driver looks for gates.
inline constexpr std::array<int32_t, 6> kLookAheadOffsets = {1, 2, 3, 4, 6, 8};

// Angles wrapped into +-pi with the drivers' own constants.
double driver_wrap(double angle);

// One decision for `car`: the inputs it gives (also applied to the car).
ControlInputs DriverThink(RaceWorld& world, int32_t car);

// Between decisions: the car's stored inputs again.
void driver_reapply(RaceWorld& world, int32_t car);

// Once per unit for car 0 under autodrive, in place of the player's devices: a decision as often
// as a computer car gets one (once per car count units), the stored inputs in between.
void autodrive_unit(RaceWorld& world, int32_t car);

}  // namespace zv
