// The palette conversion that starts every present, at the three race resolutions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "display/frame_convert.h"
#include "platform/random.h"

namespace {

using ConvertFn = void (*)(const uint8_t*, const uint32_t*, uint32_t*, size_t);

void run_convert(benchmark::State& state, ConvertFn convert) {
    const auto width = static_cast<size_t>(state.range(0));
    const auto height = static_cast<size_t>(state.range(1));
    std::vector<uint8_t> frame(width * height);
    zv::RandomGenerator random(12345);
    for (uint8_t& px : frame) {
        px = static_cast<uint8_t>(random.next());
    }
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
    }
    std::vector<uint32_t> image(width * height);
    for (auto _ : state) {
        convert(frame.data(), palette, image.data(), frame.size());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

// The plain loop every machine runs, beside the path convert_frame picks on this one.
void BM_ConvertFramePortable(benchmark::State& state) {
    run_convert(state, zv::convert_frame_portable);
}

void BM_ConvertFrame(benchmark::State& state) {
    run_convert(state, zv::convert_frame);
}

BENCHMARK(BM_ConvertFramePortable)->Args({320, 200})->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertFrame)->Args({320, 200})->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
