// Car physics: six cars at full throttle on a generated track, controls every 1/36 s and two
// ticks of 1/72 s per unit, no drawing. Reports car-ticks per second (ticks of active cars only:
// a car that left the road costs nothing until it is restarted).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/random.h"
#include "race/car_controls.h"
#include "race/car_physics.h"
#include "race/loaded_track.h"

namespace {

constexpr int32_t kCars = 6;
constexpr int32_t kUnitsPerRun = 72;  // two seconds, then the cars go back to the grid

void BM_CarTicks(benchmark::State& state) {
    zv::test::LoadedTrack track(ZV_BENCH_DATA_DIR, static_cast<int>(state.range(0)), kCars);
    std::string problem;
    if (!track.load(&problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    zv::RaceWorld& start = *track.world;
    start.race.startCountdown = -1;
    for (int32_t c = 0; c < kCars; ++c) {
        start.drivers.records[static_cast<size_t>(c)].autoGearbox = 1;
        start.drivers.records[static_cast<size_t>(c)].gear_change_delay = zv::kGearChangeDelay;
    }
    auto world = std::make_unique<zv::RaceWorld>();
    int64_t car_ticks = 0;
    zv::zv_srand(1);
    for (auto _ : state) {
        state.PauseTiming();
        *world = start;
        state.ResumeTiming();
        zv::RaceWorld& w = *world;
        for (int32_t u = 0; u < kUnitsPerRun; ++u) {
            w.race.raceUnits += 1;
            for (int32_t c = 0; c < kCars; ++c) {
                if (w.cars.state[static_cast<size_t>(c)].gear != 0) {
                    zv::AutoGearbox(w, c);
                }
                zv::ApplyControls(w, c, 100, 0, 0, 0);
            }
            for (int32_t tick = 0; tick < 2; ++tick) {
                for (int32_t c = 0; c < kCars; ++c) {
                    car_ticks += zv::car_active(w.cars.state[static_cast<size_t>(c)]) ? 1 : 0;
                    zv::car_tick(w, c);
                }
                for (int32_t c = 0; c < kCars; ++c) {
                    if (zv::car_active(w.cars.state[static_cast<size_t>(c)])) {
                        zv::SyncCarFromBody(w, c);
                    }
                }
            }
        }
        benchmark::DoNotOptimize(w.cars.state[0].x);
    }
    state.counters["car_ticks_per_s"] = benchmark::Counter(static_cast<double>(car_ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CarTicks)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
