#pragma once

// The race in progress: one RaceWorld that every race function takes explicitly. It grows with
// the race (track, cars and bodies, drivers, cameras, effects); the simulation never reads a clock
// or opens a file, so the same inputs always give the same race.
#include <cstdint>

#include "race/cameras.h"
#include "race/car_setup.h"
#include "race/driver_personality.h"
#include "race/driver_record.h"
#include "race/ghost_car.h"
#include "race/loose_objects.h"
#include "race/race_notices.h"
#include "race/race_rules.h"
#include "race/race_setup.h"
#include "race/track_geometry.h"
#include "race/wall_segments.h"

namespace zv {

// Game time in units of 1/36 s, accepted at most once per unit.
constexpr double kUnitsPerMs = 0.036;
constexpr double kMaxFrameUnits = 10.8;

struct RaceClock {
    double last_frame_mark = 0.0;
    int32_t frame_counter = 0;
    int32_t fps_sum = 0;
    int32_t fps = 0;
    int32_t race_start = 0;  // ms
    double race_seconds = 0.0;
    double race_time = 0.0;
    double sim_accumulator = 0.0;
    double anim_accumulator = 0.0;
    double anim_mark = 0.0;
};

enum PlayMode : int32_t { kPlayLocal = 2, kPlayNetworkHost = 3, kPlayNetworkClient = 4 };
enum RacePhase : int32_t { kPhaseWaiting = 2, kPhaseSync = 3, kPhaseRacing = 4 };

struct RaceFlags {
    int32_t race_over = 0;          // set by the race rules, the in-race keys, the network timers
    int32_t restart_requested = 0;  // 1: load the same race again after it ends
    int32_t restarts_left = 0;
    int32_t paused = 0;
    RacePhase race_phase = kPhaseRacing;
    PlayMode play_mode = kPlayLocal;
};

struct RaceWorld {
    RaceSetup setup;
    RaceDrivers drivers;
    RaceClock clock;
    RaceFlags flags;
    TrackGeometry track;
    RaceCars cars;
    RaceValues race;
    RaceCameras cameras;
    GhostState ghost;
    ComputerDrivers computer;
    CollisionState collisions;
    LooseObjects loose;
    RaceNotices notices;  // every call that leaves the race
};

// Clears the clock and the flags.
void race_clock_reset(RaceWorld& world);

// One step at game time `now_ms`: the frame time in units, below 1 when the frame is too early and
// not accepted; an accepted frame is 0.01 for a zero step and at most 10.8 units. A paused local
// race moves its start forward so the race time in seconds stands still.
double race_clock_step(RaceClock& clock, int32_t now_ms, bool paused_local);
// Re-bases the race: the race clock reads 0 at `now_ms`.
void race_clock_reset_start(RaceClock& clock, int32_t now_ms);

}  // namespace zv
