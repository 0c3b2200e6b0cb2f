// Loading a race: the three loading steps together, for each track, on the generated data set,
// and the memory the process holds with a race loaded.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "frontend/race/race_loading.h"
#include "game_start.h"
#include "race/race_world.h"

namespace {

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RaceLoad(benchmark::State& state) {
    if (!zv::bench::start_game("zv_bench_race_load")) {
        state.SkipWithError("the game could not start");
        return;
    }
    const auto track = static_cast<int32_t>(state.range(0));
    zv::RaceWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        zv::bench::choose_race(track, 2, 6);  // 800 x 600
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
