#pragma once

// Drives cars the way the race does: per 1/36-s unit the controls (with the automatic gearbox of
// a human car outside reverse), then two ticks of 1/72 s, each moving every active car and then
// bringing its record up to date from its body.
#include <cstdint>

#include "race/car_controls.h"
#include "race/car_physics.h"
#include "race/race_world.h"

namespace zv::test {

struct Inputs {
    int32_t throttle = 0, brake = 0, steer = 0, boost = 0;
};

inline void race_ticks(RaceWorld& w, int32_t ticks) {
    for (int32_t t = 0; t < ticks; ++t) {
        for (int32_t c = 0; c < w.cars.count; ++c) {
            car_tick(w, c);
        }
        for (int32_t c = 0; c < w.cars.count; ++c) {
            if (car_active(w.cars.state[static_cast<size_t>(c)])) {
                SyncCarFromBody(w, c);
            }
        }
    }
}

inline void drive_units(RaceWorld& w, int32_t units, const Inputs& in) {
    for (int32_t u = 0; u < units; ++u) {
        w.race.raceUnits += 1;
        for (int32_t c = 0; c < w.cars.count; ++c) {
            if (w.drivers.records[static_cast<size_t>(c)].autoGearbox != 0 && w.cars.state[static_cast<size_t>(c)].gear != 0) {
                AutoGearbox(w, c);
            }
            ApplyControls(w, c, in.throttle, in.brake, in.steer, in.boost);
        }
        race_ticks(w, 2);
    }
}

}  // namespace zv::test
