#pragma once

namespace zv {

// Hands the harness the race in progress for its trace lines: the race time now, every car's
// position once the race has cars.
void race_trace_register();

}  // namespace zv
