/*
 * Puts a lost car back on the track at the place restart_place picks from its current section. It
 * finds the ground there among the nearby object faces, clears any crushed state, and resets the
 * car record and its body to a standing start 250 units above the place. The car is left airborne,
 * so the vertical step drops it onto the road. Body positions are the record's world-unit
 * positions converted to metres.
 */
#include "race/car_restart.h"

#include <cmath>

#include "platform/fatal.h"
#include "platform/log.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/race_world.h"
#include "race/restart_point.h"
#include "race/trigger_objects.h"

namespace zv {
namespace {

constexpr int32_t kDropHeight = 250;
constexpr int32_t kRetryShift = 20;
constexpr double kQueryHeight = 750.0;

// A piece number outside the track's piece table gives view group 0.
int32_t place_view_group(const RaceWorld& world, int32_t piece) {
    const auto at = static_cast<size_t>(piece);
    return piece >= 0 && at < world.track.piece_values.size() ? world.track.piece_values[at].view_group : 0;
}

}  // namespace

void RestartCar(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    const RestartPlace place = restart_place(world.track.chain, world.track.placements, world.track.mesh, c.section);
    // The faces of the objects around the restart point, in the restart piece's view group.
    query_neighbourhood(place.x, place.y, place.z, kQueryHeight, place_view_group(world, place.piece),
                        world.collisions.near);
    SurfaceHit hit;
    // Probes straight down from 250 units above the place. If no face is found, it tries once more
    // 20 units toward smaller x, and the first hit found is used.
    for (const int32_t shift : {0, kRetryShift}) {
        const ObjectSurfaceHits& found = ObjectSurfaceQuery(world, place.x - shift, place.y + kDropHeight, place.z, car);
        if (found.count > 0) {
            hit = found.hit[0];
            break;
        }
    }
    // With no hit from either probe the car is still placed, and its ground is then taken as the
    // place's own height.
    if (hit.code < 0) {
        log_line("Nä nu ger jag upp! Ingen yta under bilen vid restart!\n");
    }
    // All four wheels start on the one face found.
    for (SurfaceHit& wheel : c.wheelHit) {
        wheel = hit;
    }
    if (c.crushTicks != 0) {
        c.crushed = 0;
        // Network-driven cars other than car 0 keep crushShown as it was.
        if (car == 0 || !car_network_driven(world, car)) {
            c.crushShown = 0;
        }
        // The mesh notice is optional; a failed switch back only logs.
        if (world.notices.set_car_mesh != nullptr && !world.notices.set_car_mesh(world.notices.context, world, car, false)) {
            log_line("Error while changing car mesh\n");
        }
        c.crushTicks = 0;
    }
    const double ground = hit.code >= 0 ? surface_height_at(hit, place.x, place.z) : place.y;
    c.x = place.x;
    c.y = place.y + kDropHeight;
    c.z = place.z;
    c.heading = place.heading;
    c.dx = c.vy = c.dz = 0;
    c.prevDx = c.prevVy = c.prevDz = 0;
    c.rearDx = c.rearDz = c.frontDx = c.frontDz = 0;
    c.roll = c.pitch = 0;
    c.targetRoll = c.targetPitch = 0;
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    c.rearX = c.x - ch * c.rearDist;
    c.rearZ = c.z - sh * c.rearDist;
    c.frontX = c.x + ch * c.frontDist;
    c.frontZ = c.z + sh * c.frontDist;
    c.ground = c.prevGround = ground;
    // Being airborne with the ground below lets the drop from 250 units end in a normal
    // touch-down.
    c.airborne = 1;
    c.steerInput = 0;
    c.lastThrottle = c.lastBrake = c.lastSteer = c.lastBoost = 0;
    c.gear = 1;
    world.drivers.records[static_cast<size_t>(car)].gear_change_counter = 0;
    c.needsRestart = 0;
    c.skidding = 0;
    c.speedKmh = 0;
    c.inWater = 0;
    c.landing = 0;
    c.rpm = 0;
    c.skid = 0;
    c.section = c.prevSection = place.section;
    c.shownRoll = c.shownPitch = 0;
    // Example: x = 2176 world units at 21.76 units to a metre gives px = 100 m.
    const double px = c.x * kMetresPerWorldUnit;
    const double pz = c.z * kMetresPerWorldUnit;
    b.px = px;
    b.pz = pz;
    b.psi = c.heading;
    b.vx = b.vz = b.u = b.v = b.omega = 0;
    b.delta = b.pitch = b.roll = 0;
    b.drive = 0;
    b.slideMode = 0;
}

}  // namespace zv
