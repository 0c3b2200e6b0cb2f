/*
 * Works out what each car's looping voices should play and returns plain values; the caller
 * applies them to the actual voices. Loudness depends on the distance from the car to the
 * listener. sound_listener picks a fixed camera point or the watched car. When two views share the
 * screen, the distance to car 1 is also tried and the louder result wins. The level functions turn
 * loudness, engine speed, road speed and surface into rates and volumes read from tables.
 * skid_voice_change decides on each tick whether the skid voice starts, retunes, stops or stays
 * off. Nothing is kept between calls, so the caller supplies the previous skid state and surface
 * code.
 */
#include "race/car_voices.h"

#include <algorithm>
#include <cmath>

#include "race/cameras.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kDistanceScale = 0.8;
constexpr double kHearingRange = 1500.0;
// Indexed by surface class. The value is both the rolling pitch base and the volume multiplier, so
// a class holding 0 is silent.
constexpr std::array<int32_t, 9> kRollingBase = {16384, 24576, 0, 24576, 0, 0, 0, 16384, 0};
constexpr std::array<int32_t, 9> kSkidRate = {10000, 12000, 0, 0, 12000, 0, 0, 10000, 0};
constexpr std::array<int32_t, 9> kSkidVolume = {65536, 32768, 0, 0, 32768, 0, 0, 65536, 0};
constexpr int32_t kFullVolume = 65536;
constexpr double kGhostVolume = 35000;

// Classes outside 0-8 read as 0. A negative code, meaning no surface under the wheel, therefore
// gets no base rate and no volume.
int32_t table_at(const std::array<int32_t, 9>& table, int32_t c) {
    return c >= 0 && c < 9 ? table[static_cast<size_t>(c)] : 0;
}

// A zero squared distance gives full loudness without taking a root.
double fade(double squared) {
    if (squared == 0) {
        return 1;
    }
    return hearing_fade(std::sqrt(squared));
}

bool two_views(const RaceWorld& world) { return world.race.views > 1 && world.cars.count > 1; }

}  // namespace

// Linear falloff: a distance of 750 gives 0.5, and 1500 or more gives 0.
double hearing_fade(double distance) { return std::max(0.0, (kHearingRange - distance) / kHearingRange); }

// Example: dx = 1000, dz = 0 gives sx = 800, squared 640000, distance 800, so the fade is (1500 -
// 800) / 1500 ≈ 0.47. The squared sum is truncated before the root.
double engine_loudness(double dx, double dz) {
    const double sx = kDistanceScale * dx, sz = kDistanceScale * dz;
    return fade(std::trunc(sx * sx + sz * sz));
}

// Converting the fade to an integer drops every value below 1. The result is therefore 1 only when
// both scaled offsets truncate to 0 (|dx| and |dz| under 1.25), and 0 otherwise.
int32_t rolling_loudness(double dx, double dz) {
    const double sx = std::trunc(kDistanceScale * dx), sz = std::trunc(kDistanceScale * dz);
    const double squared = sx * sx + sz * sz;
    return squared == 0 ? 1 : static_cast<int32_t>(fade(squared));
}

std::array<VoiceLevel, 2> engine_voice_levels(const EngineVoiceTables& tables, double rpm, double f) {
    // The index is twice the whole rpm, clamped to 1-199. Example: rpm 50.7 reads pitch[100] and
    // level[99]; rpm 0 reads pitch[1] and level[0].
    const int32_t i = std::clamp(static_cast<int32_t>(std::trunc(rpm)) * 2, 1, kEngineEntries - 1);
    std::array<VoiceLevel, 2> out{};
    for (size_t v = 0; v < 2; ++v) {
        const auto& pitch = tables[2 * v];
        const auto& level = tables[2 * v + 1];
        // Voice v uses tables 2v (pitch) and 2v + 1 (level). Each pitch step adds 600 to a 20000
        // base, so pitch 10 gives 26000. Volume is level × f × 650, so level 100 at f = 0.5 gives
        // 32500.
        out[v].rate = pitch[static_cast<size_t>(i)] * 600 + 20000;
        // A negative level would turn the wave over: it is silence.
        out[v].volume = std::max(0, static_cast<int32_t>(std::trunc(level[static_cast<size_t>(i - 1)] * f * 650)));
    }
    return out;
}

int32_t surface_class(int32_t code) {
    // C++ remainder keeps the sign, so -1 stays -1. Example: 13 gives class 3, and 29 gives 4.
    const int32_t c = code % 10;
    return c == 9 ? 4 : c;
}

std::array<VoiceLevel, 2> rolling_voice_levels(int32_t code, double speed_kmh, int32_t loudness) {
    const int32_t c = surface_class(code);
    const int32_t base = table_at(kRollingBase, c);
    // Both voices share one rate, and only voice 1 (class 0) or voice 2 (class 1) gets volume.
    // Example: class 0 at 50 km/h with loudness 1 gives rate 5000 + 16384 = 21384 and volume 16384
    // × 50 × 0.01 = 8192; the 65536 cap is reached at 400 km/h.
    const auto rate = static_cast<int32_t>(std::trunc(speed_kmh * 100 + base));
    const auto volume = static_cast<int32_t>(
        std::min<double>(kFullVolume, std::trunc(static_cast<double>(base) * loudness * speed_kmh * 0.01)));
    return {VoiceLevel{rate, c == 0 ? volume : 0}, VoiceLevel{rate, c == 1 ? volume : 0}};
}

