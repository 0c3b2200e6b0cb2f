#include "shell/race_trace.h"

#include "platform/harness.h"
#include "race/race_instance.h"

namespace zv {
namespace {

void trace_race(HarnessRaceState* out) {
    const RaceWorld& world = race_world();
    out->race_time = world.clock.race_time;
    out->car_count = 0;  // the race has no cars yet
}

}  // namespace

void race_trace_register() { harness_set_race_source(trace_race); }

}  // namespace zv
