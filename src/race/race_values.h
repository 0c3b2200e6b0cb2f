#pragma once

// The values of the race as a whole that the cars read and change while they move: the start
// countdown, the race clocks, the records and the counters shared by every car.
#include <cstdint>

namespace zv {

struct RaceValues {
    double startCountdown = 0;  // units of 1/36 s since the countdown began; -1 once the race runs
    double raceClock = 0;       // seconds since the start
    double raceUnits = 0;       // race frame time, in units of 1/36 s
    double bestLap = 1e9, trackRecord = 1e9;  // seconds
    int32_t finishedCount = 0;
    int32_t bumpCooldown = 0;  // ticks before a bump may sound again, shared by every car
};

inline bool race_running(const RaceValues& v) { return v.startCountdown < 0; }

}  // namespace zv
