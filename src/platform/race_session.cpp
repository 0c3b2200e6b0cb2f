/*
 * Holds the race clock and flags as globals behind accessors; race_clock_step, run each frame,
 * counts frames and fps and, while paused, moves race_start forward so paused time stays out of
 * race_seconds.
 */
#include "platform/race_session.h"

#include <algorithm>

#include "platform/game_clock.h"

namespace zv {
namespace {

RaceClock g_race_clock;
RaceFlags g_race_flags;

}  // namespace

RaceClock& race_clock() { return g_race_clock; }
RaceFlags& race_flags() { return g_race_flags; }

void race_clock_reset() {
    g_race_clock = RaceClock{};
    g_race_flags = RaceFlags{};
}

double race_clock_step(bool paused_local) {
    RaceClock& c = g_race_clock;
    const int32_t now = current_time();
    const double t = now * kUnitsPerMs - c.last_frame_mark;
    // Under one unit nothing is updated, so the gap keeps growing until a whole unit has passed.
    if (t < 1.0) {
        return t;
    }
    c.frame_counter += 1;
    c.last_frame_mark = now * kUnitsPerMs;
    c.fps = static_cast<int32_t>(36.0 / t);
    c.fps_sum += c.fps;
    if (paused_local) {
        c.race_start += static_cast<int32_t>(t * 27.77777777777778);
    }
    c.race_seconds = (now - c.race_start) * 0.001;
    return t == 0.0 ? 0.01 : std::min(t, kMaxFrameUnits);
}

void race_clock_reset_start() { g_race_clock.race_start = current_time(); }

}  // namespace zv
