/*
 * Accepts a frame only once a full 1/36 s unit has passed, and derives the frame length, frame
 * rate and race seconds from it.
 */
#include "race/race_world.h"

#include <algorithm>

namespace zv {

void race_clock_reset(RaceWorld& world) {
    world.clock = RaceClock{};
    world.flags = RaceFlags{};
}

double race_clock_step(RaceClock& c, int32_t now, bool paused_local) {
    const double t = now * kUnitsPerMs - c.last_frame_mark;
    if (t < 1.0) {
        return t;
    }
    c.frame_counter += 1;
    c.last_frame_mark = now * kUnitsPerMs;
    // A 2-unit frame gives 36 / 2 = 18 fps; pausing adds 27.78 ms per unit to race_start so
    // race_seconds stays put.
    c.fps = static_cast<int32_t>(36.0 / t);
    c.fps_sum += c.fps;
    if (paused_local) {
        c.race_start += static_cast<int32_t>(t * 27.77777777777778);
    }
    c.race_seconds = (now - c.race_start) * 0.001;
    return t == 0.0 ? 0.01 : std::min(t, kMaxFrameUnits);
}

void race_clock_reset_start(RaceClock& c, int32_t now) { c.race_start = now; }

}  // namespace zv
