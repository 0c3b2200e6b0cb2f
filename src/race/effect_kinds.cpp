/*
 * Turns effect requests into fixed-point EffectObject records and advances them tick by tick. The
 * spawn functions set a position, a sprite strip, a velocity, drag and gravity, then pass the
 * object to SpawnEffect. sprite_tick writes the current frame's texture rectangle and scaled size
 * into the slot's shape words and moves the object's handle. It then advances the motion, frame
 * and size, and frees the slot once its age reaches its life. lightning_tick adds sparks on its
 * first tick and drives the sky flash before the same sprite step.
 */
#include "race/effect_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/car_layout.h"
#include "engine/objects.h"
#include "platform/random.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kMaxSpriteSize = 10000;  // keeps size x scale inside int32

double r() { return zv_rand_fraction(); }

// Smoke, None and any other choice use kSpriteSmoke.
EffectSprite sprite_of(EffectPictures p) {
    switch (p) {
    case EffectPictures::Flame:
        return kSpriteBoostFlame;
    case EffectPictures::SuperFlame:
        return kSpriteExplosion;
    case EffectPictures::LightLeft:
        return kSpritePoliceRed;
    case EffectPictures::LightRight:
        return kSpritePoliceBlue;
    default:
        return kSpriteSmoke;
    }
}

// Smoke and None requests are dropped when the smoke option is off. For a valid car index, the
// offset is turned by the car's heading and replaces q.position.
void particle(RaceWorld& world, const CarEffectRequest& q) {
    const bool smoke = q.pictures == EffectPictures::Smoke || q.pictures == EffectPictures::None;
    if (smoke && !effect_options().smoke) {
        return;
    }
    EffectObject e = effect_at(kEffectSprite, q.position[0], q.position[1], q.position[2]);
    if (q.car >= 0 && q.car < world.cars.count) {
        double x = 0, y = 0, z = 0;
        car_point(world.cars.state[static_cast<size_t>(q.car)], q.offset[0], q.offset[1], q.offset[2], x, y, z);
        e.x = effect_fixed(x), e.y = effect_fixed(y), e.z = effect_fixed(z);
    }
    // Size and growth are truncated to whole numbers.
    if (q.life > 0) {
        effect_strip(e, sprite_of(q.pictures), q.life, static_cast<int32_t>(q.size), static_cast<int32_t>(q.growth));
        e.vx = effect_fixed(q.speed[0]), e.vy = effect_fixed(q.speed[1]), e.vz = effect_fixed(q.speed[2]);
        e.drag = effect_fixed(q.drag);
    } else {
        // A smoking crushed car: a slow rising puff.
        effect_strip(e, kSpriteSmoke, 30, 120, 3);
        e.vx = effect_fixed(r() - 0.5), e.vy = effect_fixed(1), e.vz = effect_fixed(r() - 0.5);
    }
    // The police lights show the requested picture and never animate, since their frame rate is
    // zero.
    if (q.pictures == EffectPictures::LightLeft || q.pictures == EffectPictures::LightRight) {
        e.frame = q.picture * kFixedOne;
        e.frameRate = 0;
    }
    e.shape = q.shape;
    e.angles = {effect_tenths(q.roll), effect_tenths(q.heading), effect_tenths(q.pitch)};
    SpawnEffect(world, e);
}

// Odd pieces are sparks of size 40 and even ones debris of size 70, each living 25 to 39 ticks.
// With spread 0.5 the horizontal speeds fall within plus or minus 4.
void debris_burst(RaceWorld& world, double x, double y, double z, double spread, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        EffectObject e = effect_at(kEffectDebris, x, y, z);
        const bool spark = (i & 1) != 0;
        effect_strip(e, spark ? kSpriteSpark : kSpriteDebris, 25 + zv_rand() % 15, spark ? 40 : 70, 0);
        e.vx = effect_fixed((8 * r() - 4) * (0.5 + spread));
        e.vy = effect_fixed(3 + 4 * r());
        e.vz = effect_fixed((8 * r() - 4) * (0.5 + spread));
        e.drag = 1000;
        e.gravity = -300;
        SpawnEffect(world, e);
    }
}

}  // namespace

