/*
 * Ends the process with a message that reaches both the log and standard error. The allocation
 * wrappers call out_of_memory when the pool answers nullptr, so their callers never receive a null
 * block.
 */
#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/pool.h"

namespace zv {

void fatal_exit(int status, const char* fmt, ...) {
    char message[1024];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 1023 characters, and an encoding error leaves an empty message.
    int n = std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    if (n < 0) {
        message[0] = '\0';
    }
    log_line("%s", message);
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::exit(status);
}

void out_of_memory() {
    fatal_exit(1, "%s", kOutOfMemoryText);
}

void* alloc_or_die(int32_t pool, int32_t size) {
    void* block = pool_alloc(pool, size);
    if (block == nullptr) {
        out_of_memory();
    }
    return block;
}

void* alloc_zeroed_or_die(int32_t pool, int32_t size) {
    void* block = pool_alloc_zeroed(pool, size);
    if (block == nullptr) {
        out_of_memory();
    }
    return block;
}

}  // namespace zv
