#pragma once

// What each effect kind looks like and how it moves, and the effects the cars ask for.
#include <cstdint>

#include "race/car_events.h"
#include "race/effects.h"

namespace zv {

struct RaceWorld;

// The log label of a kind's failed move.
const char* effect_label(int32_t kind);

// One tick of a sprite-like effect: texture area, size and place of its object, then its motion;
// freed at the end of its life.
void sprite_tick(int32_t slot, EffectObject& e, const char* label);
// The bolt: sparks and the flash on its first tick, then a sprite.
void lightning_tick(RaceWorld& world, int32_t slot, EffectObject& e);

// The physics' request as effect records (a flip throws several); the smoke option drops smoke.
void spawn_car_effect(RaceWorld& world, const CarEffectRequest& request);
// Debris and sparks where two cars hit hard.
void spawn_hit_debris(RaceWorld& world, double x, double y, double z);
// A puff of a smoking loose object (picture 0 light smoke, 1 dark smoke, 2 fire).
void spawn_loose_particle(RaceWorld& world, double x, double y, double z, int32_t picture, int32_t size = 100);
// A splash where a car touches water.
void spawn_splash(RaceWorld& world, double x, double y, double z);

// Dust, sparks and spray from the wheels of every active car.
void wheel_emitters_tick(RaceWorld& world);

}  // namespace zv
