#include "race/effect_kinds.h"

#include <algorithm>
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

int32_t fixed(double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); }
double r() { return zv_rand_fraction(); }

int32_t tenths(double radians) {
    const int32_t t = static_cast<int32_t>(radians * kTenthsPerRadian) % 3600;
    return t < 0 ? t + 3600 : t;
}

EffectObject at(int32_t kind, double x, double y, double z) {
    EffectObject e;
    e.kind = kind;
    e.x = fixed(x);
    e.y = fixed(y);
    e.z = fixed(z);
    return e;
}

void strip(EffectObject& e, EffectSprite sprite, int32_t life, int32_t size, int32_t size_rate) {
    e.pictures = sprite;
    e.life = life;
    e.size = size;
    e.sizeRate = size_rate;
    // Runs through the strip once over its life.
    e.frameRate = kEffectSprites[sprite].count * kFixedOne / std::max(life, 1);
}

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

// A point in the car's frame (x along the heading, z to the side, y down) in the world.
void car_point(const CarState& c, double ox, double oy, double oz, double& x, double& y, double& z) {
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    x = c.x + ox * ch - oz * sh;
    z = c.z + ox * sh + oz * ch;
    y = c.y - oy;
}

void particle(RaceWorld& world, const CarEffectRequest& q) {
    const bool smoke = q.pictures == EffectPictures::Smoke || q.pictures == EffectPictures::None;
    if (smoke && !effect_options().smoke) {
        return;
    }
    EffectObject e = at(kEffectSprite, q.position[0], q.position[1], q.position[2]);
    if (q.car >= 0 && q.car < world.cars.count) {
        double x = 0, y = 0, z = 0;
        car_point(world.cars.state[static_cast<size_t>(q.car)], q.offset[0], q.offset[1], q.offset[2], x, y, z);
        e.x = fixed(x), e.y = fixed(y), e.z = fixed(z);
    }
    if (q.life > 0) {
        strip(e, sprite_of(q.pictures), q.life, static_cast<int32_t>(q.size), static_cast<int32_t>(q.growth));
        e.vx = fixed(q.speed[0]), e.vy = fixed(q.speed[1]), e.vz = fixed(q.speed[2]);
        e.drag = fixed(q.drag);
    } else {
        // A smoking crushed car: a slow rising puff.
        strip(e, kSpriteSmoke, 30, 120, 3);
        e.vx = fixed(r() - 0.5), e.vy = fixed(1), e.vz = fixed(r() - 0.5);
    }
    if (q.pictures == EffectPictures::LightLeft || q.pictures == EffectPictures::LightRight) {
        e.frame = q.picture * kFixedOne;
        e.frameRate = 0;
    }
    e.shape = q.shape;
    e.angles = {tenths(q.roll), tenths(q.heading), tenths(q.pitch)};
    SpawnEffect(world, e);
}

void debris_burst(RaceWorld& world, double x, double y, double z, double spread, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        EffectObject e = at(kEffectDebris, x, y, z);
        const bool spark = (i & 1) != 0;
        strip(e, spark ? kSpriteSpark : kSpriteDebris, 25 + zv_rand() % 15, spark ? 40 : 70, 0);
        e.vx = fixed((8 * r() - 4) * (0.5 + spread));
        e.vy = fixed(3 + 4 * r());
        e.vz = fixed((8 * r() - 4) * (0.5 + spread));
        e.drag = 1000;
        e.gravity = -300;
        SpawnEffect(world, e);
    }
}

}  // namespace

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

