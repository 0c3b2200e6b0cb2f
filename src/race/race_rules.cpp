/*
 * Applies the race rules to the shared RaceWorld: RaceClockTick runs the start countdown and keeps
 * each racing car's race and lap time, lap_quarter_step and LapCheck count laps and finishes,
 * UpdatePositions ranks the cars by a progress score, and EliminationCheck removes the one car a
 * lap down in pursue races. Lap quarters gate lap counting: a car must reach quarters 1, 2 and 3
 * in order before a crossing from the last section to section 0 counts. Messages go out through
 * world.notices, and a local player's finish or elimination turns the cameras to following the
 * race.
 */
#include "race/race_rules.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/placements.h"
#include "platform/log.h"
#include "race/car_incidents.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Pursue races are the elimination mode: LapCheck never finishes a car there, so cars finish only
// through EliminationCheck.
bool elimination(const RaceWorld& w) { return w.setup.race_mode == kRacePursue; }

// The view a local player's messages go to; -1 for other cars.
int32_t player_view(const RaceWorld& w, int32_t car) {
    // Car 0 is always player one's view; car 1 is player two's only when two players share the
    // screen, so in a one-player race car 1 gets -1 like any computer car.
    if (car == 0) {
        return 0;
    }
    return car == 1 && w.setup.two_players ? 1 : -1;
}

void message(RaceWorld& w, int32_t car, RaceMessage m) {
    const int32_t view = player_view(w, car);
    // Only cars with a local view are announced, and a null callback silences messages.
    if (view >= 0 && w.notices.message != nullptr) {
        w.notices.message(w.notices.context, view, m, car, 80, 8);
    }
}

// In a one-player race only car 0 counts here; in a two-player race cars 0 and 1 both must have
// finished.
bool all_players_finished(const RaceWorld& w) {
    for (int32_t car = 0; car < w.cars.count; ++car) {
        if (player_view(w, car) >= 0 && w.cars.state[static_cast<size_t>(car)].finished == 0) {
            return false;
        }
    }
    return true;
}

// The cameras turn to watching the race.
void start_post_finish(RaceWorld& w) {
    // Resetting the timer to 0 starts the post-finish period that RaceClockTick compares against
    // 120 before it asks for a single view.
    w.cameras.cameraMode = kCameraFollow;
    w.cameras.watchSwitchCount = 100;
    w.cameras.postFinishTimer = 0.0;
}

}  // namespace

// Value-initialising RaceValues leaves the countdown at 0 (running, since race_running needs -1),
// eliminatedNet at -1 and the counters at zero; bestLap starts at the stored lap record and is
// restored to it again when the countdown ends.
void race_rules_reset(RaceWorld& world, int32_t now_ms, double lap_record, double track_record) {
    world.race = RaceValues{};
    world.race.countdownStartMs = now_ms;
    world.race.storedLapRecord = lap_record;
    world.race.bestLap = lap_record;
    world.race.trackRecord = track_record;
    // EliminationCheck counts this down; it must start at the full grid so the last car standing
    // is found when it reaches 1.
    world.race.remainingCars = world.cars.count;
}

