#pragma once

// Connects the effects to the rest of the program: the weather's sky to the palette, thunder,
// the weather voices and the level's sound sources to the audio, and the debris of hard hits.
#include <cstdint>

namespace zv {

struct RaceWorld;

struct RaceEffectSettings {
    bool skid_marks = true;
    bool smoke = true;
    int32_t resolution = 0;             // 0-2: sprites are sized for it
    const uint8_t* palette = nullptr;   // the track's 768 palette bytes; null: the sky stays
};

// At the start of a race: empties the pool with the settings' options.
void race_effects_start(RaceWorld& world, const RaceEffectSettings& settings);

// The debris between two cars that hit each other hard.
void race_hard_hit_debris(RaceWorld& world, int32_t car_a, int32_t car_b);

// The effects' notices: the track's palette blended towards the rain's sky and the lightning's
// flash; a thunder clap heard from (x, z); the loudness of a view's weather voice and of a level
// sound source, each voice started silent the first time it is asked for.
void race_sky(double rain, double flash);
void race_thunder(double x, double z);
void race_weather_volume(int32_t view, int32_t volume);
void race_source_volume(int32_t source, int32_t volume);

// The palette `base` darkened towards the rain's sky by `rain`, then lit towards white by
// `flash` (each 0-1), into `out` (768 bytes each).
void blend_sky(const uint8_t* base, double rain, double flash, uint8_t* out);

}  // namespace zv
