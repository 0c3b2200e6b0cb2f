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

// What the race reports to the players: the display shows it in the player's language.
enum class RaceMessage : int32_t { kLapRecord, kTrackRecord, kCarOut };

// The layers above the race: messages on a view, effects and sounds. The frontend fills them in;
// a null entry is skipped.
struct RaceNotices {
    void (*message)(int32_t view, RaceMessage message, int32_t car, int32_t duration, int32_t period) = nullptr;
    void (*car_exploded)(int32_t car) = nullptr;  // the explosion effect and its sound
    void (*player_finished)(int32_t car) = nullptr;  // the post-finish sequence of a local player
    // Contacts: the crash sound at a car; six sparks at a hard hit between two cars (the contact
    // point in metres).
    void (*crash_sound)(int32_t car, int32_t volume) = nullptr;
    void (*hard_hit)(int32_t car_a, int32_t car_b, double x_m, double z_m) = nullptr;
    // Loose objects: the knock of one hit hard, and a particle of a smoking one (picture 0-2).
    void (*knock_sound)(double x, double y, double z, int32_t volume) = nullptr;
    void (*loose_particle)(double x, double y, double z, int32_t picture) = nullptr;
};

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
    RaceNotices notices;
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
