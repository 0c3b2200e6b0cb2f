#pragma once

// The game as it stands after start-up, in a copy of the generated data set, for the benches that
// run the game's own steps in-process: SDL's dummy video and audio drivers.
#include <SDL3/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/display.h"
#include "frontend/settings.h"
#include "platform/input.h"
#include "shell/engine_runtime.h"
#include "shell/first_init.h"
#include "shell/window.h"

namespace zv::bench {

inline bool start_game(const char* name) {
    static bool started = false;
    if (started) {
        return true;
    }
    static const DisplayWindowHost host = {window_create, window_show, window_handle, window_full_screen};
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::copy(ZV_BENCH_DATA_DIR, work, fs::copy_options::recursive);
    fs::current_path(work);
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return false;
    }
    engine_runtime_start();
    display_set_window_host(&host);
    if (display_open() == 0 || input_init(250, 33) == 0) {
        return false;
    }
    game_first_init();
    started = true;
    return true;
}

// A single race on `track` at `resolution` (0-2) with `cars` cars, written to the settings file the
// loader reads.
inline void choose_race(int32_t track, int32_t resolution, int32_t cars) {
    SettingsBlock block;
    settings_defaults(block);
    block.race_mode = 1;
    block.track = track;
    block.resolution = resolution;
    block.car_count = cars;
    settings_write_file(kSettingsFile, block);
}

}  // namespace zv::bench
