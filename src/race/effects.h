#pragma once

// Short-lived effect objects (particles, debris, splashes, the sequences of a lost car) in one
// pool of records, each moving one engine object per object tick.
#include <array>
#include <cstdint>

#include "engine/world.h"

namespace zv {

struct RaceWorld;

constexpr int32_t kEffectPoolSize = 200;
constexpr int32_t kEffectKinds = 11;
constexpr int32_t kFixedOne = 1024;  // positions and speeds of a record are world units x 1024

enum EffectKind : int32_t {
    kEffectFree = 0,
    kEffectSprite = 1,
    kEffectPoint = 2,
    kEffectCarExplosion = 3,
    kEffectCountedSprite = 4,
    kEffectDebris = 5,
    kEffectLightning = 6,
    kEffectCarSink = 7,
    kEffectGrowingPoint = 8,
    kEffectSplash = 9,
    kEffectCarLost = 10,
    kEffectPlainSprite = 11,
};

// One effect: int32 values only, positions and speeds x 1024.
struct EffectObject {
    int32_t kind = kEffectFree;
    int32_t x = 0, y = 0, z = 0;
    int32_t vx = 0, vy = 0, vz = 0;
    int32_t drag = kFixedOne, gravity = 0;
    int32_t shape = 0;
    int32_t frame = 0, frameRate = 0;
    int32_t size = 0, sizeRate = 0;
    int32_t pictures = -1;  // an EffectSprite strip, -1 none
    std::array<int32_t, 3> create{};  // priority, user, view group of the engine object
    std::array<int32_t, 3> angles{};  // tenths of a degree
    int32_t age = 0, life = 0;
    std::array<int32_t, 2> spare{};
};

// Priority of kinds 1-11: a full pool gives a busy slot of lower priority to a new effect.
constexpr std::array<int32_t, kEffectKinds> kEffectPriority = {5, 2, 90, 20, 10, 10, 90, 2, 50, 90, 10};

// The colour the rain darkens the palette towards, and the lightning's flash.
constexpr std::array<int32_t, 3> kRainSky = {34, 34, 49};
constexpr std::array<int32_t, 3> kFlashSky = {255, 255, 255};

struct EffectOptions {
    bool skid_marks = true;
    bool smoke = true;
    // The view's resolution scale values that size sprites (65535 each at 320 x 200).
    int32_t scale_x = 65535, scale_y = 65535;
    int32_t views = 1;
};

// Empties the pool, the skid marks and the weather (a race loads or ends). The engine objects of
// the last race are forgotten: they died with the engine.
void effects_reset(const EffectOptions& options);
const EffectOptions& effect_options();

// The slot the request took, or -1 when it was culled or refused.
int32_t SpawnEffect(const RaceWorld& world, const EffectObject& request);
// One object tick of everything that moves and is no car: effects, skid marks, weather.
void ObjectTick(RaceWorld& world);

// The palette's two blends; the race's sky notice hears of every change.
void effects_set_rain_sky(RaceWorld& world, double strength);
void effects_set_flash(RaceWorld& world, double strength);

// True while a lightning bolt stands over (x, z) and its ground lies within reach of height y:
// the bolt flips a car there.
bool lightning_strikes(double x, double y, double z);

const EffectObject& effect_slot(int32_t slot);
int32_t effects_live_count();

// The engine object of an effect slot, created on its first use; null when the engine has no
// room. Moves (or places) it, with the failure logged under `label`.
ObjectHandle* effect_handle(int32_t slot);
void effect_move(int32_t slot, const char* label);
void effect_hide(int32_t slot);
// Hides the slot's object and frees the slot.
void effect_free(int32_t slot);
// Shape words of a slot: one vertex and one sprite face.
int32_t* effect_shape(int32_t slot);

}  // namespace zv
