/*
 * Turns boost and exhaust events into particle requests for car_effect. car_particle fills the
 * fields every effect shares from the car's position and orientation. Each effect then sets its
 * own shape, life, size, growth, pictures and randomised speed and offset. boost_flames runs once
 * per boost tick and increments boostTicks. That counter then times the super flames and animates
 * the police light.
 */
#include "race/boost_effects.h"

#include "platform/random.h"
#include "race/car_incidents.h"
#include "race/race_world.h"

namespace zv {
namespace {

CarEffectRequest car_particle(const CarState& c, int32_t car) {
    CarEffectRequest r;
    r.kind = kEffectParticle;
    r.car = car;
    r.position = {c.x, c.y, c.z};
    r.roll = c.roll;
    r.heading = c.heading;
    r.pitch = c.pitch;
    r.drag = 1.0;
    return r;
}

void flame(RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarEffectRequest r = car_particle(c, car);
    r.shape = 2;
    r.life = 26;
    r.size = 150;
    r.growth = 1;
    r.pictures = EffectPictures::Flame;
    // The flame drifts with half the car's dx/dz plus a random term of the fraction minus 0.5, and
    // rises 1. Its start is jittered from the box's minimum x and across z.
    r.speed = {0.5 * c.dx + zv_rand_fraction() - 0.5, 1, 0.5 * c.dz + zv_rand_fraction() - 0.5};
    r.offset = {c.boxXMin + 10 * zv_rand_fraction(), 0, 30 * zv_rand_fraction() - 15};
    car_effect(world, r);
}

void super_flame(RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarEffectRequest r = car_particle(c, car);
    r.shape = 4;
    r.life = 50;
    r.size = 200;
    r.growth = 2;
    r.pictures = EffectPictures::SuperFlame;
    r.speed = {4 * zv_rand_fraction() - 2, zv_rand_fraction(), 4 * zv_rand_fraction() - 2};
    r.offset = {c.boxXMin + 20 * zv_rand_fraction(), 0, 60 * zv_rand_fraction() - 30};
    car_effect(world, r);
}

}  // namespace

void truck_puff(RaceWorld& world, int32_t car, int32_t side) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarEffectRequest r = car_particle(c, car);
    r.shape = 5;
    r.life = 50;
    r.size = 100;
    r.growth = 4;
    r.pictures = EffectPictures::Smoke;
    // Puffs keep 0.9 of the car's motion. They start at a fixed offset, mirrored across z by
    // `side`.
    r.speed = {0.9 * c.dx + zv_rand_fraction() - 0.5, 1, 0.9 * c.dz + zv_rand_fraction() - 0.5};
    r.offset = {-25, -50, 22.0 * side};
    car_effect(world, r);
}

void burst_flames(RaceWorld& world, int32_t car) {
    for (int i = 0; i < 10; ++i) {
        flame(world, car);
    }
}

void boost_flames(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const int32_t model = world.drivers.records[static_cast<size_t>(car)].car_model;
    flame(world, car);
    flame(world, car);
    c.boostTicks += 1;
    // (boostTicks & 10) == 10 needs the bits worth 2 and 8 both set. Counting 0-15, that is ticks
    // 10, 11, 14 and 15 of every 16. Each of those ticks adds ten super flames.
    if (c.boostMode == 2 && (c.boostTicks & 10) == 10) {
        for (int i = 0; i < 10; ++i) {
            super_flame(world, car);
        }
    }
    if (model == kPoliceModel) {
        // The light changes side every 8 ticks. picture = (ticks % 8) / 2 cycles 0-3, two ticks
        // per frame. With life 2 and drag 0 it stays fixed on the car.
        const bool right = (c.boostTicks & 8) != 0;
        CarEffectRequest r = car_particle(c, car);
        r.life = 2;
        r.size = 300;
        r.drag = 0;
        r.pictures = right ? EffectPictures::LightRight : EffectPictures::LightLeft;
        r.picture = (c.boostTicks % 8) / 2;
        r.offset = {0, -25, right ? 12.0 : -12.0};
        car_effect(world, r);
    }
    if (model == kTruckModel) {
        for (int32_t side : {1, 1, -1, -1}) {
            // There are four tries, two per side. Each puffs when the random fraction is below
            // charge/100, so more charge left means more puffs.
            if (zv_rand_fraction() < c.boostCharge / 100) {
                truck_puff(world, car, side);
            }
        }
    }
}

}  // namespace zv
