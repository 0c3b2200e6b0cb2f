/*
 * Start prints the banner, replaces every pool with a fresh default pool, and resets the
 * exit-handler registry when not already started. It then brings up the 2D layer, the sprite pool
 * and display mode 0. Shutdown does nothing unless started; otherwise it runs the exit handlers
 * and frees every pool, so a second call returns at once.
 */
#include "shell/engine_runtime.h"

#include <cstdio>

#include "display/display.h"
#include "engine/draw2d.h"
#include "platform/exit_handlers.h"
#include "platform/pool.h"

namespace zv {
namespace {

struct RuntimeState {
    bool initialised = false;
};

RuntimeState g_runtime;

}  // namespace

void engine_runtime_start() {
    std::printf("\nOrka 2 Development System, %s\n", "Compilation 0.91.0");
    std::printf("Zentravo runtime for SDL3 on Linux\n");
    std::fflush(stdout);
    pool_free_all();
    pool_create("DEFAULT");
    if (!g_runtime.initialised) {
        g_runtime.initialised = true;
        exit_handlers_reset();
    }
    engine2d_init();
    sprite_pool_init();
    display_mode_from_index(0);
}

void engine_runtime_shutdown() {
    if (!g_runtime.initialised) {
        return;
    }
    g_runtime.initialised = false;
    exit_handlers_run();
    pool_free_all();
}

}  // namespace zv
