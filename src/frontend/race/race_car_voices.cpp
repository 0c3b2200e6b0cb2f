/*
 * Drives each car's engine, rolling and skid voices, the ghost's engine volume and the sound
 * listener from the race world. The loaded sounds are held in a file-level pointer set by
 * race_car_voices_set, and every update does nothing until that pointer is set. The skid state of
 * each car lives here between ticks, so skid_voice_change can compare this tick's slide and
 * surface with the last one. race_audio_frame places the listener, with a second listener for
 * split views, before mixing.
 */
#include "frontend/race/race_car_voices.h"

#include <array>
#include <type_traits>

#include "audio/sound.h"
#include "audio/sound_catalogue.h"
#include "audio/sound_positional.h"
#include "audio/voices.h"
#include "loading/race_sounds.h"
#include "race/car_voices.h"
#include "race/race_world.h"

namespace zv {
namespace {

// car_engine_levels is handed the loader's engine tables directly, so the two types must be the
// same.
static_assert(std::is_same_v<EngineSoundTables, EngineVoiceTables>, "the loader's engine tables are the voices' tables");

const RaceSounds* g_sounds = nullptr;

// Each car's skid voice while it slides, and the surface under it on the tick before.
struct SkidVoice {
    // A handle of 0 means no skid voice is playing for this car.
    int32_t handle = 0;
    bool on = false;
    // The rear wheel's surface code on the previous tick; -1 means none has been seen yet.
    int32_t code = -1;
};
std::array<SkidVoice, kMaxCars> g_skid{};

// Zeroes the playing voice's rate, if any, then resets the record to handle 0, off and code -1.
void stop_skid(SkidVoice& s) {
    if (Voice* v = voice_of(s.handle)) {
        v->rate = 0;
    }
    s = SkidVoice{};
}

// Copies a computed rate and volume onto a voice; unknown handles are ignored.
void set(int32_t handle, const VoiceLevel& level) {
    if (Voice* v = voice_of(handle)) {
        v->rate = level.rate;
        v->volume = level.volume;
    }
}

}  // namespace

void race_car_voices_update(RaceWorld& world, int32_t car) {
    // Cars beyond either the loaded voices or the world's cars get no update.
    if (g_sounds == nullptr || car < 0 || car >= g_sounds->car_count || car >= world.cars.count) {
        return;
    }
    const CarVoices& voices = g_sounds->voices[static_cast<size_t>(car)];
    // The engine and rolling helpers each return two levels, one for each of the car's paired
    // voices.
    const auto engine = car_engine_levels(world, g_sounds->engine_tables[static_cast<size_t>(car)], car);
    set(voices.engine1, engine[0]);
    set(voices.engine2, engine[1]);
    const auto rolling = car_rolling_levels(world, car);
    set(voices.rolling1, rolling[0]);
    set(voices.rolling2, rolling[1]);
}

void race_ghost_voice_update(const RaceWorld& world) {
    if (g_sounds == nullptr) {
        return;
    }
    if (Voice* v = voice_of(g_sounds->ghost_voice)) {
        v->volume = ghost_voice_volume(world);
    }
}

void race_skid_voices_update(const RaceWorld& world) {
    for (int32_t car = 0; car < world.cars.count && car < kMaxCars; ++car) {
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        SkidVoice& s = g_skid[static_cast<size_t>(car)];
        // The rear wheel code, index 2, is the surface that picks and restarts the skid sample.
        const SkidVoiceChange change = skid_voice_change(s.on, s.code, c.skidding, c.wheelCode[2], c.speedKmh);
        switch (change.step) {
            case SkidVoiceStep::kStart:
                // A start at zero volume plays nothing and leaves the handle 0.
                s.handle = change.level.volume > 0
                               ? sound_play_positional(kSoundBankRace, kSlotSkid, change.sample, -1, change.level.volume,
                                                       change.level.rate, 0, c.rearX, c.rearZ)
                               : 0;
                break;
            case SkidVoiceStep::kRate:
                if (Voice* v = voice_of(s.handle)) {
                    v->rate = change.level.rate;
                }
                break;
            case SkidVoiceStep::kStop: stop_skid(s); break;
            case SkidVoiceStep::kNone: break;
        }
        // Stored after the switch so the next tick's change is judged against this tick's slide
        // and surface.
        s.on = c.skidding != 0;
        s.code = c.wheelCode[2];
    }
}

void race_audio_frame(const RaceWorld& world) {
    SoundListener listener;
    const auto at = sound_listener(world);
    listener.x = at[0];
    listener.z = at[1];
    // Once both watched cars have finished, the second listener is dropped and only the main one
    // is used.
    const bool both_finished = world.cars.count > 1 && world.cars.state[0].finished != 0 &&
                               world.cars.state[1].finished != 0;
    if (world.race.views > 1 && world.cars.count > 1 && !both_finished) {
        listener.second = true;
        listener.second_x = world.cars.state[1].x;
        listener.second_z = world.cars.state[1].z;
    }
    sound_set_listener(listener);
    // sound_update is called once per car in the world, not once per frame.
    for (int32_t car = 0; car < world.cars.count; ++car) {
        sound_update();
    }
}

// Every skid voice is stopped before the sounds are swapped, so no handle from the previous race
// is kept.
void race_car_voices_set(const RaceSounds* sounds) {
    for (SkidVoice& s : g_skid) {
        stop_skid(s);
    }
    g_sounds = sounds;
}

}  // namespace zv