void RaceClockTick(RaceWorld& world, int32_t now_ms) {
    RaceValues& v = world.race;
    // While the countdown runs its value is rebuilt from wall time, not accumulated: 5556 ms after
    // countdownStartMs gives 5556 * 0.036 = 200.016 units, which reaches kCountdownUnits and
    // starts the race.
    if (v.startCountdown > -1.0) {
        v.startCountdown = (now_ms - v.countdownStartMs) * kUnitsPerMs;
        if (v.startCountdown >= kCountdownUnits) {
            // At the start the race clock is re-based to now and every car's times are cleared, so
            // the race starts at 0 s whatever was counted during the countdown.
            race_clock_reset_start(world.clock, now_ms);
            world.clock.race_seconds = 0.0;
            v.bestLap = v.storedLapRecord;
            for (CarState& car : world.cars.state) {
                car.raceTime = 0.0;
                car.lapTime = 0.0;
                car.lapStart = 0.0;
                car.lapTimes = {};
            }
            // Setting -1 marks the race as running, so this branch never runs again for this race.
            v.startCountdown = -1.0;
            world.cars.state[0].netEvent = 10;
        }
    }
    const double race_clock = world.clock.race_seconds;
    v.raceClock = race_clock;
    // A car's times stop once it has finished or, outside elimination races, once it has kRaceLaps
    // laps.
    for (int32_t c = 0; c < world.cars.count; ++c) {
        CarState& car = world.cars.state[static_cast<size_t>(c)];
        if (car.finished == 0 && (elimination(world) || car.laps < kRaceLaps)) {
            car.raceTime = race_clock;
            // lapTime is measured from lapStart, which LapCheck moves to the race clock at each
            // lap line.
            car.lapTime = race_clock - car.lapStart;
        }
    }
    // With two players, once both have finished and the post-finish timer has reached 120, a
    // single view is requested; this flag is only ever set here.
    if (player_view(world, 1) == 1 && all_players_finished(world) && world.cameras.postFinishTimer >= 120.0) {
        v.singleViewRequested = 1;
    }
}

void UpdatePositions(RaceWorld& world) {
    RaceValues& v = world.race;
    const int32_t n = world.cars.count;
    const int64_t sections = world.track.chain.count;
    const int64_t quarter = sections / 4;
    std::vector<int64_t> score(static_cast<size_t>(n));
    for (int32_t c = 0; c < n; ++c) {
        const CarState& s = world.cars.state[static_cast<size_t>(c)];
        const CarState& r = world.cars.state[static_cast<size_t>(c)];
        // Each lap is worth sections + 10 section steps, so a lap ahead outscores any section
        // within a lap. Example with 40 sections, 1 lap, section 12 and 5 ticks in the section:
        // laps_term 50, score (50 + 12) * 30 + 5 = 1865.
        const int64_t laps_term = (sections + 10) * r.laps;
        if (r.finished == 0) {
            const int64_t at = std::abs(static_cast<int64_t>(s.section));
            // A car at or past the first quarter whose lapQuarter is still 0 scores section 0:
            // with 40 sections (quarter 10), section 38 counts as 0 until the car reaches quarter
            // 1.
            const int64_t section_term = at >= quarter && s.lapQuarter == 0 ? 0 : at;
            score[static_cast<size_t>(c)] = (laps_term + section_term) * 30 + r.ticksInSection;
        } else if (elimination(world)) {
            // An eliminated car keeps its lap score less 10 per place of its final position, so
            // among cars on equal laps a better final position ranks higher.
            score[static_cast<size_t>(c)] = (laps_term - r.finalPosition * 10) * 30 + r.ticksInSection;
        } else {
            // Finished cars in other races gain 10 per place above last so the finishing order
            // holds among equal laps; before kGridOrderUnits, 11 is taken off.
            score[static_cast<size_t>(c)] =
                (laps_term + (n - r.finalPosition) * 10) * 30 + r.ticksInSection - (v.raceUnits < kGridOrderUnits ? 11 : 0);
        }
    }
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps cars with equal scores in car-index order.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return score[static_cast<size_t>(a)] > score[static_cast<size_t>(b)];
    });
    for (int32_t rank = 0; rank < n; ++rank) {
        world.cars.state[static_cast<size_t>(order[static_cast<size_t>(rank)])].position = rank + 1;
    }
    // Two finished cars on one final position: the race times decide every car's place.
    bool tie = false;
    // The search stops at the first pair of finished cars sharing a final position.
    for (int32_t a = 0; a < n && !tie; ++a) {
        for (int32_t b = a + 1; b < n && !tie; ++b) {
            const CarState& ra = world.cars.state[static_cast<size_t>(a)];
            const CarState& rb = world.cars.state[static_cast<size_t>(b)];
            tie = ra.finished != 0 && rb.finished != 0 && ra.finalPosition == rb.finalPosition;
        }
    }
    if (tie) {
        // Unfinished cars are re-ranked too, by their running race time; equal times keep
        // car-index order.
        std::vector<int32_t> by_time(static_cast<size_t>(n));
        std::iota(by_time.begin(), by_time.end(), 0);
        std::stable_sort(by_time.begin(), by_time.end(), [&](int32_t a, int32_t b) {
            return world.cars.state[static_cast<size_t>(a)].raceTime < world.cars.state[static_cast<size_t>(b)].raceTime;
        });
        for (int32_t rank = 0; rank < n; ++rank) {
            world.cars.state[static_cast<size_t>(by_time[static_cast<size_t>(rank)])].finalPosition = rank + 1;
        }
    }
    // Until kGridOrderUnits, and while car 0 has not finished, positions follow car index and
    // override the sort above.
    if (v.raceUnits < kGridOrderUnits && world.cars.state[0].finished == 0) {
        for (int32_t c = 0; c < n; ++c) {
            world.cars.state[static_cast<size_t>(c)].position = c + 1;
        }
    }
    if (world.setup.race_mode == kRaceTimeTrial) {
        ghost_position_check(world);
    }
}

