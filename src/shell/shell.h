#pragma once

#include <cstdint>

namespace zv {

// Key repeat timing given to the input layer: a held key fires at its press and practically
// never repeats.
constexpr int32_t kKeyRepeatDelay = 4268218;
constexpr int32_t kKeyRepeatInterval = 1703796;

// The program's main function, handed to SDL by the entry point.
int shell_main(int argc, char** argv);

enum ShellState : int32_t { kShellNotStarted = 0, kShellRunning = 1, kShellShuttingDown = 2 };

int32_t shell_state();
// The game flow asks for the shutdown state when the player quits or the menus cannot start.
void shell_request_shutdown();
int32_t shell_running();
int32_t shell_active();
void shell_set_active(int32_t active);
const char* shell_application_id();

}  // namespace zv
