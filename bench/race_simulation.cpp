// A three-lap race of six cars, car 0 driven by the computer as under autodrive, from the start to
// the last car's finish: simulated seconds per wall-clock second (and per second of processor
// time), with the race drawn at 320 x 200, and with the simulation alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/race_simulation.h"

namespace {

bool start() {
    namespace fs = std::filesystem;
    static const fs::path work = fs::temp_directory_path() / ("zv_bench_race_simulation_" + std::to_string(getpid()));
    static bool copied = false;
    if (!copied) {
        fs::remove_all(work);
        fs::copy(ZV_BENCH_DATA_DIR, work, fs::copy_options::recursive);
        copied = true;
    }
    return zv::test::start_game_in(work);
}

void BM_RaceSimulation(benchmark::State& state) {
    if (!start()) {
        state.SkipWithError("the game could not start");
        return;
    }
    const bool draw = state.range(0) != 0;
    const bool present = state.range(0) == 1;
    double simulated = 0;
    double wall = 0;
    double cpu = 0;  // the process's processor time: the wall clock counts waits on a busy machine
    for (auto _ : state) {
        long frames = 0;
        const auto begin = std::chrono::steady_clock::now();
        const std::clock_t cpu_begin = std::clock();
        zv::test::simulate_race({1, 0, 6, draw, present}, [&](const zv::RaceWorld& w, long frame) {
            frames = frame + 1;
            for (int32_t c = 0; c < w.cars.count; ++c) {
                if (w.cars.state[static_cast<size_t>(c)].finished == 0) {
                    return true;
                }
            }
            return false;
        });
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += static_cast<double>(std::clock() - cpu_begin) / CLOCKS_PER_SEC;
        simulated += frames * 0.028;
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = simulated / wall;
    state.counters["x_cpu_time"] = simulated / cpu;
}

// 0: the simulation alone; 1: drawn at 320 x 200 and presented (outside the harness presenting
// waits for the display's sync, which bounds the wall clock); 2: drawn, not presented.
BENCHMARK(BM_RaceSimulation)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
