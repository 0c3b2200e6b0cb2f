#pragma once

// The rules that turn motion into a race: the start countdown, race and lap times, lap quarters
// and laps, records, finishing, positions and elimination.
#include <array>
#include <cstdint>

namespace zv {

struct RaceWorld;

inline constexpr double kCountdownUnits = 200.0;   // the start after 5.56 s
inline constexpr double kGridOrderUnits = 250.0;   // positions show the grid order until then
inline constexpr int32_t kRaceLaps = 3;
inline constexpr double kNoRecord = 1.0e9;

// Race-wide values: the rules own and advance them, the cameras and the in-race display read them.
struct RaceValues {
    double startCountdown = 0.0;  // units since the countdown began; -1 once the race runs
    int32_t countdownStartMs = 0;
    double raceUnits = 0.0;
    double raceClock = 0.0;  // seconds since the start
    int32_t bumpCooldown = 0;  // ticks before a bump may sound again, shared by every car
    double tickAccum = 0.0;
    int32_t aiPhase = 0;
    int32_t thinkCar = 0;
    double bestLap = kNoRecord;
    double trackRecord = kNoRecord;
    double storedLapRecord = kNoRecord;
    int32_t finishedCount = 0;
    int32_t remainingCars = 0;
    int32_t eliminatedNet = -1;  // a network host's verdict for its clients; -1 none
    int32_t eliminationFlag = 0;
    int32_t singleViewRequested = 0;
    int32_t views = 1;  // race views: 2 with two players sharing the screen
};

// The race values at the start of a race: countdown from `now_ms`, the stored records.
void race_rules_reset(RaceWorld& world, int32_t now_ms, double lap_record, double track_record);

// Once per accepted frame: the start countdown, then every racing car's race and lap time.
void RaceClockTick(RaceWorld& world, int32_t now_ms);

// Each tick, after the cars moved: every car's `position`.
void UpdatePositions(RaceWorld& world);

// The lap quarter of a car after its section changed (once per car step).
void lap_quarter_step(RaceWorld& world, int32_t car);
// For each wheel in probe order, with the section of that wheel's ground (10000: none).
void LapCheck(RaceWorld& world, int32_t car, int32_t wheel_section);

// Elimination races, each tick: the one car a lap behind the others is out.
void EliminationCheck(RaceWorld& world);

// True once the race runs (the countdown is over).
inline bool race_running(const RaceValues& v) { return v.startCountdown <= -1.0; }

}  // namespace zv
