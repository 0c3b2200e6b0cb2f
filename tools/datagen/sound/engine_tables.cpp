// ENGINE.INF of each car model: pitch and level of its two engine voices over the engine speed.
// The game plays a voice at pitch × 600 + 20000 Hz and level × 650 volume.
#include <algorithm>
#include <array>
#include <cmath>

#include "audio/sound_catalogue.h"
#include "datagen/generators.h"

namespace zv::datagen {
namespace {

// Lowest pitch that still gives a positive playback rate.
constexpr int kMinPitch = -33;
constexpr int kMaxLevel = 100;  // volume 65 000 at most

struct EngineTuning {
    int idle_pitch1, top_pitch1;
    double curve1;                // above 1 the revs build slowly at first
    int idle_level1, top_level1;
    int idle_pitch2, top_pitch2;
    double curve2;
    int level2_from;              // entry where the second voice starts to come in
    int top_level2;
};

// Model order of the catalogue: small cars rev high, big diesels low and heavy.
constexpr std::array<EngineTuning, 11> kTunings = {{
    {4, 115, 0.90, 55, 80, -2, 105, 0.95, 60, 85},    // COOPER
    {0, 120, 0.85, 50, 85, 0, 118, 0.90, 50, 95},     // PORSCHE
    {-4, 85, 1.10, 60, 85, -6, 80, 1.15, 80, 70},     // JEEP
    {-6, 100, 1.00, 65, 90, -8, 95, 1.05, 70, 80},    // COP
    {-8, 105, 1.05, 70, 95, -10, 100, 1.10, 65, 85},  // MUSTANG
    {-10, 70, 1.20, 70, 90, -12, 60, 1.25, 90, 60},   // SCHOOL
    {-2, 85, 1.10, 55, 85, -4, 82, 1.10, 85, 70},     // VAN
    {2, 95, 0.95, 50, 80, 0, 90, 1.00, 70, 75},       // VW
    {-12, 65, 1.25, 75, 95, -14, 58, 1.30, 95, 55},   // TRUCK
    {-9, 108, 1.00, 72, 96, -10, 104, 1.05, 60, 90},  // DODGE
    {6, 125, 0.80, 60, 100, 4, 124, 0.85, 40, 100},   // NASCAR
}};

int8_t table_value(double v) { return static_cast<int8_t>(std::clamp<long>(std::lround(v), -128, 127)); }

Bytes engine_file(const EngineTuning& e) {
    constexpr int n = kEngineTableEntries;
    Bytes out(static_cast<size_t>(kEngineTableFileSize));
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / (n - 1);
        const double fade = std::clamp(static_cast<double>(i - e.level2_from) / (n - 1 - e.level2_from), 0.0, 1.0);
        const std::array<double, 4> v = {
            e.idle_pitch1 + (e.top_pitch1 - e.idle_pitch1) * std::pow(x, e.curve1),
            e.idle_level1 + (e.top_level1 - e.idle_level1) * x,
            e.idle_pitch2 + (e.top_pitch2 - e.idle_pitch2) * std::pow(x, e.curve2),
            e.top_level2 * fade * fade * (3.0 - 2.0 * fade),
        };
        for (size_t t = 0; t < v.size(); ++t) {
            out[t * n + static_cast<size_t>(i)] = static_cast<uint8_t>(table_value(v[t]));
        }
    }
    return out;
}

std::string engine_path(size_t model) {
    std::string p = std::string(kCarSoundDirs[model]) + "\\" + kEngineTableFile;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

}  // namespace

void build_engine_tables(DataTree& tree) {
    for (size_t m = 0; m < kCarSoundDirs.size(); ++m) {
        tree.add(engine_path(m), engine_file(kTunings[m]));
    }
}

void validate_engine_tables(const std::filesystem::path& root, Problems& problems) {
    for (size_t m = 0; m < kCarSoundDirs.size(); ++m) {
        const std::string path = engine_path(m);
        const Bytes b = read_data_file(root, path);
        if (b.size() != static_cast<size_t>(kEngineTableFileSize)) {
            problems.add(path + ": " + std::to_string(b.size()) + " bytes, not " +
                         std::to_string(kEngineTableFileSize));
            continue;
        }
        for (int t = 0; t < kEngineTableCount; ++t) {
            const bool pitch = t % 2 == 0;
            for (int i = 0; i < kEngineTableEntries; ++i) {
                const int v = static_cast<int8_t>(b[static_cast<size_t>(t * kEngineTableEntries + i)]);
                if (pitch ? v < kMinPitch : (v < 0 || v > kMaxLevel)) {
                    problems.add(path + ": table " + std::to_string(t) + " entry " + std::to_string(i) +
                                 " out of range (" + std::to_string(v) + ")");
                    break;
                }
            }
        }
    }
}

}  // namespace zv::datagen
