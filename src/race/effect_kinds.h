#pragma once

// What each effect kind looks like and how it moves, and the effects the cars ask for.
#include <cstdint>

#include "engine/car_layout.h"
#include "race/car_events.h"
#include "race/effects.h"

namespace zv {

struct RaceWorld;
struct CarState;

// World units as a record's fixed point.
int32_t effect_fixed(double v);
// Radians as tenths of a degree, 0-3599.
int32_t effect_tenths(double radians);
// A request of `kind` at a world point.
EffectObject effect_at(int32_t kind, double x, double y, double z);
// Draws the effect from a sprite strip, run through once over its life.
void effect_strip(EffectObject& e, EffectSprite sprite, int32_t life, int32_t size, int32_t size_rate);
// A point in the car's frame (x along the heading, z to the side, y down) in the world.
void car_point(const CarState& c, double ox, double oy, double oz, double& x, double& y, double& z);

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

}  // namespace zv
