// The whole race frame with six cars: per-car posing and cameras, the 3D views, the overlay and
// presenting to SDL's dummy video driver, at the three race resolutions.
#include <benchmark/benchmark.h>
#include <SDL3/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/display.h"
#include "frontend/race_loading.h"
#include "frontend/race_view.h"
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
    const fs::path work = fs::temp_directory_path() / ("zv_bench_race_frame_" + std::to_string(getpid()));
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

void choose_race(int32_t resolution) {
    zv::SettingsBlock block;
    zv::settings_defaults(block);
    block.race_mode = 1;
    block.track = 1;
    block.resolution = resolution;
    block.car_count = 6;
    zv::settings_write_file(zv::kSettingsFile, block);
}

void BM_RaceFrame(benchmark::State& state) {
    if (!start_game()) {
        state.SkipWithError("the game could not start");
        return;
    }
    zv::RaceWorld world;
    choose_race(static_cast<int32_t>(state.range(0)));
    zv::race_load_stage1(world);
    zv::race_load_stage2(world);
    zv::race_load_stage3(world);
    world.race.startCountdown = -1;
    for (auto _ : state) {
        zv::race_view_per_car(world, 1.0);
        zv::race_view_draw(world, 1.0);
        zv::race_view_present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cars"] = world.cars.count;
    zv::race_release(world);
}

BENCHMARK(BM_RaceFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
