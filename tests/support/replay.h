#pragma once

#include <string>
#include <vector>

#include "support/scenario.h"

namespace zv::test {

// How a scenario's run is meant to stop: at its "end" tick (the harness prints its closing
// "%ld images, %ld ticks" line), or through the game's own QUIT -> YES before that tick, which a
// scenario declares with a "# replay: quits" comment line.
enum class ScenarioEnd { end_tick, quit };

struct ScenarioScript {
    long end_tick = -1;  // -1: no "end" line
    ScenarioEnd end = ScenarioEnd::end_tick;
    std::string error;  // an unknown "# replay:" declaration
};

ScenarioScript read_scenario_script(const std::string& text);

// Why a run does not count, or "" when it ran to the end the scenario declares.
std::string incomplete_run_reason(const ScenarioRun& run, const ScenarioScript& script);

// The first line where two traces part, named by its frame, with both lines under the given
// names; "" when equal.
std::string first_trace_difference(const std::string& expected, const std::string& actual,
                                   const std::string& expected_name = "expected",
                                   const std::string& actual_name = "actual");

// True when some frame shows a race (cars, or a race clock that has moved).
bool trace_shows_race(const std::vector<TraceFrame>& frames);

// The race columns of every frame, one line each: "frame N tick T race X cars C" and the position
// bits of each car. Picture and palette CRCs are left out, so drawing changes do not touch them.
std::string race_columns(const std::vector<TraceFrame>& frames);

}  // namespace zv::test
