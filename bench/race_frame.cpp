// The whole race frame with six cars: per-car posing and cameras, the 3D views, the overlay and
// presenting to SDL's dummy video driver, at the three race resolutions.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <vector>

#include "display/presenter.h"
#include "frontend/race/race_loading.h"
#include "frontend/race/race_view.h"
#include "game_start.h"
#include "race/effect_kinds.h"
#include "race/effects.h"
#include "race/race_world.h"

namespace {

void BM_RaceFrame(benchmark::State& state) {
    if (!zv::bench::start_game("zv_bench_race_frame")) {
        state.SkipWithError("the game could not start");
        return;
    }
    // The game waits for the display's refresh after presenting; the bench measures the work of
    // a frame, not that wait (SDL's software renderer spins through part of it).
    SDL_SetRenderVSync(zv::sdl_presenter_renderer(), 0);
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

// fps is per second of the bench thread's processor time; the machine is shared, so the median of
// five runs is the figure to read, and the best run ("max") shows what the frame costs when the
// neighbours leave the caches alone.
BENCHMARK(BM_RaceFrame)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// Sliding cars in the rain on the first track at 640 x 480, each object tick laying skid marks and
// giving off smoke (argument 1), beside the same frame without any effect (argument 0).
void slide(zv::RaceWorld& world, int64_t tick) {
    for (int32_t car = 0; car < world.cars.count; ++car) {
        zv::CarState& c = world.cars.state[static_cast<size_t>(car)];
        c.rearSlip = 1.57;
        c.speedKmh = 50;
        c.wheelCode = {0, 0, 0, 0};
        c.x += (tick / 20) % 2 == 0 ? 4 : -4;  // to and fro, so the marks stay in view
        if ((tick + car) % 2 == 0) {
            zv::spawn_loose_particle(world, c.x, c.y + 10, c.z, 0, 150);
        }
    }
    world.cars.state[0].section = 60;  // in the rain
    world.race.raceUnits += 1;
    zv::ObjectTick(world);
}

void BM_RaceFrameInRain(benchmark::State& state) {
    if (!zv::bench::start_game("zv_bench_race_frame")) {
        state.SkipWithError("the game could not start");
        return;
    }
    const bool effects = state.range(0) != 0;
    zv::RaceWorld world;
    zv::bench::choose_race(0, 1, 6);
    zv::race_load_stage1(world);
    zv::race_load_stage2(world);
    zv::race_load_stage3(world);
    world.race.startCountdown = -1;
    int64_t tick = 0;
    for (; effects && tick < 300; ++tick) {
        slide(world, tick);  // the rain at its heaviest and the pool busy
    }
    for (auto _ : state) {
        if (effects) {
            slide(world, tick++);
        }
        zv::race_view_per_car(world, 1.0);
        zv::race_view_draw(world, 1.0);
        zv::race_view_present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["effects"] = zv::effects_live_count();
    zv::race_release(world);
}

BENCHMARK(BM_RaceFrameInRain)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
