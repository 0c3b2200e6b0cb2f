/*
 * Turns a car's incidents into state changes, sounds and effects. incidents_of_trigger and
 * incidents_of_event map triggers and network events to a CarIncidents set. apply_incidents marks
 * losses, starts flips, bumps and crushes, and records the event code for network play. Sounds,
 * effects and mesh swaps go out through the world's notice callbacks, each skipped when its
 * callback is null. crush_car starts a timer that crush_timer advances each tick until the normal
 * mesh comes back.
 */
#include "race/car_incidents.h"

#include <algorithm>
#include <cmath>

#include "platform/fatal.h"
#include "platform/log.h"
#include "platform/random.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kBumpCooldownTicks = 15;
// Ticks a crush lasts before the car tries to get its normal mesh back.
constexpr int32_t kCrushTicks = 200;
// Another car closer than this on both x and z keeps a crushed car flat.
constexpr double kCrushClearance = 30;
constexpr int32_t kFullVolume = 65536;

}  // namespace

int32_t car_sound(RaceWorld& world, int32_t car, CarSound sound, int32_t volume) {
    if (world.notices.play_sound == nullptr) {
        return 0;
    }
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    // Returns the sound callback's result, or 0 when no callback is set.
    return world.notices.play_sound(world.notices.context, {sound, car, volume, c.x, c.z});
}

void car_effect(RaceWorld& world, const CarEffectRequest& request) {
    if (world.notices.emit_effect != nullptr) {
        world.notices.emit_effect(world.notices.context, request);
    }
}

void car_rear_effect(RaceWorld& world, int32_t car, int32_t kind, int32_t life) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarEffectRequest r;
    r.kind = kind;
    r.car = car;
    r.life = life;
    r.position = {c.rearX, c.y, c.rearZ};
    r.heading = c.heading;
    car_effect(world, r);
}

CarIncidents incidents_of_trigger(int32_t action) {
    CarIncidents i;
    i.destroy = action == kTriggerDestroy;
    i.flip = action == kTriggerFlip;
    i.bump = action == kTriggerBump;
    i.crush = action == kTriggerCrush;
    i.lose = action == kTriggerLost;
    return i;
}

// Uses the codes apply_incidents writes: 1 flip, 2 bump, 3 crush, -1 destroy, -2 sink, anything
// below -2 lose. A 0 gives no incident.
CarIncidents incidents_of_event(int32_t event) {
    CarIncidents i;
    i.flip = event == 1;
    i.bump = event == 2;
    i.crush = event == 3;
    i.destroy = event == -1;
    i.sink = event == -2;
    i.lose = event < -2;
    return i;
}

void crush_car(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    c.crushed = 1;
    // crushShown is set only for car 0 or for a car not driven over the network.
    if (car == 0 || !car_network_driven(world, car)) {
        c.crushShown = 1;
    }
    // A value of 1 starts the timer; crush_timer counts up from here.
    c.crushTicks = 1;
    // A failed mesh change is only logged; the crush still goes ahead.
    if (world.notices.set_car_mesh != nullptr && !world.notices.set_car_mesh(world.notices.context, world, car, true)) {
        log_line("Error while changing car mesh\n");
    }
    car_sound(world, car, CarSound::Knock, kFullVolume);
}

void apply_incidents(RaceWorld& world, int32_t car, const CarIncidents& in) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    // Several incidents can apply in one call. The event recorded is the last one that took
    // effect, in the order destroy, sink, lose, flip, bump, crush.
    int32_t event = 0;
    if (in.destroy) {
        c.destroyed = 1;
        car_rear_effect(world, car, kEffectExplosion, 80);
        event = -1;
    }
    if (in.sink) {
        c.sunk = 1;
        car_rear_effect(world, car, kEffectSink, 0);
        event = -2;
    }
    if (in.lose) {
        c.lost = 1;
        car_rear_effect(world, car, kEffectLost, 0);
        event = -3;
    }
    if (in.flip && c.airborne == 0 && c.flipTicks == 0) {
        c.flipTicks = 1;
        // y falls by vy each tick, so a lower vy lifts the car. vy drops by 8 but not below -10: 0
        // gives -8, and -5 gives -10.
        c.vy = std::max(c.vy - 8, -10.0);
        CarEffectRequest r;
        r.kind = kEffectFlip;
        r.car = car;
        r.position = {c.x, c.y, c.z};
        r.heading = c.heading;
        r.spread = zv_rand_fraction();
        car_effect(world, r);
        event = 1;
    }
    // A bump needs the car on the ground and within 50 of the ground height. It lifts vy by
    // 4.5..7.5 and turns the body's omega by 2.5..4.
    if (in.bump && c.airborne == 0 && std::fabs(c.y - c.ground) <= 50) {
        c.vy -= 3 * zv_rand_fraction() + 4.5;
        b.omega -= 1.5 * zv_rand_fraction() + 2.5;
        c.airborne = 1;
        c.vy = std::max(c.vy, -10.0);
        // The bump sound plays only while the race's shared cooldown is 0, which this then sets to
        // 15 ticks.
        if (world.race.bumpCooldown == 0) {
            car_sound(world, car, CarSound::Bump, kFullVolume);
            world.race.bumpCooldown = kBumpCooldownTicks;
        }
        event = 2;
    }
    if (in.crush && c.crushTicks == 0) {
        crush_car(world, car);
        event = 3;
    }
    // In local play, netEvent is left alone.
    if (event != 0 && world.flags.play_mode != kPlayLocal) {
        c.netEvent = event;
    }
}

void crush_timer(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    if (c.crushTicks <= 0) {
        return;
    }
    c.crushTicks += 1;
    // Restoring is tried at 200 ticks, or straight away when the car is crushed but crushShown is
    // 0.
    if (c.crushTicks >= kCrushTicks || (c.crushed != 0 && c.crushShown == 0)) {
        bool covered = false;
        for (int32_t o = 0; o < world.cars.count; ++o) {
            const CarState& other = world.cars.state[static_cast<size_t>(o)];
            if (o != car && std::fabs(other.x - c.x) < kCrushClearance && std::fabs(other.z - c.z) < kCrushClearance) {
                covered = true;
            }
        }
        // A covered car is held at 200 ticks, so it retries on every tick until the other car
        // moves off.
        if (covered) {
            c.crushTicks = kCrushTicks;
        } else {
            if (world.notices.set_car_mesh != nullptr &&
                !world.notices.set_car_mesh(world.notices.context, world, car, false)) {
                // Unlike crush_car, a failed mesh change here ends the program.
                fatal_exit(1, "Error while changing car mesh\n");
            }
            c.crushed = 0;
            if (car == 0 || !car_network_driven(world, car)) {
                c.crushShown = 0;
            }
            if (c.airborne == 0) {
                // A grounded car is raised by a vy of -6 as it gets its shape back.
                c.vy -= 6;
            }
            car_sound(world, car, CarSound::Restore, kFullVolume);
            c.crushTicks = 0;
            return;
        }
    }
    // About one tick in six, a smoke particle rises from the crushed car.
    if (zv_rand_fraction() < 1.0 / 6) {
        CarEffectRequest r;
        r.kind = kEffectParticle;
        r.car = car;
        r.position = {c.x, c.y, c.z};
        r.pictures = EffectPictures::Smoke;
        car_effect(world, r);
    }
}

}  // namespace zv
