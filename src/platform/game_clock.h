#pragma once

#include <cstdint>

namespace zv {

// The game clock: milliseconds of game time. Every part of the game reads time through
// current_time(), the value the shell takes once at the start of each step.

void clock_init();
// Reads the clock. With advance, the wall time since the previous read is added to the game time;
// without, that time is skipped. In harness mode the harness supplies the time instead.
int32_t clock_read(bool advance);

int32_t current_time();
void set_current_time(int32_t ms);

}  // namespace zv