void sprite_tick(int32_t slot, EffectObject& e, const char* label) {
    ObjectHandle* h = effect_handle(slot);
    if (h != nullptr && e.pictures >= 0 && e.pictures < kEffectSpriteCount) {
        const SpriteStrip& s = kEffectSprites[static_cast<size_t>(e.pictures)];
        int32_t* shape = effect_shape(slot);
        if (e.age == 0) {
            object_set_shape(h, shape, kEffectTextureFirstSet + s.file, static_cast<int16_t>(e.create[0]),
                             static_cast<int16_t>(e.create[1]), 0, static_cast<int16_t>(e.create[2]));
        }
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
    e.vx = static_cast<int32_t>(int64_t{e.vx} * e.drag / kFixedOne);
    e.vy += e.gravity;
    e.vz = static_cast<int32_t>(int64_t{e.vz} * e.drag / kFixedOne);
    e.frame += e.frameRate;
    e.size += e.sizeRate;
    if (e.age >= e.life) {
        effect_free(slot);
    }
}

void lightning_tick(RaceWorld& world, int32_t slot, EffectObject& e) {
    if (e.age == 0) {
        for (int32_t i = 0; i < 12; ++i) {
            EffectObject p = e;
            p.kind = kEffectPoint;
            strip(p, kSpriteSpark, 15, 30, 0);
            p.vx = fixed(8 * r() - 4), p.vy = fixed(3 + 3 * r()), p.vz = fixed(8 * r() - 4);
            p.gravity = -153;
            SpawnEffect(world, p);
        }
        e.angles = {static_cast<int32_t>(50 * r()), static_cast<int32_t>(3599 * r()), 0};
    }
    const EffectOptions& o = effect_options();
    static constexpr double kFlash[] = {0.4, 0.8, 0.5};
    if (o.views == 1 && o.blend_palette != nullptr && e.age < 3) {
        o.blend_palette(255, 255, 255, kFlash[e.age]);
    } else if (o.views == 1 && o.blend_palette != nullptr && e.age == 3) {
        o.blend_palette(255, 255, 255, 0);
    }
    sprite_tick(slot, e, effect_label(e.kind));
}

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
        EffectObject e = at(q.kind, q.position[0], q.position[1], q.position[2]);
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

void spawn_loose_particle(RaceWorld& world, double x, double y, double z, int32_t picture, int32_t size) {
    if (picture < 2 && !effect_options().smoke) {
        return;
    }
    static constexpr EffectSprite kPuff[] = {kSpriteSmoke, kSpriteDarkSmoke, kSpriteExplosion};
    EffectObject e = at(kEffectSprite, x, y, z);
    strip(e, kPuff[std::clamp(picture, 0, 2)], 30, size, size / 30);
    e.vx = fixed(r() - 0.5), e.vy = fixed(1.5), e.vz = fixed(r() - 0.5);
    SpawnEffect(world, e);
}

void spawn_splash(RaceWorld& world, double x, double y, double z) {
    EffectObject e = at(kEffectSplash, x, y, z);
    strip(e, kSpriteSplash, 24, 200, 4);
    e.vy = fixed(0.5);
    SpawnEffect(world, e);
}

void wheel_emitters_tick(RaceWorld& world) {
    for (int32_t car = 0; car < world.cars.count; ++car) {
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        if (!car_active(c) || c.airborne != 0) {
            continue;
        }
        int32_t code = c.wheelCode[2];
        if (code < 0 || code > 39) {
            code = c.wheelCode[3];
        }
        const double speed2 = c.speedKmh * c.speedKmh * 0.001;
        if ((code == 4 || code == 14 || code == 24) && c.speedKmh > 20 && 70 * r() < speed2 && effect_options().smoke) {
            EffectObject e = at(kEffectSprite, c.rearX, c.y + 5, c.rearZ);
            strip(e, kSpriteDust, 100, 150 + static_cast<int32_t>(150 * r()), 2);
            e.vy = fixed(0.3);
            SpawnEffect(world, e);
        }
        if (c.landing == 1 && (code == 1 || code == 3 || code == 4 || code == 11 || code == 13 || code == 14 ||
                               code == 21 || code == 23 || code == 24)) {
            for (const double side : {-1.0, 1.0}) {
                double x = 0, y = 0, z = 0;
                car_point(c, c.frontDist, 0, side * std::fabs(c.wheelOffsetZ[0]), x, y, z);
                EffectObject e = at(kEffectSprite, x, c.ground + 5, z);
                strip(e, kSpriteDust, 40, 50 + static_cast<int32_t>(50 * r()), 2 + static_cast<int32_t>(2 * r()));
                e.shape = 4;
                e.vx = fixed(2 * r() - 1), e.vy = fixed(-1), e.vz = fixed(2 * r() - 1);
                SpawnEffect(world, e);
            }
        }
        if (c.inWater != 0 && c.speedKmh > 5 && zv_rand() % 4 == 0) {
            spawn_splash(world, c.x, c.ground, c.z);
        }
        for (int32_t w = 0; w < 4; ++w) {
            const int32_t wc = c.wheelCode[static_cast<size_t>(w)];
            if (wc == 90 && c.speedKmh > 100) {
                double x = 0, y = 0, z = 0;
                car_point(c, c.wheelOffsetX[static_cast<size_t>(w)] * (1 - 0.2 * r()), 0,
                          c.wheelOffsetZ[static_cast<size_t>(w)], x, y, z);
                EffectObject e = at(kEffectPoint, x, c.ground + 2, z);
                strip(e, kSpriteSpark, 12, 20, 0);
                e.vx = fixed(0.1 * c.dx + 2 * r() - 1), e.vy = fixed(1.2), e.vz = fixed(0.1 * c.dz + 2 * r() - 1);
                e.drag = 993, e.gravity = -153;
                SpawnEffect(world, e);
            }
            if ((wc == 6 || wc == 16 || wc == 26) && c.speedKmh > 5) {
                double x = 0, y = 0, z = 0;
                car_point(c, c.wheelOffsetX[static_cast<size_t>(w)], 0, c.wheelOffsetZ[static_cast<size_t>(w)], x, y, z);
                for (int32_t i = 0; i < 2; ++i) {
                    EffectObject e = at(kEffectGrowingPoint, x, c.ground, z);
                    strip(e, kSpriteSplash, 60, 40, 2);
                    e.vx = fixed(c.dx + 4 * r() - 2), e.vy = fixed(1 + r()), e.vz = fixed(c.dz + 4 * r() - 2);
                    e.drag = 980, e.gravity = -80;
                    SpawnEffect(world, e);
                }
            }
        }
    }
}

}  // namespace zv
