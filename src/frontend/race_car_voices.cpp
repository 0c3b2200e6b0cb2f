/*
 * Sets each car's looping engine and rolling voices from the loaded race sounds. Installing keeps
 * the sounds in g_sounds and hooks update_voices into the race events only when the sounds exist.
 * The ghost car's voice volume has its own update.
 */
#include "frontend/race_car_voices.h"

#include <type_traits>

#include "audio/voices.h"
#include "loading/race_sounds.h"
#include "race/car_voices.h"
#include "race/race_world.h"

namespace zv {
namespace {

// The loader's tables go straight into car_engine_levels, so the two types must be the same.
static_assert(std::is_same_v<EngineSoundTables, EngineVoiceTables>, "the loader's engine tables are the voices' tables");

const RaceSounds* g_sounds = nullptr;

void set(int32_t handle, const VoiceLevel& level) {
    if (Voice* v = voice_of(handle)) {
        v->rate = level.rate;
        v->volume = level.volume;
    }
}

void update_voices(void*, RaceWorld& world, int32_t car) {
    // Cars beyond either the loaded voice sets or the world's cars are left alone.
    if (g_sounds == nullptr || car < 0 || car >= g_sounds->car_count || car >= world.cars.count) {
        return;
    }
    const CarVoices& voices = g_sounds->voices[static_cast<size_t>(car)];
    const auto engine = car_engine_levels(world, g_sounds->engine_tables[static_cast<size_t>(car)], car);
    set(voices.engine1, engine[0]);
    set(voices.engine2, engine[1]);
    const auto rolling = car_rolling_levels(world, car);
    set(voices.rolling1, rolling[0]);
    set(voices.rolling2, rolling[1]);
}

}  // namespace

void race_ghost_voice_update(const RaceWorld& world) {
    if (g_sounds == nullptr) {
        return;
    }
    if (Voice* v = voice_of(g_sounds->ghost_voice)) {
        v->volume = ghost_voice_volume(world);
    }
}

void race_car_voices_install(RaceWorld& world, const RaceSounds* sounds) {
    g_sounds = sounds;
    world.events.update_voices = sounds != nullptr ? update_voices : nullptr;
}

}  // namespace zv
