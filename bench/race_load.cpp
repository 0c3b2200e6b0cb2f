// Loading a race: the three loading steps together, for each track, on the generated data set,
// and the memory the process holds with a race loaded.
#include <benchmark/benchmark.h>
#include <SDL3/SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/display.h"
#include "frontend/race_loading.h"
#include "frontend/settings.h"
#include "platform/input.h"
#include "race/race_world.h"
#include "shell/engine_runtime.h"
#include "shell/first_init.h"
#include "shell/window.h"

namespace {

namespace fs = std::filesystem;

const zv::DisplayWindowHost kHost = {zv::window_create, zv::window_show, zv::window_handle, zv::window_full_screen};

// The game as it stands after start-up, in a copy of the data set.
bool start_game() {
    static bool started = false;
    if (started) {
        return true;
    }
    const fs::path work = fs::temp_directory_path() / ("zv_bench_race_load_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::copy(ZV_BENCH_DATA_DIR, work, fs::copy_options::recursive);
    fs::current_path(work);
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return false;
    }
    zv::engine_runtime_start();
    zv::display_set_window_host(&kHost);
    if (zv::display_open() == 0 || zv::input_init(250, 33) == 0) {
        return false;
    }
    zv::game_first_init();
    started = true;
    return true;
}

void choose_race(int32_t track) {
    zv::SettingsBlock block;
    zv::settings_defaults(block);
    block.race_mode = 1;  // a single race
    block.track = track;
    block.resolution = 2;  // 800 x 600
    zv::settings_write_file(zv::kSettingsFile, block);
}

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RaceLoad(benchmark::State& state) {
    if (!start_game()) {
        state.SkipWithError("the game could not start");
        return;
    }
    const auto track = static_cast<int32_t>(state.range(0));
    zv::RaceWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        choose_race(track);
        state.ResumeTiming();
        zv::race_load_stage1(world);
        zv::race_load_stage2(world);
        zv::race_load_stage3(world);
        state.PauseTiming();
        state.counters["peak_MiB"] = peak_mib();
        zv::race_release(world);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RaceLoad)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
