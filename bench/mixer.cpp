// Mixing one 10 ms chunk with six audible voices and 250 silent ones: the mixing cost is set by
// the mix count, the silent voices only advance.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/voices.h"

namespace {

// Two looping samples of our own, as raw 8-bit files in a temporary directory.
std::filesystem::path write_samples() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const std::filesystem::path dir = pattern;
    for (int n = 0; n < 2; ++n) {
        std::string bytes(30000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(static_cast<int8_t>((i * (7 + n)) % 200 - 100));
        }
        std::ofstream(dir / (std::to_string(n) + ".RW8"), std::ios::binary) << bytes;
    }
    return dir;
}

void BM_MixChunk(benchmark::State& state) {
    const std::filesystem::path dir = write_samples();
    zv::sound_open_counted(zv::SoundConfig{}, zv::kOutputFormats[0]);
    zv::sample_load_slot(dir.c_str(), 0, 0);
    for (int i = 0; i < zv::kVoiceCount; ++i) {
        zv::PlayRequest r;
        r.number = i % 2;
        r.loops = -1;
        r.volume = i < 6 ? zv::kFullVolume : 0;
        r.rate = 11025 + 97 * i;
        zv::sound_play(r);
    }
    std::vector<uint8_t> chunk(zv::mixer_chunk_bytes());
    for (auto _ : state) {
        zv::mixer_mix_chunk(zv::kFullVolume, chunk.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("chunks");
    zv::sound_close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MixChunk);

}  // namespace

BENCHMARK_MAIN();
