/*
 * Moves the loose objects once per object tick. A resting object is tested against each active
 * car, and the first car that yields an impulse pushes itself and the object apart and sets it
 * flying. A flying object slows, falls and spins, then probes the ground and either bounces off
 * its normal or, when slow, rests and can be knocked again. Each tick the level's world object
 * follows, and smouldering kinds give smoke. The two car setters fill the motion, mass and inertia
 * that a knock reads.
 */
#include "race/loose_objects.h"

#include <algorithm>
#include <cmath>

#include "engine/objects.h"
#include "game_facts.h"
#include "platform/log.h"
#include "platform/random.h"
#include "race/car_math.h"
#include "race/collisions.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kReachHeight = 50.0;
constexpr double kReachSide = 150.0;
constexpr double kKnockFactor = 1.5;  // in place of 1 + the restitution product
constexpr double kPushApart = 0.25 / kMetresPerWorldUnit;
constexpr double kObjectTicksPerSecond = 36.0;
// Car motion is stored per race tick; doubled, it is per object tick.
constexpr double kRaceTicksPerObjectTick = 2.0;
constexpr double kCarTurnRadius = 40.0;  // world units: the car's inertia as a mass at this radius
constexpr double kDrag = 0.99;
constexpr double kFall = 0.4;
constexpr double kSpinDrag = 0.98;
constexpr double kProbeAbove = 150.0;
constexpr double kRestHeight = 15.0;
constexpr double kRestSpeed = 2.0;
constexpr double kBounceKeep = 0.9;
constexpr double kBounceLift = 0.6;
constexpr double kBounceLiftMax = 20.0;
constexpr double kWorldEdge = 51200.0;
constexpr double kHeightLimit = 10000.0;
constexpr double kParticleAbove = 20.0;
constexpr int32_t kFullVolume = 65536;

// fmod keeps the sign, so negatives are moved up: -50 becomes 3550, and 7250 becomes 50.
double wrap_tenths(double a) {
    a = std::fmod(a, 3600.0);
    return a < 0 ? a + 3600.0 : a;
}

// The car's wheels and the object's square in the ground plane: where their edges cross.
ContactPoints wheel_contact(const CarState& c, const LooseObject& o) {
    // Each wheel's offset is rotated by the heading about the car's centre to give its
    // ground-plane position.
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    std::array<double, 4> wx{}, wz{};
    for (size_t k = 0; k < 4; ++k) {
        wx[k] = c.x + c.wheelOffsetX[k] * ch - c.wheelOffsetZ[k] * sh;
        wz[k] = c.z + c.wheelOffsetZ[k] * ch + c.wheelOffsetX[k] * sh;
    }
    const double h = kLooseHalfSize;
    const std::array<double, 4> sx = {o.x - h, o.x + h, o.x + h, o.x - h};
    const std::array<double, 4> sz = {o.z - h, o.z - h, o.z + h, o.z + h};
    ContactPoints points;
    for (size_t i = 0; i < 4; ++i) {
        const size_t i2 = (i + 1) % 4;
        for (size_t j = 0; j < 4; ++j) {
            const size_t j2 = (j + 1) % 4;
            edge_crossing(points, wx[i], wz[i], wx[i2], wz[i2], sx[j], sz[j], sx[j2], sz[j2]);
        }
    }
    return points;
}

