/*
 * Keeps game time as milliseconds summed from the wall-clock differences between reads, so time
 * that passes before a read without advance never enters it. current_time is a separate value that
 * only set_current_time changes.
 */
#include "platform/game_clock.h"

#include <SDL3/SDL_timer.h>

#include "platform/harness.h"

namespace zv {
namespace {

struct ClockState {
    uint64_t base_ns = 0;
    uint64_t last_ms = 0;  // 0 = no reading yet
    uint64_t total_ms = 0;
    int32_t current = 0;
};

ClockState g_clock;

}  // namespace

void clock_init() {
    g_clock.base_ns = SDL_GetTicksNS();
    g_clock.last_ms = 0;
    g_clock.total_ms = 0;
}

int32_t clock_read(bool advance) {
    if (harness_active()) {
        // In harness mode every read moves the harness one step, whatever advance says.
        return harness_next_tick();
    }
    const uint64_t now = (SDL_GetTicksNS() - g_clock.base_ns) / 1000000u;
    // The first read after clock_init only sets the reference point. Reads at 100 and then 150
    // with advance add 50 to total_ms.
    if (g_clock.last_ms == 0) {
        g_clock.last_ms = now;
    }
    if (advance) {
        g_clock.total_ms += now - g_clock.last_ms;
    }
    g_clock.last_ms = now;
    return static_cast<int32_t>(static_cast<uint32_t>(g_clock.total_ms));
}

int32_t current_time() { return g_clock.current; }

void set_current_time(int32_t ms) { g_clock.current = ms; }

}  // namespace zv
