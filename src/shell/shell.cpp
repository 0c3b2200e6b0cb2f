/*
 * Starts the program and runs its main loop: it takes the directory lock, brings up SDL video, the
 * events, clock, harness, engine and display, then loops on events. While the shell is active,
 * each pass that finds the event queue empty runs one state step; while it is inactive, the loop
 * waits for an event. State steps go once through first initialisation, then through the game flow
 * on every pass, then through a single shutdown that queues the quit event.
 */
#include "shell/shell.h"

#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "frontend/menus/frontend.h"
#include "frontend/race/race_loading.h"
#include "platform/crash_report.h"
#include "platform/game_clock.h"
#include "platform/game_dir_lock.h"
#include "platform/harness.h"
#include "platform/input.h"
#include "race/race_instance.h"
#include "shell/app_events.h"
#include "shell/engine_runtime.h"
#include "shell/first_init.h"
#include "shell/game_flow.h"
#include "shell/race_trace.h"
#include "shell/window.h"

namespace zv {
namespace {

constexpr const char* kApplicationId = "{6F1C9A52-3D07-4B8E-9E21-7A4C5B0D2F93}";

// started and shutdown_done make the first initialisation and the shutdown run once each; active
// chooses between waiting and polling.
struct ShellStateRecord {
    int32_t state = kShellNotStarted;
    int32_t started = 0;
    int32_t shutdown_done = 0;
    int32_t running = 0;
    int32_t active = 0;
    const char* application_id = nullptr;
};

ShellStateRecord g_shell;

const DisplayWindowHost kWindowHost = {window_create, window_show, window_handle, window_full_screen};

void state_step() {
    if (g_shell.state == kShellNotStarted && g_shell.started == 0) {
        g_shell.started = 1;
        // Each step first reads the clock with the active flag, so the work after it sees the
        // current time.
        set_current_time(clock_read(g_shell.active != 0));
        game_first_init();
        g_shell.state = kShellRunning;
    } else if (g_shell.state == kShellRunning && g_shell.shutdown_done == 0) {
        set_current_time(clock_read(g_shell.active != 0));
        game_flow_step();
    } else if (g_shell.state == kShellShuttingDown && g_shell.shutdown_done == 0) {
        set_current_time(clock_read(g_shell.active != 0));
        game_end_cleanup();
        engine_runtime_shutdown();
        g_shell.shutdown_done = 1;
        SDL_Event quit;
        SDL_zero(quit);
        // The quit event is queued for the main loop to receive in its event handling.
        quit.type = app_quit_event_type();
        SDL_PushEvent(&quit);
    }
}

// Two games in one directory would each save over the other's records: the second one stops
// before it writes anything. A directory without a data set needs no lock; the first step
// explains what is missing there.
bool take_game_dir_lock() {
    if (!game_data_set_present()) {
        return true;
    }
    const GameDirLock lock = game_dir_lock_take();
    // errno is taken straight after the lock attempt, before printing could change it.
    const int error = errno;
    switch (lock) {
    case GameDirLock::kHeld:
        return true;
    case GameDirLock::kHeldByAnother:
        std::fprintf(stderr, "zentravo: another game is running in %s (it holds %s); this one stops.\n",
                     game_dir_name(), kGameDirLockFile);
        return false;
    case GameDirLock::kUnavailable:
        // A lock that cannot be taken for any other reason only warns, and the game runs on.
        break;
    }
    std::fprintf(stderr, "zentravo: cannot lock %s in %s: %s; going on without it.\n", kGameDirLockFile,
                 game_dir_name(), std::strerror(error));
    return true;
}

// Start-up failures end the program with status 1 and say why, instead of vanishing.
int startup_failed(const char* what) {
    std::fprintf(stderr, "zentravo: %s: %s\n", what, SDL_GetError());
    return 1;
}

void main_loop() {
    for (;;) {
        int32_t code;
        // An inactive shell blocks until an event arrives, so no steps run then; an active one
        // runs a step only when no event is waiting.
        if (g_shell.active == 0) {
            code = app_wait_event();
        } else {
            code = app_poll_event();
            if (code == kAppNone) {
                state_step();
                continue;
            }
        }
        if (app_handle_event(code)) {
            // Closed from outside (window close, SIGTERM) rather than through QUIT: the
            // settings are saved all the same, a race's with what it has settled.
            if (g_shell.shutdown_done == 0) {
                if (race_loaded()) {
                    race_save_on_close(race_world());
                } else {
                    frontend_save_on_close();
                }
            }
            return;
        }
    }
}

}  // namespace

int shell_main(int, char**) {
    crash_report_install_from_env();
    // The lock comes before SDL starts, so a second game stops without opening anything.
    if (!take_game_dir_lock()) {
        return 1;
    }
    g_shell.application_id = kApplicationId;

    SDL_SetMainReady();
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return startup_failed("cannot start the video system");
    }
    if (!app_events_register()) {
        return startup_failed("cannot register the application events");
    }
    clock_init();
    harness_active();  // a broken scenario stops the run before anything starts
    race_trace_register();
    engine_runtime_start();
    display_set_window_host(&kWindowHost);
    if (display_open() == 0) {
        return startup_failed("cannot open the display");
    }
    if (input_init(kKeyRepeatDelay, kKeyRepeatInterval) == 0) {
        return startup_failed("cannot start the input devices");
    }
    // running goes to 1 only once every start-up step has succeeded.
    g_shell.running = 1;
    main_loop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

int32_t shell_state() { return g_shell.state; }
void shell_request_shutdown() { g_shell.state = kShellShuttingDown; }
int32_t shell_running() { return g_shell.running; }
int32_t shell_active() { return g_shell.active; }
void shell_set_active(int32_t active) { g_shell.active = active; }
const char* shell_application_id() { return g_shell.application_id; }

}  // namespace zv
