/*
 * Gives every car a DriverMind from the shared personality table. Pace is scaled by the clamped
 * difficulty's factor, and avoidRange comes from the car set-up's value for the model when that is
 * positive. autodrive_wait is zeroed so the first autodrive unit decides at once.
 */
#include "race/driver_personality.h"

#include <algorithm>

#include "race/race_world.h"

namespace zv {

void fill_driver_minds(RaceWorld& world) {
    ComputerDrivers& ai = world.computer;
    const auto difficulty = static_cast<size_t>(std::clamp<int32_t>(world.setup.difficulty, 0, 3));
    for (size_t c = 0; c < ai.minds.size(); ++c) {
        DriverMind m;
        // Out-of-range model numbers are clamped into the model table before the avoid-range
        // lookup.
        const auto model = static_cast<size_t>(std::clamp<int32_t>(world.drivers.records[c].car_model, 0, kCarModelCount - 1));
        m.pace = kPersonality[0] * kPaceByDifficulty[difficulty];
        m.spare = kPersonality[1];
        m.lookDamp = kPersonality[2];
        m.topSpeed = kPersonality[3];
        m.boldness = kPersonality[4];
        m.avoidRange = world.cars.avoidRange[model] > 0 ? world.cars.avoidRange[model] : kPersonality[5];
        m.curveWeight = kPersonality[6];
        m.slopeWeight = kPersonality[7];
        // The conversion truncates, so 0.6 becomes 0.
        m.spareInt = static_cast<int32_t>(kPersonality[8]);
        ai.minds[c] = m;
    }
    ai.autodrive_wait = 0;
}

}  // namespace zv
