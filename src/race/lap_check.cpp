/*
 * Counts laps from wheel hits. LapQuarter raises a car's lapQuarter by one when its absolute
 * section enters the next quarter of the section chain. LapCheck counts a lap only when that stage
 * is 3 and a hit on section 0 follows the last section. It then resets the stage, finishes the car
 * after kRaceLaps, stores the lap time and reports records.
 */
#include "race/lap_check.h"

#include <cstdlib>

#include "race/race_world.h"

namespace zv {

void LapCheck(RaceWorld& world, int32_t car, const SurfaceHit& hit) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const int32_t n = world.track.chain.count;
    RaceValues& v = world.values;
    // With 40 sections the crossing is a hit on section 0 while lapSection is 39 or -39; cars on
    // autopilot never count a lap.
    if (c.lapQuarter == 3 && hit.section == 0 && std::abs(c.lapSection) == n - 1 && c.autopilot == 0) {
        c.laps += 1;
        c.lapQuarter = 0;
        if (c.laps >= kRaceLaps && world.setup.race_mode != kRacePursue && c.finished == 0) {
            c.finished = 1;
            c.finalPosition = c.position;
            v.finishedCount += 1;
            const bool two_players = world.cars.count > 1 && world.drivers.records[1].driver_type == kDriverLocal;
            if ((car == 0 || (car == 1 && two_players)) && world.events.player_finished != nullptr) {
                world.events.player_finished(world.events.context, world, car);
            }
        }
        c.lastLapTime = c.lapTime;
        if (c.laps >= 1 && c.laps <= kRaceLaps) {
            c.lapTimes[static_cast<size_t>(c.laps - 1)] = c.lapTime;
        }
        c.lapStart = v.raceClock;
        const bool local_player = world.drivers.records[static_cast<size_t>(car)].driver_type == kDriverLocal;
        if (c.lastLapTime < v.bestLap) {
            v.bestLap = c.lastLapTime;
            if (local_player && world.events.lap_message != nullptr) {
                world.events.lap_message(world.events.context, world, car, LapMessage::LapRecord);
            }
        }
        if (c.laps == kRaceLaps && world.setup.race_mode != kRacePursue && c.raceTime < v.trackRecord) {
            if (local_player && world.events.lap_message != nullptr) {
                world.events.lap_message(world.events.context, world, car, LapMessage::TrackRecord);
            }
        }
    }
    // Updated after the check, so the check compares with the section of the previous hit.
    if (hit.section != kNoSection) {
        c.lapSection = hit.section;
    }
}

void LapQuarter(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const int32_t q = world.track.chain.count / 4;
    const int32_t s = std::abs(c.section);
    // With 40 sections q is 10: stage 0 rises when s is 10-19, stage 1 at 20-29, stage 2 at 30-39.
    if (c.lapQuarter < 3 && s >= (c.lapQuarter + 1) * q && s < (c.lapQuarter + 2) * q) {
        c.lapQuarter += 1;
    }
}

}  // namespace zv
