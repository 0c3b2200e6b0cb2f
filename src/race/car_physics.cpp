/*
 * Runs one physics tick of a car and keeps its derived state in step. car_tick runs either the
 * local or the network step, then plays the landing sound. For cars simulated here it runs the
 * body model, then VerticalStep for gravity and touchdowns, then sway in network play;
 * network-driven cars only move their body position. SyncCarFromBody copies the body's position
 * and yaw back into the car and derives the per-tick moves, tracks and slip angles.
 * display_smoothing eases the shown roll and pitch toward the physical ones.
 */
#include "race/car_physics.h"

#include <algorithm>
#include <cmath>

#include "race/car_body.h"
#include "race/car_incidents.h"
#include "race/collisions.h"
#include "race/car_math.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kFullVolume = 65536;
constexpr double kGravityPerTick = 0.2;
constexpr double kRideHeight = 5;
// A car higher than this above the ground is marked airborne at the end of each tick.
constexpr double kAirborneHeight = 30;
// The height every other car is given once car 0 has finished on autopilot.
constexpr double kGoneHeight = 1800;

double to_tenths(double radians) { return radians * 1800 / kPi; }

// The track's surface class a touchdown meets: destroyed, sunk, or nothing.
enum class Touchdown { Safe, Destroy, Sink };
Touchdown touchdown_of(int32_t code, bool in_water, double g) {
    // Destroys the car on code 100, on the listed ranges while in water, or when the ground change
    // g is below -35. Sinks it on code 101 or its ranges in water. Code 130 meets the destroy test
    // first.
    if (code == 100 || (in_water && ((code >= 110 && code <= 130) || (code >= 20 && code <= 29))) || g < -35) {
        return Touchdown::Destroy;
    }
    if (code == 101 || (in_water && ((code >= 130 && code <= 150) || (code >= 30 && code <= 39)))) {
        return Touchdown::Sink;
    }
    return Touchdown::Safe;
}

}  // namespace

bool car_active(const CarState& c) { return c.needsRestart == 0 && c.destroyed == 0 && c.sunk == 0 && c.lost == 0; }

// Car 0 is always simulated here. Other cars are network-driven if their driver is a network
// driver, or a computer driver while this machine is a network client.
bool car_network_driven(const RaceWorld& world, int32_t car) {
    if (car == 0) {
        return false;
    }
    const DriverKind type = world.drivers.records[static_cast<size_t>(car)].driver_type;
    return type == kDriverNetwork || (type == kDriverComputer && world.flags.play_mode == kPlayNetworkClient);
}

void car_tick(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    if (!car_active(c)) {
        return;
    }
    // For example, 110 km/h gives a look-ahead of 1.5.
    c.lookAhead = 1 + c.speedKmh / 220;
    const bool network = car_network_driven(world, car);
    if (network) {
        // The event the network delivered plays once.
        const int32_t event = c.netEvent;
        // Cleared before the step so a delivered event plays only once.
        c.netEvent = 0;
        CarStepNetwork(world, car, event);
    } else {
        CarStepLocal(world, car);
    }
    if (c.landing > 0) {
        if (c.landing == 1) {
            car_sound(world, car, CarSound::Landing, std::min(trunc_i32(std::fabs(c.vy) * 8192 + 4096), kFullVolume));
        }
        // landing counts 1..4 and then resets to 0, so the landing sound plays once. Its volume
        // comes from |vy|: vy 4 gives 36864.
        c.landing = c.landing >= 4 ? 0 : c.landing + 1;
    }
    b.pitch = c.pitch;
    b.roll = c.roll;
    // The slope factor passed to BodyStep is 1 when grip is above 0.4, otherwise 4.
    const double slope = c.grip > 0.4 ? 1 : 4;
    if (!network) {
        BodyStep(b, c.airborne, slope);
        VerticalStep(world, car);
        if (world.flags.play_mode != kPlayLocal) {
            body_sway(world, car);
        }
    } else if (c.finished == 0) {
        // A held network car stays put; otherwise its body moves by velocity divided by 72 ticks a
        // second.
        if (c.netHold == 0) {
            b.px += b.vx / kTickRate;
            b.pz += b.vz / kTickRate;
        }
        // A network car lands once it comes within ride height of the ground.
        if (c.airborne != 0 && c.y < c.ground + kRideHeight) {
            c.airborne = 0;
            c.landing = 1;
        }
    }
    if (c.y > c.ground + kAirborneHeight) {
        c.airborne = 1;
    }
    BodyCorners(b, c.lookAhead);
}

