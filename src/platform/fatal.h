#pragma once

#include <cstdint>

namespace zv {

inline constexpr const char* kOutOfMemoryText = "Out of memory, please refer to the manual!\n";

// Logs the formatted line, writes it to standard error so the player sees it even without a log,
// and ends the process with `status`.
[[noreturn, gnu::format(printf, 2, 3)]] void fatal_exit(int status, const char* fmt, ...);

// The stop for allocations the game cannot go on without (status 1).
[[noreturn]] void out_of_memory();

// pool_alloc that ends the process through out_of_memory() instead of answering nullptr.
void* alloc_or_die(int32_t pool, int32_t size);
void* alloc_zeroed_or_die(int32_t pool, int32_t size);

}  // namespace zv
