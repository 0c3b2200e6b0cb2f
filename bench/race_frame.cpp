// The whole race frame with six cars: per-car posing and cameras, the 3D views, the overlay and
// presenting to SDL's dummy video driver, at the three race resolutions.
#include <benchmark/benchmark.h>

#include "frontend/race_loading.h"
#include "frontend/race_view.h"
#include "game_start.h"
#include "race/race_world.h"

namespace {

void BM_RaceFrame(benchmark::State& state) {
    if (!zv::bench::start_game("zv_bench_race_frame")) {
        state.SkipWithError("the game could not start");
        return;
    }
    zv::RaceWorld world;
    zv::bench::choose_race(1, static_cast<int32_t>(state.range(0)), 6);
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
