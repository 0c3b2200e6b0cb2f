/*
 * Connects the race's effects to the display palette and to sound through one file-level
 * RaceEffects record. race_effects_start must run first: it resets that record, copies the track's
 * palette when one is given, and resets the effect pool with options drawn from the settings and
 * resolution. After that, race_sky blends the kept palette into the screen, race_thunder plays a
 * positional clap, and the volume calls keep looping voices whose handles live in the record.
 * race_hard_hit_debris spawns debris between two cars.
 */
#include "frontend/race/race_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "audio/sound_catalogue.h"
#include "audio/sound_positional.h"
#include "audio/voices.h"
#include "display/display.h"
#include "frontend/race/race_display_layout.h"
#include "race/ambient_emitters.h"
#include "race/effect_kinds.h"
#include "race/effects.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kThunderVolume = 65536;

struct RaceEffects {
    // blend_sky always starts from this copy, so blends never build on each other from frame to
    // frame.
    std::array<uint8_t, 768> palette{};  // the track's own colours, before any blend
    bool have_palette = false;
    // One looping weather voice per view; a handle of 0 means the voice has not been started.
    std::array<int32_t, 2> weather_voices{};
    // One looping ambience voice per level sound source, with the same 0-means-unstarted rule.
    std::array<int32_t, kMaxSoundSources> source_voices{};
};

RaceEffects g_effects;

// A looping voice started silent the first time it is asked for; its volume from then on.
void loop_volume(int32_t& handle, const SoundId& id, int32_t volume) {
    // A voice is started only on the first request, looping forever (loops -1) and silent, so it
    // never plays a burst at the wrong volume. If sound_play returns 0, the next call tries again.
    if (handle == 0) {
        PlayRequest request;
        request.bank = id.bank;
        request.slot = id.slot;
        request.number = id.number;
        request.loops = -1;
        request.volume = 0;
        handle = sound_play(request);
    }
    // The volume is set only if the handle still names a voice; it is clamped to 0-65536.
    if (Voice* v = voice_of(handle)) {
        v->volume = std::clamp(volume, 0, 65536);
    }
}

}  // namespace

void race_sky(double rain, double flash) {
    // Without a palette from race_effects_start, the screen's palette is left alone.
    if (!g_effects.have_palette) {
        return;
    }
    std::array<uint8_t, 768> rgb{};
    blend_sky(g_effects.palette.data(), rain, flash, rgb.data());
    display_set_palette(rgb.data());
}

void race_thunder(double x, double z) {
    sound_play_positional(kSoundThunder.bank, kSoundThunder.slot, kSoundThunder.number, 0, kThunderVolume, 0, 0, x, z);
}

void race_weather_volume(int32_t view, int32_t volume) {
    // view & 1 picks one of the two handles, so any view number maps to slot 0 or 1.
    loop_volume(g_effects.weather_voices[static_cast<size_t>(view & 1)], kSoundLevelWeather, volume);
}

void race_source_volume(int32_t source, int32_t volume) {
    // Source numbers outside 0 to kMaxSoundSources - 1 are ignored.
    if (source >= 0 && source < kMaxSoundSources) {
        loop_volume(g_effects.source_voices[static_cast<size_t>(source)], kSoundLevelAmbience, volume);
    }
}

void blend_sky(const uint8_t* base, double rain, double flash, uint8_t* out) {
    for (size_t i = 0; i < 768; ++i) {
        double c = base[i];
        // Rain pulls each byte towards the rain sky's matching component (i % 3 picks red, green
        // or blue), then flash pulls the result towards the flash colour. Example: byte 100 with a
        // rain-sky value of 40 at rain 0.5 gives 70, and flash 0 leaves it at 70.
        c += (kRainSky[i % 3] - c) * rain;
        c += (kFlashSky[i % 3] - c) * flash;
        // The value is rounded, then clamped, so factors outside 0-1 still give valid bytes.
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(c), 0L, 255L));
    }
}

void race_effects_start(RaceWorld& world, const RaceEffectSettings& settings) {
    // Resetting the record zeroes every voice handle, so the new race's first volume calls start
    // fresh voices.
    g_effects = RaceEffects{};
    if (settings.palette != nullptr) {
        // Copies exactly 768 bytes, so a non-null settings.palette must point to at least that
        // many.
        std::memcpy(g_effects.palette.data(), settings.palette, g_effects.palette.size());
        g_effects.have_palette = true;
    }
    EffectOptions options;
    options.skid_marks = settings.skid_marks;
    options.smoke = settings.smoke;
    // Effects are sized with the same resolution scales as the race's sprites.
    const SpriteScales scales = sprite_scales_for(settings.resolution);
    options.scale_x = scales.x;
    options.scale_y = scales.y;
    options.views = world.setup.two_players ? 2 : 1;
    effects_reset(options);
}

void race_hard_hit_debris(RaceWorld& world, int32_t car_a, int32_t car_b) {
    const CarState& a = world.cars.state[static_cast<size_t>(car_a)];
    const CarState& b = world.cars.state[static_cast<size_t>(car_b)];
    // The debris starts at the midpoint of the two cars, 10 units higher in y.
    spawn_hit_debris(world, (a.x + b.x) / 2, (a.y + b.y) / 2 + 10, (a.z + b.z) / 2);
}

}  // namespace zv
