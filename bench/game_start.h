#pragma once

// The game as it stands after start-up, in a copy of the generated data set, for the benches that
// run the game's own steps in-process: SDL's dummy video and audio drivers.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frontend/settings.h"
#include "support/race_simulation.h"

namespace zv::bench {

inline bool start_game(const char* name) {
    static bool started = false;
    if (started) {
        return true;
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::copy(ZV_BENCH_DATA_DIR, work, fs::copy_options::recursive);
    started = test::start_game_in(work);
    return started;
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
