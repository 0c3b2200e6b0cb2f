#pragma once

// What a moving car asks of the layers above the race: the sounds and effect objects it starts
// and the trigger actions it meets. The requests go through the race's notices (race_notices.h).
#include <array>
#include <cstdint>

namespace zv {

enum class CarSound : int32_t {
    Landing,       // the landing thump
    Crash,         // every touchdown
    Bump,
    Restore,       // the car gets its normal mesh back after a crush
    Knock,         // the car is flattened
    Boost,
    SuperBoost,
    BoostBurst,
    BoostReady,
    BoostRefused,
    GearChange,
    Explosion,     // a car put out of an elimination race
};

struct CarSoundRequest {
    CarSound sound = CarSound::Crash;
    int32_t car = 0;
    int32_t volume = 0;  // 65536 = full
    double x = 0, z = 0;  // where it sounds, world units
};

// Effect kinds: 1 a particle (flames, smoke, lights), 3 explosion, 5 flip sparks, 7 sinking,
// 10 a lost car.
enum CarEffectKind : int32_t {
    kEffectParticle = 1,
    kEffectExplosion = 3,
    kEffectFlip = 5,
    kEffectSink = 7,
    kEffectLost = 10,
};

// The picture tables particles are drawn from.
enum class EffectPictures : int32_t { None, Flame, SuperFlame, LightLeft, LightRight, Smoke };

// One effect object. Positions and speeds are world units (the effect records keep them x 1024);
// `offset` places a particle in the car's frame.
struct CarEffectRequest {
    int32_t kind = 0;
    int32_t car = 0;
    int32_t shape = 0;
    int32_t life = 0;
    double size = 0, growth = 0;
    double drag = 0, gravity = 0;
    std::array<double, 3> position{}, speed{}, offset{};
    double roll = 0, heading = 0, pitch = 0;
    EffectPictures pictures = EffectPictures::None;
    int32_t picture = 0;
    double spread = 0;  // random spread of a flip's sparks, 0..1
};

// Trigger actions a car meets at its first wheel.
enum TriggerAction : int32_t {
    kTriggerNone = 0,
    kTriggerDestroy = 300,
    kTriggerFlip = 301,
    kTriggerBump = 302,
    kTriggerCrush = 303,
    kTriggerLost = 304,
};

}  // namespace zv