// A car's wheels on a resting object: the impulse between them, and the object flies. True when
// the car knocked it.
bool knock(RaceWorld& world, int32_t car, LooseObject& o) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    // A cheap box test first: within 50 units in height and 150 along each ground axis.
    if (std::fabs(c.y - o.y) >= kReachHeight || std::fabs(c.x - o.x) >= kReachSide ||
        std::fabs(c.z - o.z) >= kReachSide) {
        return false;
    }
    const ContactPoints points = wheel_contact(c, o);
    if (points.overflow || points.count == 0) {
        return false;
    }
    double cx = 0, cz = 0, angle = 0;
    contact_of(points, cx, cz, angle);
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    // The body's omega is divided by the 36 object ticks a second for the impulse and multiplied
    // back after it.
    ImpulseBody car_side{c.x, c.z, c.objVx, c.objVz, b.omega / kObjectTicksPerSecond, c.objMass, c.objInertia, 0};
    ImpulseBody object_side{o.x, o.z, o.vx, o.vz, 0, o.mass, o.inertia, 0};
    if (pair_impulse(car_side, object_side, cx, cz, angle, kKnockFactor, kPushApart) == 0) {
        return false;
    }
    // The push apart moves the car's centre; the same shift goes to its rear and front points and
    // to the body, whose position is in metres, so they stay together.
    const double mx = car_side.x - c.x, mz = car_side.z - c.z;
    c.x = car_side.x;
    c.z = car_side.z;
    c.rearX += mx;
    c.rearZ += mz;
    c.frontX += mx;
    c.frontZ += mz;
    b.px += mx * kMetresPerWorldUnit;
    b.pz += mz * kMetresPerWorldUnit;
    b.omega = car_side.omega * kObjectTicksPerSecond;
    c.objImpact = static_cast<float>(car_side.impact);
    o.x = object_side.x;
    o.z = object_side.z;
    o.vx = object_side.vx;
    o.vz = object_side.vz;
    // Lift is 2 plus up to twice a random fraction; the spin on all three axes grows with the
    // impact.
    o.vy = 2.0 + 2.0 * zv_rand_fraction();
    o.spin.fill(5.0 * object_side.impact);
    o.flying = 1;
    const double impact = std::fabs(static_cast<double>(c.objImpact));
    const RaceNotices& notices = world.notices;
    if (impact > kLooseKnockHeard && notices.knock_sound != nullptr) {
        // Example: impact 10.5 gives 0.5 * 3000 = 1500; from about 31.85 on the volume is capped
        // at full.
        const auto volume = static_cast<int32_t>(std::min((impact - kLooseKnockHeard) * 3000.0, 1.0 * kFullVolume));
        notices.knock_sound(notices.context, o.x, o.y, o.z, volume);
    }
    return true;
}

// The ground's upward normal at a hit, of unit length.
std::array<double, 3> ground_normal(const SurfaceHit& hit) {
    // Stored heights grow downward: mirror the height axis, then make it point up.
    double nx = static_cast<double>(hit.normal[0]);
    double ny = -static_cast<double>(hit.normal[1]);
    double nz = static_cast<double>(hit.normal[2]);
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero normal falls back to straight up.
    if (length == 0) {
        return {0, 1, 0};
    }
    // One factor flips the normal upward and scales it to unit length: a stored (0, 2, 0) is
    // mirrored to (0, -2, 0), then scaled by -1/2 to (0, 1, 0).
    const double s = (ny < 0 ? -1.0 : 1.0) / length;
    return {nx * s, ny * s, nz * s};
}

void fly(RaceWorld& world, LooseObject& o) {
    o.vx *= kDrag;
    o.vz *= kDrag;
    o.vy -= kFall;
    for (size_t k = 0; k < 3; ++k) {
        o.angle[k] = wrap_tenths(o.angle[k] + o.spin[k]);
        o.spin[k] *= kSpinDrag;
    }
    o.x = std::clamp(o.x + o.vx, 0.0, kWorldEdge);
    o.y = std::clamp(o.y + o.vy, -kHeightLimit, kHeightLimit);
    o.z = std::clamp(o.z + o.vz, 0.0, kWorldEdge);
    // The query point is 150 above the object; a negative hit code leaves it flying this tick.
    const SurfaceHit& hit = QuerySurface(world.track.surface, static_cast<int32_t>(o.x),
                                         static_cast<int32_t>(o.y + kProbeAbove), static_cast<int32_t>(o.z));
    if (hit.code < 0) {
        return;
    }
    const double plane = surface_height_at(hit, o.x, o.z);
    if (o.y >= plane + kRestHeight) {
        return;
    }
    const double speed = std::sqrt(o.vx * o.vx + o.vy * o.vy + o.vz * o.vz);
    // Slow near the ground: it stops, loses its spin and rests, so a car can knock it again.
    if (speed <= kRestSpeed) {
        o.vx = o.vy = o.vz = 0;
        o.spin.fill(0);
        o.flying = 0;
        return;
    }
    const std::array<double, 3> n = ground_normal(hit);
    const double into = o.vx * n[0] + o.vy * n[1] + o.vz * n[2];
    // Only speed into the ground is reflected: with v = (0, -5, 0) and n = (0, 1, 0), into is -5
    // and vy becomes 5, then 3 after the lift factor.
    if (into < 0) {
        o.vx -= 2 * into * n[0];
        o.vy -= 2 * into * n[1];
        o.vz -= 2 * into * n[2];
    }
    o.vx *= kBounceKeep;
    o.vz *= kBounceKeep;
    o.vy = std::min(o.vy * kBounceLift, kBounceLiftMax);
    o.spin.fill(5.0 * speed);
    // Lifted to the rest height so the next tick starts on the ground, not in it.
    o.y = plane + kRestHeight;
}

