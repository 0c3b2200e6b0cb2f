/*
 * Plays a car event's one-shot sound at the event's x and z by mapping its CarSound kind to a
 * catalogue sound, and hands back the voice handle. race_car_sound_stop halts such a voice by
 * zeroing its rate, and race_knock_sound plays the knock straight from coordinates.
 */
#include "frontend/race/race_car_sounds.h"

#include "audio/sound_catalogue.h"
#include "audio/sound_positional.h"
#include "audio/voices.h"
#include "race/car_events.h"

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
        case CarSound::Explosion:
            return kSoundExplosion;
    }
    // A value outside the listed kinds falls back to the crash sound.
    return kSoundCrash;
}

}  // namespace

// Each plays once, through its attack and loop range, at the sample's own rate.
int32_t race_car_sound_play(const CarSoundRequest& r) {
    const SoundId id = sound_of(r.sound);
    return sound_play_positional(id.bank, id.slot, id.number, 0, r.volume, 0, 0, r.x, r.z);
}

void race_car_sound_stop(int32_t handle) {
    // A handle with no voice behind it, such as 0 from a play that found none, does nothing.
    if (Voice* v = voice_of(handle)) {
        v->rate = 0;
    }
}

void race_knock_sound(double x, double z, int32_t volume) {
    // The same positional call as for a Knock request, but its handle is dropped, so this sound
    // cannot be stopped.
    sound_play_positional(kSoundKnock.bank, kSoundKnock.slot, kSoundKnock.number, 0, volume, 0, 0, x, z);
}

}  // namespace zv
