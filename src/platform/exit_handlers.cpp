/*
 * Keeps up to kExitHandlerCount release routines in a fixed table indexed by handler number minus
 * one. The numbers come from a stack of free numbers that exit_handlers_reset must fill before any
 * routine is registered. exit_handlers_run calls every kind 1 entry and then every kind 2 entry,
 * each in table order; entries of any other kind are counted but not run here.
 */
#include "platform/exit_handlers.h"

#include <array>

namespace zv {
namespace {

struct ExitEntry {
    ExitRoutine routine = nullptr;
    const char* name = nullptr;
    int32_t kind = 0;
};

struct ExitRegistry {
    std::array<ExitEntry, kExitHandlerCount> entries{};
    std::array<int32_t, kExitHandlerCount> free_stack{};
    int32_t free_top = 0;  // number of free numbers on the stack
};

ExitRegistry g_exit;

void run_kind(int32_t kind) {
    for (ExitEntry& entry : g_exit.entries) {
        if (entry.routine != nullptr && entry.kind == kind) {
            const ExitRoutine routine = entry.routine;
            // The entry is cleared before its routine runs, so a routine that runs the handlers
            // again does not reach itself.
            entry = ExitEntry{};
            routine();
        }
    }
}

}  // namespace

void exit_handlers_reset() {
    g_exit.entries.fill(ExitEntry{});
    // Numbers are taken from the top of the stack, lowest first.
    for (int32_t i = 0; i < kExitHandlerCount; ++i) {
        g_exit.free_stack[i] = kExitHandlerCount - i;
    }
    g_exit.free_top = kExitHandlerCount;
}

int32_t exit_handler_register(ExitRoutine routine, const char* name, int32_t kind_code) {
    if (g_exit.free_top == 0 || routine == nullptr) {
        return 0;
    }
    // Takes the top free number: right after a reset, free_stack[199] is 1, so the first routine
    // gets number 1 and is stored in entries[0].
    const int32_t number = g_exit.free_stack[--g_exit.free_top];
    g_exit.entries[number - 1] = ExitEntry{routine, name, kind_code};
    return number;
}

void exit_handlers_run() {
    run_kind(kExitKind1);
    run_kind(kExitKind2);
}

int32_t exit_handler_count() {
    int32_t n = 0;
    for (const ExitEntry& entry : g_exit.entries) {
        n += entry.routine != nullptr ? 1 : 0;
    }
    return n;
}

}  // namespace zv