VoiceLevel skid_voice_start(int32_t code, double speed_kmh) {
    const int32_t c = surface_class(code);
    // Example: class 0 at 60 km/h starts at rate 10000 + 6000 = 16000, volume 65536.
    return {static_cast<int32_t>(std::trunc(table_at(kSkidRate, c) + speed_kmh * 100)), table_at(kSkidVolume, c)};
}

int32_t skid_voice_rate(int32_t code, int32_t previous_code, double speed_kmh) {
    // Codes are compared modulo 9, and the rate is read at code % 9, not at the surface class.
    // Example: codes 10 and 1 both give 1, so the rate is 12000 + 25 per km/h. Codes 10 and 2
    // differ, so the rate is 0.
    if (code % 9 != previous_code % 9) {
        return 0;
    }
    return static_cast<int32_t>(std::trunc(table_at(kSkidRate, code % 9) + speed_kmh * 25));
}

SkidVoiceChange skid_voice_change(bool was_skidding, int32_t previous_code, int32_t skidding, int32_t code,
                                  double speed_kmh) {
    SkidVoiceChange change;
    // Only the previous tick's flag and the current skidding value pick the step. kRate leaves the
    // volume at 0, so the caller changes only the rate.
    if (skidding == 0) {
        change.step = was_skidding ? SkidVoiceStep::kStop : SkidVoiceStep::kNone;
        return change;
    }
    if (!was_skidding) {
        change.step = SkidVoiceStep::kStart;
        change.sample = surface_class(code);
        change.level = skid_voice_start(code, speed_kmh);
        return change;
    }
    change.step = SkidVoiceStep::kRate;
    change.level.rate = skid_voice_rate(code, previous_code, speed_kmh);
    return change;
}

std::array<double, 2> sound_listener(const RaceWorld& world) {
    // A fixed camera point takes precedence. Otherwise viewCar is clamped into the car range, and
    // with no cars this reads car 0.
    if (const auto fixed = fixed_camera_listener(world)) {
        return *fixed;
    }
    const int32_t view = std::clamp(world.cameras.viewCar, 0, std::max(0, world.cars.count - 1));
    const CarState& c = world.cars.state[static_cast<size_t>(view)];
    return {c.x, c.z};
}

std::array<VoiceLevel, 2> car_engine_levels(const RaceWorld& world, const EngineVoiceTables& tables, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    // A wrecked, sunk or lost car still gets rates from its rpm; only the two volumes are zeroed.
    if (c.destroyed != 0 || c.sunk != 0 || c.lost != 0) {
        std::array<VoiceLevel, 2> out = engine_voice_levels(tables, c.rpm, 0);
        out[0].volume = out[1].volume = 0;
        return out;
    }
    const auto listener = sound_listener(world);
    double f = engine_loudness(c.x - listener[0], c.z - listener[1]);
    if (two_views(world)) {
        const CarState& second = world.cars.state[1];
        const double dx = c.x - second.x, dz = c.z - second.z;
        // The second view's distance is not scaled by 0.8. Example: 1000 units from car 1 gives
        // 0.33, where the scaled listener distance would give 0.47.
        f = std::max(f, fade(std::trunc(dx * dx + dz * dz)));
    }
    return engine_voice_levels(tables, c.rpm, f);
}

std::array<VoiceLevel, 2> car_rolling_levels(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    // Airborne cars are silenced here too, held at the quiet rate.
    if (c.destroyed != 0 || c.sunk != 0 || c.lost != 0 || c.airborne != 0) {
        return {VoiceLevel{kRollingQuietRate, 0}, VoiceLevel{kRollingQuietRate, 0}};
    }
    const auto listener = sound_listener(world);
    int32_t k = rolling_loudness(c.x - listener[0], c.z - listener[1]);
    if (two_views(world)) {
        const double ax = std::trunc(std::fabs(c.x - world.cars.state[1].x));
        // Only the x gap to car 1 counts, doubled inside the square. Once truncated, any gap of 1
        // or more converts to 0, so only a gap under 1 raises k to 1.
        k = std::max(k, ax == 0 ? 1 : static_cast<int32_t>(fade(2 * ax * ax)));
    }
    // The surface under wheel probe 2 picks the rolling sample.
    return rolling_voice_levels(c.wheelCode[2], c.speedKmh, k);
}

int32_t ghost_voice_volume(const RaceWorld& world) {
    const GhostState& g = world.ghost;
    // Silent while the ghost is hidden or ghostFull is set, and also when there are no cars.
    if (!g.shown || g.ghostFull != 0 || world.cars.count < 1) {
        return 0;
    }
    auto from = [&](int32_t car) {
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        const double dx = g.body.x - c.x, dz = g.body.z - c.z;
        return hearing_fade(std::sqrt(dx * dx + dz * dz));
    };
    double f = from(std::clamp(world.cameras.viewCar, 0, world.cars.count - 1));
    if (two_views(world)) {
        f = std::max(f, from(1));
    }
    // Unscaled distance. Example: 300 units gives 0.8 × 35000 = 28000.
    return static_cast<int32_t>(std::trunc(f * kGhostVolume));
}

}  // namespace zv
