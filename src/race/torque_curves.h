#pragma once

// Torque curves: drive force in kilonewtons at full throttle by speed index, three gears per car
// model, built from a few key points.
#include <array>
#include <cstdint>

#include "game_facts.h"

namespace zv {

inline constexpr int32_t kTorqueSteps = 200;
inline constexpr int32_t kGears = 3;
using TorqueCurve = std::array<int16_t, kTorqueSteps>;

// (0, y0), (x1, y1), (x2, 0) and (199, y3); x2 is the gear's top speed index.
struct TorqueKeys {
    int32_t y0, x1, y1, x2, y3;
};
using GearKeys = std::array<TorqueKeys, kGears>;

extern const std::array<GearKeys, kCarModelCount> kModelTorqueKeys;
// Every car model driven by the computer in driver record m's place.
extern const GearKeys kComputerTorqueKeys;

// Three cubic pieces through the key points: slope 1.2 at the start, the slope between the
// neighbouring key points at the two inner ones, flat at the end; values truncated, the last one
// exactly y3.
TorqueCurve build_torque_curve(const TorqueKeys& keys);

}  // namespace zv
