#pragma once

// The per-model and per-difficulty values of the car's grip, steering and boost.
#include <array>
#include <cstdint>

#include "game_facts.h"

namespace zv {

inline constexpr std::array<double, kCarModelCount> kDriveGripFactor = {1.3, 1.0, 1.3, 1.1, 1.1, 1.2,
                                                                        1.01, 1.2, 1.5, 1.0, 1.45};
inline constexpr double kComputerDriveGripFactor = 1.3;
inline constexpr std::array<double, 4> kHumanSideGripFactor = {1.0, 1.15, 1.3, 1.3};
// Computer cars, by difficulty row (2 and 3 share one) and the model's computer column.
inline constexpr std::array<std::array<double, kCarModelCount>, 3> kComputerSideGripFactor = {{
    {1.4, 1.37, 1.4, 1.4, 1.33, 1.37, 1.33, 1.29, 1.29, 1.24, 1.24},
    {1.55, 1.5, 1.55, 1.55, 1.45, 1.5, 1.45, 1.4, 1.4, 1.3, 1.3},
    {1.7, 1.65, 1.7, 1.7, 1.6, 1.65, 1.6, 1.55, 1.55, 1.45, 1.45},
}};
// Grip of surface codes 0-29 by their last digit: a code ending in 9 has almost none.
inline constexpr std::array<double, 10> kSurfaceGrip = {4.5, 4.0, 4.5, 4.5, 3.5, 3.5, 3.5, 4.5, 4.5, 0.01};

inline constexpr std::array<double, kCarModelCount> kSteerSmoothing = {14, 6, 16, 11, 9, 7, 10, 8, 9, 5, 5};
inline constexpr std::array<double, kCarModelCount> kSteerKneeKmh = {20, 40, 40, 40, 40, 130, 40, 40, 130, 40, 40};
inline constexpr std::array<double, kCarModelCount> kSteerSpanKmh = {90, 90, 90, 80, 80, 205, 90, 80, 205, 80, 80};
inline constexpr double kComputerSteerKneeKmh = 40, kComputerSteerSpanKmh = 90;
inline constexpr std::array<double, kCarModelCount> kBoostChargeRate = {0.55, 0.4, 0.6, 0.4, 0.45, 0.4,
                                                                        0.4, 0.5, 0.55, 0.4, 0.4};
inline constexpr std::array<double, kCarModelCount> kBoostForceFactor = {110, 250, 125, 280, 220, 210,
                                                                         370, 200, 190, 375, 380};
inline constexpr double kComputerBoostForceFactor = 145;
// The speed index into the torque curves is km/h divided by this.
inline constexpr std::array<double, 4> kSpeedScale = {1.0, 1.15, 1.3, 1.3};

}  // namespace zv
