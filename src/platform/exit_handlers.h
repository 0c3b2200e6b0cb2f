#pragma once

#include <cstdint>

namespace zv {

// The engine runtime's registry of release routines, run at shutdown: kind 1 entries first,
// then kind 2 entries.
constexpr int32_t kExitHandlerCount = 200;
constexpr int32_t kExitKind1 = 0x10000;
constexpr int32_t kExitKind2 = 0x20000;

using ExitRoutine = void (*)();

// Clears the registry and refills its free stack with the numbers 1 to 200.
void exit_handlers_reset();
// Registers a routine; answers its number (1-200), or 0 when the registry is full.
int32_t exit_handler_register(ExitRoutine routine, const char* name, int32_t kind_code);
// Runs and clears every kind 1 entry, then every kind 2 entry.
void exit_handlers_run();
int32_t exit_handler_count();

}  // namespace zv