// The quarter advances one step at a time and only in order: with 40 sections (q 10), quarter 1
// needs sections 10-19, 2 needs 20-29 and 3 needs 30-39. A car outside the next range keeps its
// quarter, and route 1's negative section numbers count by magnitude.
void lap_quarter_step(RaceWorld& world, int32_t car) {
    CarState& s = world.cars.state[static_cast<size_t>(car)];
    const int32_t q = world.track.chain.count / 4;
    const int32_t at = std::abs(s.section);
    if (s.lapQuarter == 0 && q <= at && at < 2 * q) {
        s.lapQuarter = 1;
    } else if (s.lapQuarter == 1 && 2 * q <= at && at < 3 * q) {
        s.lapQuarter = 2;
    } else if (s.lapQuarter == 2 && 3 * q <= at && at < 4 * q) {
        s.lapQuarter = 3;
    }
}

void LapCheck(RaceWorld& world, int32_t car, int32_t wheel_section) {
    RaceValues& v = world.race;
    CarState& s = world.cars.state[static_cast<size_t>(car)];
    CarState& r = world.cars.state[static_cast<size_t>(car)];
    const int32_t sections = world.track.chain.count;
    // A lap counts when the car has reached quarter 3, this wheel is on section 0, the previous
    // wheel section was the last one on either route, and the car is not on autopilot; resetting
    // lapQuarter makes the next lap need all quarters again.
    if (s.lapQuarter == 3 && wheel_section == 0 && std::abs(s.lapSection) == sections - 1 && s.autopilot == 0) {
        r.laps += 1;
        s.lapQuarter = 0;
        if (r.laps >= kRaceLaps && !elimination(world) && r.finished == 0) {
            r.finished = 1;
            r.finalPosition = s.position;
            v.finishedCount += 1;
            if (player_view(world, car) >= 0) {
                start_post_finish(world);
            }
        }
        const double race_clock = world.clock.race_seconds;
        // lastLapTime takes the lap time RaceClockTick last computed, before lapStart moves on.
        r.lastLapTime = r.lapTime;
        if (r.laps >= 1 && r.laps <= kRaceLaps) {
            // lapTimes is indexed by lap number from 1 to kRaceLaps; later laps in elimination
            // races are not stored.
            r.lapTimes[static_cast<size_t>(r.laps)] = r.lapTime;
        }
        r.lapStart = race_clock;
        // Every car can lower bestLap, but message announces it only for cars with a local view.
        if (r.lastLapTime < v.bestLap) {
            v.bestLap = r.lastLapTime;
            message(world, car, RaceMessage::kLapRecord);
        }
        // The track record is only announced here; trackRecord itself is left unchanged.
        if (r.laps == kRaceLaps && !elimination(world) && r.raceTime < v.trackRecord) {
            message(world, car, RaceMessage::kTrackRecord);
        }
    }
    // kNoSection (10000) means this wheel has no section, so the last known section is kept for
    // the next lap test.
    if (wheel_section != kNoSection) {
        s.lapSection = wheel_section;
    }
}

