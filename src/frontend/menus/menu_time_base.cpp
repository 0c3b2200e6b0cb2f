/*
 * Turns game-clock milliseconds into menu ticks. Start sets the mark; each later call returns the
 * clamped ticks since the previous call and moves the mark forward.
 */
#include "frontend/menus/menu_time_base.h"

#include <cmath>

namespace zv {

double MenuTicks::weight(int32_t i) const {
    const double rest = elapsed - static_cast<double>(i);
    // Example: elapsed 2.4 gives count 3 and weights 1, 1 and 0.4 for i = 0, 1 and 2.
    return rest >= 1.0 ? 1.0 : rest;
}

void menu_time_base_start(MenuTimeBase& base, int32_t now_ms) { base.mark = now_ms * kMenuTicksPerMs; }

MenuTicks menu_time_base_ticks(MenuTimeBase& base, int32_t now_ms) {
    const double now = now_ms * kMenuTicksPerMs;
    double elapsed = now - base.mark;
    base.mark = now;
    if (elapsed <= 0.0) {
        elapsed = kMenuZeroTicks;
    } else if (elapsed > kMenuMaxTicks) {
        elapsed = kMenuMaxTicks;
    }
    MenuTicks ticks;
    ticks.elapsed = elapsed;
    ticks.count = static_cast<int32_t>(std::ceil(elapsed));
    return ticks;
}

}  // namespace zv
