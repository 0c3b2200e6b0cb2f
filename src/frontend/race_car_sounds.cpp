/*
 * Carries the race's one-shot car sounds into the positional audio layer. race_car_sounds_install
 * puts play and stop into the race's event table, and crash_at and knock_at into the race notices.
 * The event table's calls pass a context pointer that play and stop ignore. Every sound is placed
 * by x and z only.
 */
#include "frontend/race_car_sounds.h"

#include "audio/sound_catalogue.h"
#include "audio/sound_positional.h"
#include "audio/voices.h"
#include "race/race_instance.h"
#include "race/race_world.h"

namespace zv {
namespace {

SoundId sound_of(CarSound s) {
    switch (s) {
        case CarSound::Landing:
            return kSoundLanding;
        case CarSound::Crash:
            return kSoundCrash;
        case CarSound::Bump:
            return kSoundBump;
        case CarSound::Restore:
            return kSoundRestore;
        case CarSound::Knock:
            return kSoundKnock;
        case CarSound::Boost:
            return kSoundBoost;
        case CarSound::SuperBoost:
            return kSoundSuperBoost;
        case CarSound::BoostBurst:
            return kSoundBoostBurst;
        case CarSound::BoostReady:
            return kSoundBoostReady;
        case CarSound::BoostRefused:
            return kSoundBoostRefused;
        case CarSound::GearChange:
            return kSoundGearChange;
    }
    // Reached only for a value outside the listed enumerators, which then plays as a crash.
    return kSoundCrash;
}

// Each plays once, through its attack and loop range, at the sample's own rate.
int32_t play(void*, const CarSoundRequest& r) {
    const SoundId id = sound_of(r.sound);
    return sound_play_positional(id.bank, id.slot, id.number, 0, r.volume, 0, 0, r.x, r.z);
}

void stop(void*, int32_t handle) {
    // A handle that voice_of does not resolve is ignored; a found voice is stopped by zeroing its
    // rate.
    if (Voice* v = voice_of(handle)) {
        v->rate = 0;
    }
}

// The contacts' sounds: a crash at a car, the knock of a loose object hit hard.
void crash_at(int32_t car, int32_t volume) {
    // Reads the program's race_world() rather than a passed world, so car must index that world's
    // cars.
    const CarState& c = race_world().cars.state[static_cast<size_t>(car)];
    sound_play_positional(kSoundCrash.bank, kSoundCrash.slot, kSoundCrash.number, 0, volume, 0, 0, c.x, c.z);
}

// The height argument is unnamed and unused.
void knock_at(double x, double, double z, int32_t volume) {
    sound_play_positional(kSoundKnock.bank, kSoundKnock.slot, kSoundKnock.number, 0, volume, 0, 0, x, z);
}

}  // namespace

void race_car_sounds_install(RaceWorld& world) {
    world.events.play_sound = play;
    world.events.stop_sound = stop;
    world.race.notices.crash_sound = crash_at;
    world.race.notices.knock_sound = knock_at;
}

}  // namespace zv
