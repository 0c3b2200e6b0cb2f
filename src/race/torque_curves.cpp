/*
 * Holds the torque key points for each car model and one set for computer-driven cars, and turns
 * one gear's keys into a 200-entry curve. build_torque_curve puts four points at indices 0, x1, x2
 * and 199, with heights y0, y1, 0 and y3, and joins them with cubic Hermite pieces whose values
 * are truncated to whole numbers.
 */
#include "race/torque_curves.h"

namespace zv {

const std::array<GearKeys, kCarModelCount> kModelTorqueKeys = {{
    {{{30, 30, 30, 60, -50}, {30, 50, 60, 90, -50}, {15, 80, 50, 131, -34}}},
    {{{30, 30, 30, 60, -50}, {20, 50, 45, 100, -50}, {5, 90, 50, 135, -30}}},
    {{{30, 30, 30, 60, -50}, {35, 50, 50, 85, -50}, {20, 80, 40, 122, -30}}},
    {{{30, 30, 30, 60, -50}, {15, 60, 50, 105, -50}, {5, 100, 50, 130, -40}}},
    {{{30, 30, 30, 60, -50}, {25, 50, 50, 95, -50}, {5, 90, 50, 131, -37}}},
    {{{30, 30, 30, 60, -50}, {95, 50, 80, 90, -50}, {60, 90, 60, 129, -35}}},
    {{{30, 30, 30, 60, -50}, {80, 60, 60, 100, -50}, {30, 90, 60, 136, -35}}},
    {{{30, 30, 30, 60, -50}, {20, 60, 40, 100, -50}, {10, 100, 50, 126, -35}}},
    {{{30, 30, 30, 60, -50}, {110, 50, 85, 95, -50}, {60, 80, 50, 124, -40}}},
    {{{10, 30, 20, 50, -50}, {30, 50, 50, 105, -50}, {5, 90, 50, 137, -30}}},
    {{{10, 30, 20, 50, -50}, {60, 70, 80, 110, -50}, {50, 90, 90, 140, -25}}},
}};

const GearKeys kComputerTorqueKeys = {{{30, 30, 30, 60, -50}, {70, 60, 50, 100, -50}, {30, 90, 60, 135, -40}}};

TorqueCurve build_torque_curve(const TorqueKeys& keys) {
    constexpr int32_t kLast = kTorqueSteps - 1;
    const double px[4] = {0.0, 1.0 * keys.x1, 1.0 * keys.x2, 1.0 * kLast};
    const double py[4] = {1.0 * keys.y0, 1.0 * keys.y1, 0.0, 1.0 * keys.y3};
    auto slope_between = [&](int a, int b) { return px[b] == px[a] ? 0.0 : (py[b] - py[a]) / (px[b] - px[a]); };
    // Each key point gets a slope: 1.2 at the start, the chord between its two neighbours at the
    // inner points, and flat at the end. Keys that share an x get slope 0 instead of a division by
    // zero.
    const double slope[4] = {1.2, slope_between(0, 2), slope_between(1, 3), 0.0};
    TorqueCurve curve{};
    for (int32_t i = 0; i < kTorqueSteps; ++i) {
        int piece = 0;
        // With x1 = 30 and x2 = 60, index 29 uses piece 0, indices 30 to 59 use piece 1 and index
        // 60 onward uses piece 2.
        while (piece < 2 && i >= px[piece + 1]) {
            ++piece;
        }
        const double h = px[piece + 1] - px[piece];
        double value = py[piece];
        if (h > 0) {
            // Cubic Hermite piece between key points `piece` and `piece + 1`.
            const double t = (i - px[piece]) / h;
            const double t2 = t * t, t3 = t2 * t;
            value = (2 * t3 - 3 * t2 + 1) * py[piece] + (t3 - 2 * t2 + t) * h * slope[piece] +
                    (-2 * t3 + 3 * t2) * py[piece + 1] + (t3 - t2) * h * slope[piece + 1];
        }
        curve[static_cast<size_t>(i)] = static_cast<int16_t>(static_cast<int32_t>(value));
    }
    // The last entry is y3 whatever the piece gave. When x2 = 199, the last piece has h = 0 and
    // would otherwise leave 0 there.
    curve[kLast] = static_cast<int16_t>(keys.y3);
    return curve;
}

}  // namespace zv
