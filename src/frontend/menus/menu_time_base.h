#pragma once

// The frontend's time in ticks of 1/36 s, measured from the game clock.

#include <cstdint>

namespace zv {

constexpr double kMenuTicksPerMs = 0.036;
constexpr double kMenuMaxTicks = 10.8;  // 0.3 s
constexpr double kMenuZeroTicks = 0.01;
// Countdowns counted in units lose this many per tick.
constexpr double kUnitsPerTick = 27.0;

struct MenuTimeBase {
    double mark = 0.0;  // ms x 0.036 at the previous call
};

// The ticks of one call: the whole ticks one by one, the last with the fractional remainder as
// its weight. A zero difference counts as 0.01; more than 10.8 is cut to 10.8.
struct MenuTicks {
    double elapsed = 0.0;
    int32_t count = 0;
    double weight(int32_t i) const;
};

void menu_time_base_start(MenuTimeBase& base, int32_t now_ms);
MenuTicks menu_time_base_ticks(MenuTimeBase& base, int32_t now_ms);

}  // namespace zv
