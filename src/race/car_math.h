#pragma once

// Small numeric helpers of the car's motion.
#include <cmath>
#include <cstdint>
#include <limits>

namespace zv {

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = kPi / 2;
// Radians to the tenths of a degree of the object system: 1800 / pi.
inline constexpr double kTenthsPerRadian = 572.957795130822;
inline constexpr double kUnitsPerMetre = 21.76;
inline constexpr double kMetresPerWorldUnit = 0.04596;
inline constexpr double kTickRate = 72;  // physics ticks per second

// An angle reduced into [0, 2 pi).
inline double wrap_angle(double a) {
    if (!std::isfinite(a)) {
        return 0;
    }
    double r = std::fmod(a, kTwoPi);
    if (r < 0) {
        r += kTwoPi;
    }
    return r >= kTwoPi ? 0 : r;
}

// Truncation to an integer that stays defined for any double: out-of-range values saturate and
// NaN gives 0.
inline int32_t trunc_i32(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

// A slip angle between a quarter and three quarters of a turn: the car moves backwards.
inline bool slip_backwards(double slip) { return slip > kHalfPi && slip < 3 * kHalfPi; }

}  // namespace zv