void VerticalStep(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    // g is the ground's drop since the last tick. It is ignored when the car is under 50 km/h and
    // |g| is above 4, or when g is above 5% of the speed (5 at 100 km/h).
    double g = c.prevGround - c.ground;
    if (std::fabs(c.speedKmh) < 50 && std::fabs(g) > 4) {
        g = 0;
    }
    if (g > std::fabs(c.speedKmh * 0.05)) {
        g = 0;
    }
    // Since y falls by vy, vy is positive downward and gravity adds 0.2 each tick.
    c.vy += kGravityPerTick;
    c.y -= c.vy;
    if (c.y < c.ground + kRideHeight) {
        c.y = c.ground + kRideHeight;
        // On the ground, vy takes the ground change so the car follows the slope. On landing, a
        // fall of 8 or less is halved and a faster one bounces back at -20%, limited to -15: vy 6
        // gives 3, and vy 10 gives -2.
        if (c.airborne == 0) {
            c.vy = g;
        } else {
            c.vy = c.vy <= 8 ? c.vy * 0.5 : c.vy * -0.2;
            c.vy = std::max(c.vy, -15.0);
            c.airborne = 0;
            c.landing = 1;
            switch (touchdown_of(c.wheelCode[0], c.inWater != 0, g)) {
                case Touchdown::Destroy:
                    c.destroyed = 1;
                    car_rear_effect(world, car, kEffectExplosion, 80);
                    c.netEvent = -1;
                    break;
                case Touchdown::Sink:
                    c.sunk = 1;
                    car_rear_effect(world, car, kEffectSink, 0);
                    c.netEvent = -2;
                    break;
                case Touchdown::Safe:
                    break;
            }
            // Uses vy after the landing update; for example, vy -2 gives 128 + 4096 = 4224.
            car_sound(world, car, CarSound::Crash, std::min(trunc_i32(std::fabs(c.vy) * 64 + 4096), kFullVolume));
        }
    }
    // After car 0 finishes on autopilot, every other car's y is set to 1800 on each tick.
    const CarState& first = world.cars.state[0];
    if (first.finished != 0 && first.autopilot != 0 && world.cars.count > 1) {
        for (int32_t o = 1; o < world.cars.count; ++o) {
            world.cars.state[static_cast<size_t>(o)].y = kGoneHeight;
        }
    }
}

void SyncCarFromBody(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const CarBody& b = world.cars.body[static_cast<size_t>(car)];
    c.heading = wrap_angle(b.psi);
    c.prevDx = c.dx;
    c.prevDz = c.dz;
    c.prevVy = c.vy;
    // Body position is in metres and car position in world units (21.76 per metre); dx and dz are
    // this tick's move.
    c.dx = b.px * kUnitsPerMetre - c.x;
    c.dz = b.pz * kUnitsPerMetre - c.z;
    c.x = b.px * kUnitsPerMetre;
    c.z = b.pz * kUnitsPerMetre;
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    // The rear and front points lie along the heading at rearDist and frontDist; their moves give
    // rearTrack and frontTrack.
    const double rear_x = c.x - ch * c.rearDist, rear_z = c.z - sh * c.rearDist;
    const double front_x = c.x + ch * c.frontDist, front_z = c.z + sh * c.frontDist;
    c.rearDx = rear_x - c.rearX;
    c.rearDz = rear_z - c.rearZ;
    c.frontDx = front_x - c.frontX;
    c.frontDz = front_z - c.frontZ;
    c.rearX = rear_x;
    c.rearZ = rear_z;
    c.frontX = front_x;
    c.frontZ = front_z;
    if (c.skid > 0) {
        c.skid -= 1;
    }
    // When there is no movement, atan2 is skipped and the angle is 0.
    c.travel = c.dx != 0 || c.dz != 0 ? std::atan2(c.dz, c.dx) : 0;
    // The body's u is in m/s, and multiplying by 3.6 gives km/h.
    c.speedKmh = std::fabs(b.u) * 3.6;
    c.rearTrack = c.rearDx != 0 || c.rearDz != 0 ? std::atan2(c.rearDz, c.rearDx) : 0;
    c.frontTrack = c.frontDx != 0 || c.frontDz != 0 ? std::atan2(c.frontDz, c.frontDx) : 0;
    const DriverKind type = world.drivers.records[static_cast<size_t>(car)].driver_type;
    // Slip angles are computed only for car 0, in local play, or for computer cars on a network
    // host; otherwise they keep their old values.
    if (world.flags.play_mode == kPlayLocal || car == 0 ||
        (world.flags.play_mode == kPlayNetworkHost && type == kDriverComputer)) {
        c.rearSlip = wrap_angle(c.rearTrack - c.heading);
        c.frontSlip = wrap_angle(c.frontTrack - (b.delta + c.heading));
    }
}

void display_smoothing(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    // Radians go to tenths of a degree, then sway (in degrees) is added on that scale.
    const double roll = (to_tenths(c.roll) / 10 + c.swayX) * 10;
    const double pitch = (to_tenths(c.pitch) / 10 + c.swayZ) * 10;
    if (c.flipTicks == 0) {
        // Eases a quarter of the way each call, and pitch takes the short way round. For example,
        // a target of 3500 from 100 gives a diff of 3400, wrapped to -200, so shownPitch becomes
        // 50.
        c.shownRoll += (roll - c.shownRoll) * 0.25;
        double diff = std::fmod(pitch - c.shownPitch, 3600.0);
        if (diff > 1800) {
            diff -= 3600;
        } else if (diff < -1800) {
            diff += 3600;
        }
        c.shownPitch += diff * 0.25;
    } else {
        // During a flip, the shown angles jump straight to the physical ones.
        c.shownRoll = roll;
        c.shownPitch = pitch;
    }
    // Once started, blow grows by 0.3 per call and stops at 10.
    if (c.blow > 0 && c.blow < 10) {
        c.blow = std::min(c.blow + 0.3, 10.0);
    }
}

void body_sway(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    // The change in motion this tick, clamped to ±0.5, is turned into the car's frame: along
    // pushes swayX back and across pushes swayZ.
    const double ax = std::clamp(c.dx - c.prevDx, -0.5, 0.5), az = std::clamp(c.dz - c.prevDz, -0.5, 0.5);
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    const double along = ax * ch + az * sh, across = -ax * sh + az * ch;
    c.swayX -= along * 3;
    c.swayZ += across * 3;
    // Each axis is damped every tick, then clamped to its own limit.
    c.swayX = std::clamp(c.swayX * c.swayDampX, -c.swayLimitX, c.swayLimitX);
    c.swayZ = std::clamp(c.swayZ * c.swayDampZ, -c.swayLimitZ, c.swayLimitZ);
}

}  // namespace zv
