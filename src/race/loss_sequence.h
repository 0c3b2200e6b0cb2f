#pragma once

// What follows the loss of a car (destroyed, sunk or lost): the car is hidden, the sequence plays,
// the car flies back above its restart place and restarts once no other car stands there.
#include <cstdint>

#include "race/effects.h"

namespace zv {

struct RaceWorld;

constexpr int32_t kLossDuration = 80;
constexpr double kRestartClearance = 120;

// ease(u) for u in [0, 1]: an S-curve from 0 to 0.995.
double loss_ease(double u);

void loss_sequence_tick(RaceWorld& world, int32_t slot, EffectObject& e);

}  // namespace zv
