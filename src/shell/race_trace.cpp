/*
 * Fills the harness's race trace with the race time and each car's position, read from the race
 * world.
 */
#include "shell/race_trace.h"

#include "platform/harness.h"
#include "race/race_instance.h"

namespace zv {
namespace {

void trace_race(HarnessRaceState* out) {
    const RaceWorld& world = race_world();
    out->race_time = world.clock.race_time;
    const int32_t cars = world.cars.count;
    // A race with more cars than the trace holds records none rather than a partial list.
    out->car_count = cars <= kHarnessMaxTracedCars ? cars : 0;
    for (int32_t c = 0; c < out->car_count; ++c) {
        const CarState& car = world.cars.state[static_cast<size_t>(c)];
        out->position[c][0] = car.x;
        out->position[c][1] = car.y;
        out->position[c][2] = car.z;
    }
}

}  // namespace

void race_trace_register() { harness_set_race_source(trace_race); }

}  // namespace zv