// The cast truncates towards zero and % keeps the sign, so a result of -5 becomes 3595.
int32_t effect_tenths(double radians) {
    const int32_t t = static_cast<int32_t>(radians * kTenthsPerRadian) % 3600;
    return t < 0 ? t + 3600 : t;
}

int32_t effect_fixed(double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); }

EffectObject effect_at(int32_t kind, double x, double y, double z) {
    EffectObject e;
    e.kind = kind;
    e.x = effect_fixed(x);
    e.y = effect_fixed(y);
    e.z = effect_fixed(z);
    return e;
}

// The frame reaches count x kFixedOne at the end of life; for example 8 frames over 16 ticks
// advance half a frame per tick. A life of 0 is treated as 1.
void effect_strip(EffectObject& e, EffectSprite sprite, int32_t life, int32_t size, int32_t size_rate) {
    e.pictures = sprite;
    e.life = life;
    e.size = size;
    e.sizeRate = size_rate;
    // Runs through the strip once over its life.
    e.frameRate = kEffectSprites[sprite].count * kFixedOne / std::max(life, 1);
}

// (ox, oz) is rotated by the heading in the x-z plane, and oy is subtracted from the car's y.
void car_point(const CarState& c, double ox, double oy, double oz, double& x, double& y, double& z) {
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    x = c.x + ox * ch - oz * sh;
    z = c.z + ox * sh + oz * ch;
    y = c.y - oy;
}

const char* effect_label(int32_t kind) {
    switch (kind) {
    case kEffectPoint:
        return "HANDLE PLOT";
    case kEffectDebris:
        return "FLYING PARTS";
    case kEffectLightning:
        return "LIGHTENING";
    case kEffectGrowingPoint:
        return "SUPER PLOT";
    case kEffectSplash:
        return "WATER SPLASH";
    default:
        return "TRAN SPRITE";
    }
}

// Drawing needs a handle and a picture index inside the sprite table, but the motion always
// advances. The texture set is assigned only on the first tick.
void sprite_tick(int32_t slot, EffectObject& e, const char* label) {
    ObjectHandle* h = effect_handle(slot);
    if (h != nullptr && e.pictures >= 0 && e.pictures < kEffectSpriteCount) {
        const SpriteStrip& s = kEffectSprites[static_cast<size_t>(e.pictures)];
        int32_t* shape = effect_shape(slot);
        if (e.age == 0) {
            object_set_shape(h, shape, kEffectTextureFirstSet + s.file, static_cast<int16_t>(e.create[0]),
                             static_cast<int16_t>(e.create[1]), 0, static_cast<int16_t>(e.create[2]));
        }
        // The frame index is clamped into the strip, so a frame that runs past the end shows the
        // last picture.
        const TexRect t = sprite_frame(s, std::clamp(e.frame / kFixedOne, 0, s.count - 1));
        const EffectOptions& o = effect_options();
        const int64_t size = std::clamp(e.size, 0, kMaxSpriteSize);
        int32_t* w = shape + 2;
        *w++ = 0, *w++ = 0, *w++ = 0;  // the vertex
        *w++ = s.ink == SpriteInk::Shade ? 7 : 8;
        *w++ = 0;
        *w++ = t.left * 256, *w++ = t.top * 256, *w++ = t.right * 256, *w++ = t.bottom * 256;
        *w++ = 0;  // one page per effect set
        // Shade sprites scale with their distance; colour sprites keep a screen size.
        const int64_t per = s.ink == SpriteInk::Shade ? 1 : 1024;
        *w++ = static_cast<int32_t>(size * o.scale_x / per), *w++ = static_cast<int32_t>(size * o.scale_y / per);
        *w = 0;
        h->object->radius = static_cast<int16_t>(std::clamp(e.size, 1, 30000));
        h->x = e.x / kFixedOne, h->y = e.y / kFixedOne, h->z = e.z / kFixedOne;
        h->a = e.angles[0], h->b = e.angles[1], h->c = e.angles[2];
        effect_move(slot, label);
    }
    e.age += 1;
    e.x += e.vx, e.y += e.vy, e.z += e.vz;
    // drag is a fixed-point factor on horizontal speed; gravity changes vy after the move, so it
    // first shows on the next tick.
    e.vx = static_cast<int32_t>(int64_t{e.vx} * e.drag / kFixedOne);
    e.vy += e.gravity;
    e.vz = static_cast<int32_t>(int64_t{e.vz} * e.drag / kFixedOne);
    e.frame += e.frameRate;
    e.size += e.sizeRate;
    // The slot is freed as soon as age reaches life, so a life of 0 lasts one tick.
    if (e.age >= e.life) {
        effect_free(slot);
    }
}

