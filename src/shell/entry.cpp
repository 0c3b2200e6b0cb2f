// The process entry: hands control to SDL, which calls the shell's main function.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "shell/shell.h"

int main(int, char**) { return SDL_RunApp(0, nullptr, zv::shell_main, nullptr); }
