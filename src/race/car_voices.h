#pragma once

// What a car's looping voices play: the two engine voices from the model's four tables over the
// engine speed, the two rolling voices by surface and road speed, both fading with the distance to
// the listener; and the skid voice's rate and volume. Pure rules: the program applies them to its
// voices.
#include <array>
#include <cstdint>

namespace zv {

struct RaceWorld;

inline constexpr int32_t kEngineEntries = 200;
// Engine-1 pitch, engine-1 level, engine-2 pitch, engine-2 level.
using EngineVoiceTables = std::array<std::array<int8_t, kEngineEntries>, 4>;

struct VoiceLevel {
    int32_t rate = 0;
    int32_t volume = 0;
    bool operator==(const VoiceLevel&) const = default;
};

inline constexpr int32_t kRollingQuietRate = 1000;

// The engine's loudness for a car (dx, dz) from the listener: 1 at the listener, falling to 0 at
// 1500 (distances scaled by 0.8 first).
// 1 at the listener, falling to 0 at 1500 units and beyond.
double hearing_fade(double distance);
double engine_loudness(double dx, double dz);
// The rolling voices' loudness: 1 only for the listener's own car, else 0.
int32_t rolling_loudness(double dx, double dz);
// Engine voices 1 and 2 at `rpm` (0-100) and loudness `f`.
std::array<VoiceLevel, 2> engine_voice_levels(const EngineVoiceTables& tables, double rpm, double f);
// Surface class of a wheel's surface code: code mod 10, 9 counting as 4; negative for no surface.
int32_t surface_class(int32_t code);
// Rolling voices 1 and 2 (one rate, each its own surface class).
std::array<VoiceLevel, 2> rolling_voice_levels(int32_t code, double speed_kmh, int32_t loudness);
// The skid voice when a slide starts: sample `surface_class(code)` at this rate and volume.
VoiceLevel skid_voice_start(int32_t code, double speed_kmh);
// The skid voice's rate while the slide goes on.
int32_t skid_voice_rate(int32_t code, int32_t previous_code, double speed_kmh);

// What a car's skid voice does on one object tick, from whether it slid on the tick before and
// the surface code under wheel probe 2 then.
enum class SkidVoiceStep : int32_t { kNone, kStart, kRate, kStop };
struct SkidVoiceChange {
    SkidVoiceStep step = SkidVoiceStep::kNone;
    int32_t sample = 0;  // kStart: the surface class's sample
    VoiceLevel level;    // kStart: rate and volume; kRate: the rate
};
SkidVoiceChange skid_voice_change(bool was_skidding, int32_t previous_code, int32_t skidding, int32_t code,
                                  double speed_kmh);

// The point the race is heard from: the watched car, or after the finish the fixed camera shown.
std::array<double, 2> sound_listener(const RaceWorld& world);
// Both voices' values for one car of the world, with the listener rules and the second local
// player's share of the screen; a lost car's engine is silent.
std::array<VoiceLevel, 2> car_engine_levels(const RaceWorld& world, const EngineVoiceTables& tables, int32_t car);
std::array<VoiceLevel, 2> car_rolling_levels(const RaceWorld& world, int32_t car);
// The ghost's engine volume: 35000 at the watched car (or, in split screen, the nearer player),
// fading to 0 at 1500 units; 0 while no ghost drives.
int32_t ghost_voice_volume(const RaceWorld& world);

}  // namespace zv