void move_object(LooseObject& o) {
    if (o.handle == nullptr || o.handle->object == nullptr) {
        return;
    }
    ObjectHandle& h = *o.handle;
    h.x = static_cast<int32_t>(o.x);
    h.y = static_cast<int32_t>(o.y);
    h.z = static_cast<int32_t>(o.z);
    h.a = static_cast<int32_t>(o.angle[0]);
    h.b = static_cast<int32_t>(o.angle[1]);
    h.c = static_cast<int32_t>(o.angle[2]);
    if (KX_MOVEOBJECT(&h) != 0 && !o.move_reported) {
        o.move_reported = true;  // once a race: an object thrown off the world fails every tick
        log_line("FEL VID KX_MOVEOBJECT COLLISION OBJECT\n");
    }
}

// A smouldering object's smoke: one puff per tick over the first fifth of each period.
void smoulder(RaceWorld& world, LooseObject& o) {
    if (o.particlePeriod <= 0) {
        return;
    }
    // The counter runs from 1 up to period - 1 and wraps to 0. With period 50, counters 0-9 give
    // smoke: picture 0 at 0, 2 at 9 and 1 between; 10-49 give none.
    o.particleCounter += 1.0f;
    if (o.particleCounter >= static_cast<float>(o.particlePeriod)) {
        o.particleCounter = 0.0f;
    }
    const float emitting = static_cast<float>(o.particlePeriod) / 5.0f;
    const RaceNotices& notices = world.notices;
    if (o.particleCounter >= emitting || notices.loose_particle == nullptr) {
        return;
    }
    int32_t picture = 1;
    if (o.particleCounter == 0.0f) {
        picture = 0;
    } else if (o.particleCounter + 1.0f >= emitting) {
        picture = 2;
    }
    notices.loose_particle(notices.context, o.x, o.y + kParticleAbove, o.z, picture);
}

}  // namespace

LooseObject make_loose_object(int32_t kind, ObjectHandle* handle) {
    LooseObject o;
    o.kind = kind;
    o.handle = handle;
    if (handle != nullptr) {
        o.x = handle->x;
        o.y = handle->y;
        o.z = handle->z;
        o.angle = {1.0 * handle->a, 1.0 * handle->b, 1.0 * handle->c};
    }
    // A kind outside the table leaves mass, inertia and smoke period at 0.
    if (kind >= 0 && kind < static_cast<int32_t>(kLooseKinds.size())) {
        const LooseKind& k = kLooseKinds[static_cast<size_t>(kind)];
        o.mass = k.mass;
        o.inertia = k.inertia;
        o.particlePeriod = k.particle_period;
    }
    return o;
}

void refresh_car_object_motion(RaceWorld& world) {
    for (int32_t i = 0; i < world.cars.count; ++i) {
        CarState& c = world.cars.state[static_cast<size_t>(i)];
        // Example: front dx 3 and rear dx 5 per race tick give (3 + 5) / 2 * 2 = 8 per object
        // tick.
        c.objVx = (c.frontDx + c.rearDx) / 2 * kRaceTicksPerObjectTick;
        c.objVz = (c.frontDz + c.rearDz) / 2 * kRaceTicksPerObjectTick;
    }
}

void set_car_object_mass(RaceWorld& world) {
    for (int32_t i = 0; i < world.cars.count; ++i) {
        CarState& c = world.cars.state[static_cast<size_t>(i)];
        const double mass = world.cars.body[static_cast<size_t>(i)].mass;
        c.objMass = static_cast<float>(mass);
        // Inertia of the mass at radius 40: mass 1000 gives 1.6 million.
        c.objInertia = static_cast<float>(mass * kCarTurnRadius * kCarTurnRadius);
    }
}

void MoveLooseObjects(RaceWorld& world) {
    for (LooseObject& o : world.loose.list) {
        // Only resting objects are tested, and the first car that knocks one ends the test; a
        // knocked object flies in this same tick.
        if (o.flying == 0) {
            for (int32_t car = 0; car < world.cars.count; ++car) {
                if (car_active(world, car) && knock(world, car, o)) {
                    break;
                }
            }
        }
        if (o.flying != 0) {
            fly(world, o);
        }
        move_object(o);
        smoulder(world, o);
    }
}

}  // namespace zv