// A car is out only when it is the single unfinished car with fewer laps than the most any
// unfinished car has: with laps {3,3,2} the last car goes, with {3,2,2} or all level nobody goes
// this tick.
void EliminationCheck(RaceWorld& world) {
    RaceValues& v = world.race;
    const int32_t n = world.cars.count;
    int32_t most = -1;
    for (int32_t c = 0; c < n; ++c) {
        if (world.cars.state[static_cast<size_t>(c)].finished == 0) {
            most = std::max(most, world.cars.state[static_cast<size_t>(c)].laps);
        }
    }
    int32_t behind = 0;
    int32_t out = -1;
    for (int32_t c = 0; c < n; ++c) {
        const CarState& r = world.cars.state[static_cast<size_t>(c)];
        if (r.finished == 0 && r.laps < most) {
            ++behind;
            out = c;
        }
    }
    // Network clients ignore their own count and take the host's verdict, clearing it so that it
    // is applied once.
    if (world.flags.play_mode == kPlayNetworkClient) {
        out = v.eliminatedNet;
        v.eliminatedNet = -1;
    } else if (behind != 1) {
        out = -1;
    }
    // A nonzero blow means the car has already exploded, so the same car is not eliminated twice.
    if (out < 0 || out >= n || world.cars.state[static_cast<size_t>(out)].blow != 0.0) {
        return;
    }
    CarState& r = world.cars.state[static_cast<size_t>(out)];
    CarState& s = world.cars.state[static_cast<size_t>(out)];
    log_line("BIL %d RACEEND %d BLOW %.3f\n", out, r.finished, r.blow);
    s.destroyed = 1;
    car_rear_effect(world, out, kEffectExplosion, 80);
    r.blow = 1.0;
    car_sound(world, out, CarSound::Explosion, 49152);
    r.finalPosition = s.position;
    r.finished = 1;
    // The post-finish timer starts only if it was not already running (below 0).
    if (all_players_finished(world) && world.cameras.postFinishTimer < 0.0) {
        world.cameras.postFinishTimer = 0.0;
    }
    const RaceNotices& notices = world.notices;
    // Unlike message, the car-out notice goes to player one's view whichever car is out, and to
    // player two's as well when that view exists.
    if (notices.message != nullptr) {
        notices.message(notices.context, 0, RaceMessage::kCarOut, out, 80, 8);
        if (player_view(world, 1) == 1) {
            notices.message(notices.context, 1, RaceMessage::kCarOut, out, 80, 8);
        }
    }
    v.finishedCount += 1;
    v.remainingCars -= 1;
    // When one car remains it finishes at its current position and finishedCount becomes the whole
    // grid.
    if (v.remainingCars == 1) {
        for (int32_t c = 0; c < n; ++c) {
            CarState& left = world.cars.state[static_cast<size_t>(c)];
            if (left.finished == 0) {
                left.finished = 1;
                left.finalPosition = world.cars.state[static_cast<size_t>(c)].position;
            }
        }
        v.finishedCount = n;
    }
    // A host stores its verdict in eliminatedNet, and clients apply it on their next check.
    if (world.flags.play_mode == kPlayNetworkHost) {
        v.eliminationFlag = 1;
        v.eliminatedNet = out;
    }
    if (player_view(world, out) >= 0) {
        start_post_finish(world);
    }
}

}  // namespace zv