// On the first tick, 12 spark points are copied from the bolt at the height kept in spare[0], and
// the bolt gets a random tilt of up to 50 tenths and any heading. Flash values are set for ages 0
// to 2 and cleared at age 3.
void lightning_tick(RaceWorld& world, int32_t slot, EffectObject& e) {
    if (e.age == 0) {
        // Sparks fly where the bolt meets the ground (its height is kept in the first spare).
        for (int32_t i = 0; i < 12; ++i) {
            EffectObject p = e;
            p.kind = kEffectPoint;
            p.y = e.spare[0] * kFixedOne;
            effect_strip(p, kSpriteSpark, 15, 30, 0);
            p.vx = effect_fixed(8 * r() - 4), p.vy = effect_fixed(3 + 3 * r()), p.vz = effect_fixed(8 * r() - 4);
            p.gravity = -153;
            SpawnEffect(world, p);
        }
        e.angles = {static_cast<int32_t>(50 * r()), static_cast<int32_t>(3599 * r()), 0};
    }
    // The sky lights up for three ticks.
    static constexpr std::array<double, 3> kFlash = {0.4, 0.8, 0.5};
    if (e.age < static_cast<int32_t>(kFlash.size())) {
        effects_set_flash(world, kFlash[static_cast<size_t>(e.age)]);
    } else if (e.age == static_cast<int32_t>(kFlash.size())) {
        effects_set_flash(world, 0);
    }
    sprite_tick(slot, e, effect_label(e.kind));
}

// Explosion, sink and lost objects carry the car index in spare[0] and a life of 80, but no sprite
// strip; kinds not listed are ignored.
void spawn_car_effect(RaceWorld& world, const CarEffectRequest& q) {
    switch (q.kind) {
    case kEffectParticle:
        particle(world, q);
        break;
    case kEffectFlip:
        debris_burst(world, q.position[0], q.position[1], q.position[2], q.spread, 10);
        break;
    case kEffectExplosion:
    case kEffectSink:
    case kEffectLost: {
        EffectObject e = effect_at(q.kind, q.position[0], q.position[1], q.position[2]);
        e.spare[0] = q.car;
        e.life = 80;
        SpawnEffect(world, e);
        break;
    }
    default:
        break;
    }
}

void spawn_hit_debris(RaceWorld& world, double x, double y, double z) { debris_burst(world, x, y, z, 0.5, 8); }

// Pictures 0 and 1 are smoke and are skipped when smoke is off. The size grows by size/30 per tick
// over 30 ticks, so 120 grows by 4 and ends near 240.
void spawn_loose_particle(RaceWorld& world, double x, double y, double z, int32_t picture, int32_t size) {
    if (picture < 2 && !effect_options().smoke) {
        return;
    }
    static constexpr EffectSprite kPuff[] = {kSpriteSmoke, kSpriteDarkSmoke, kSpriteExplosion};
    EffectObject e = effect_at(kEffectSprite, x, y, z);
    effect_strip(e, kPuff[std::clamp(picture, 0, 2)], 30, size, size / 30);
    e.vx = effect_fixed(r() - 0.5), e.vy = effect_fixed(1.5), e.vz = effect_fixed(r() - 0.5);
    SpawnEffect(world, e);
}

void spawn_splash(RaceWorld& world, double x, double y, double z) {
    // The sprite's foot, not its middle, stands on the water.
    EffectObject e = effect_at(kEffectSplash, x, y + 120, z);
    // The splash grows by 6 per tick from 400, reaching 544 at the end of its 24 ticks.
    effect_strip(e, kSpriteSplash, 24, 400, 6);
    e.vy = effect_fixed(0.5);
    SpawnEffect(world, e);
}

}  // namespace zv
