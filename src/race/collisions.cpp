/*
 * Resolves collisions on the x-z plane, both between two car bodies and between a car and wall
 * segments. BodyCorners places a body's corners in the world. edge_crossing collects the points
 * where the edges of two outlines cross. contact_of reduces those points to a mean contact point
 * and the angle of the contact line. pair_impulse and WallImpulse then change velocity and spin
 * along the line's normal and push the bodies apart. car_car_pass runs every pair of active cars,
 * crushes a car that is landed on, and reports hits as crash sounds and a notice. The car-car test
 * uses the world corners and the wall test uses the far corners, so BodyCorners must have run
 * first.
 */
#include "race/collisions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "race/car_incidents.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Every applied contact moves the bodies this far along the normal, however small the impulse.
constexpr double kPushApart = 0.25;  // metres a contact moves each body out
// Cars 200 or more apart on x or z, or 70 or more apart in height, are not tested.
constexpr double kPairBox = 200.0;   // world units
constexpr double kPairHeight = 70.0;
// Cars within 25 on both x and z have the one with the smaller vy crushed.
constexpr double kLandedOn = 25.0;
// A crash counts as hard when the mean of both impacts exceeds 15.
constexpr double kHardHit = 15.0;
constexpr int32_t kFullVolume = 65536;

int32_t sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t volume(double v) { return static_cast<int32_t>(std::min(v, 1.0 * kFullVolume)); }

// Where the contact point is on a body and how it moves with it.
struct Lever {
    double r, phi, vx, vz;
};
Lever lever(double x, double z, double vx, double vz, double omega, double cx, double cz) {
    Lever l;
    l.r = std::hypot(cx - x, cz - z);
    l.phi = l.r > 0 ? std::atan2(cz - z, cx - x) : 0.0;
    // Example: r = 2, omega = 1, phi = π/2 lowers vx by 2.
    l.vx = vx - l.r * omega * std::sin(l.phi);
    l.vz = vz + l.r * omega * std::cos(l.phi);
    return l;
}
Lever lever(const CarBody& b, double cx, double cz) { return lever(b.px, b.pz, b.vx, b.vz, b.omega, cx, cz); }

}  // namespace

// Rotates each corner by psi. Example: corner (2, 1) at psi = π/2 lands at (px - 1, pz + 2). The
// far corners are the same offsets stretched by look_ahead; at 1.0 the two sets match.
void BodyCorners(CarBody& b, double look_ahead) {
    const double c = std::cos(b.psi);
    const double s = std::sin(b.psi);
    for (size_t k = 0; k < 4; ++k) {
        const double ox = b.cornerX[k];
        const double oz = b.cornerZ[k];
        b.worldCornerX[k] = b.px + ox * c - oz * s;
        b.worldCornerZ[k] = b.pz + oz * c + ox * s;
        b.farCornerX[k] = b.px + (ox * c - oz * s) * look_ahead;
        b.farCornerZ[k] = b.pz + (oz * c + ox * s) * look_ahead;
    }
}

// Adds a point only when each segment's ends lie strictly on opposite sides of the other. Ends
// that only touch, and parallel segments, add nothing. Example: (0,0)-(2,0) against (1,-1)-(1,1)
// gives t = 0.5 and the point (1, 0).
void edge_crossing(ContactPoints& p, double p0x, double p0z, double p1x, double p1z, double q0x, double q0z, double q1x,
                   double q1z) {
    const double ex = p1x - p0x, ez = p1z - p0z;
    const double fx = q1x - q0x, fz = q1z - q0z;
    const double denom = ex * fz - ez * fx;
    if (denom == 0) {
        return;  // parallel
    }
    const int32_t q0 = sign_of(ex * (q0z - p0z) - ez * (q0x - p0x));
    const int32_t q1 = sign_of(ex * (q1z - p0z) - ez * (q1x - p0x));
    const int32_t p0 = sign_of(fx * (p0z - q0z) - fz * (p0x - q0x));
    const int32_t p1 = sign_of(fx * (p1z - q0z) - fz * (p1x - q0x));
    if (q0 * q1 >= 0 || p0 * p1 >= 0) {
        return;
    }
    // Once the array is full, the overflow flag is set, and both callers then drop the whole
    // contact.
    if (p.count >= kMaxContactPoints) {
        p.overflow = true;
        return;
    }
    const double t = ((q0x - p0x) * fz - (q0z - p0z) * fx) / denom;
    p.x[static_cast<size_t>(p.count)] = p0x + t * ex;
    p.z[static_cast<size_t>(p.count)] = p0z + t * ez;
    ++p.count;
}

// Divides by count, so it needs at least one point; both callers check this. The angle is the
// direction between the two points farthest apart, and it stays 0 with a single point.
void contact_of(const ContactPoints& p, double& cx, double& cz, double& angle) {
    cx = 0;
    cz = 0;
    for (int32_t i = 0; i < p.count; ++i) {
        cx += p.x[static_cast<size_t>(i)];
        cz += p.z[static_cast<size_t>(i)];
    }
    cx /= p.count;
    cz /= p.count;
    double best = 0;
    angle = 0;
    for (int32_t i = 0; i < p.count; ++i) {
        for (int32_t j = i + 1; j < p.count; ++j) {
            const double dx = p.x[static_cast<size_t>(j)] - p.x[static_cast<size_t>(i)];
            const double dz = p.z[static_cast<size_t>(j)] - p.z[static_cast<size_t>(i)];
            const double d = dx * dx + dz * dz;
            if (d > best) {
                best = d;
                angle = std::atan2(dz, dx);
            }
        }
    }
}

int32_t pair_impulse(ImpulseBody& a, ImpulseBody& b, double cx, double cz, double angle, double factor, double push) {
    const Lever la = lever(a.x, a.z, a.vx, a.vz, a.omega, cx, cz);
    const Lever lb = lever(b.x, b.z, b.vx, b.vz, b.omega, cx, cz);
    const double st = std::sin(angle);
    const double ct = std::cos(angle);
    // Acts only when the relative speed along the normal has the same sign as the side of a's
    // centre the contact point lies on. Otherwise it returns 0 and leaves both bodies and their
    // impacts as they were.
    const int32_t side = sign_of(ct * (cz - a.z) - st * (cx - a.x));
    if (sign_of((la.vx - lb.vx) * -st + (la.vz - lb.vz) * ct) != side) {
        return 0;
    }
    const double vn = (lb.vx * st - lb.vz * ct) - (la.vx * st - la.vz * ct);
    a.impact = std::fabs(vn);
    b.impact = std::fabs(vn);
    const double ka = 2.0 * a.mass * std::cos(angle - la.phi) / a.inertia * la.r;
    const double kb = 2.0 * b.mass * std::cos(angle - lb.phi) / b.inertia * lb.r;
    const double total = a.mass + b.mass;
    // Each body takes its share of the impulse weighted by the other's mass. The spin term ka
    // reduces the linear share through the denominator.
    const double ja =
        b.mass / total * vn * -factor / ((std::sin(la.phi) * st + std::cos(la.phi) * ct) * la.r * ka + 1.0);
    a.omega += ja * ka;
    a.vx += ja * -st;
    a.vz += ja * ct;
    a.x += sign_of(ja) * push * -st;
    a.z += sign_of(ja) * push * ct;
    const double jb =
        a.mass / total * vn * -factor / ((std::cos(lb.phi) * ct + st * std::sin(lb.phi)) * kb * lb.r + 1.0);
    b.omega -= jb * kb;
    b.vx -= jb * -st;
    b.vz -= jb * ct;
    b.x += sign_of(jb) * push * st;
    b.z += sign_of(jb) * push * -ct;
    return 1;
}

int32_t PairImpulse(CarBody& a, CarBody& b, double cx, double cz, double angle) {
    ImpulseBody ia{a.px, a.pz, a.vx, a.vz, a.omega, a.mass, a.inertia, a.impact};
    ImpulseBody ib{b.px, b.pz, b.vx, b.vz, b.omega, b.mass, b.inertia, b.impact};
    const int32_t applied =
        pair_impulse(ia, ib, cx, cz, angle, 1.0 + a.restitution * b.restitution, kPushApart);
    // All fields are written back even when nothing was applied; they are then unchanged.
    for (auto [body, moved] : {std::pair<CarBody*, const ImpulseBody*>{&a, &ia}, {&b, &ib}}) {
        body->px = moved->x;
        body->pz = moved->z;
        body->vx = moved->vx;
        body->vz = moved->vz;
        body->omega = moved->omega;
        body->impact = moved->impact;
    }
    return applied;
}

int32_t CarCarContact(CarBody& a, CarBody& b) {
    // Cleared first, so a pair that misses reports zero impact and contact.
    a.impact = b.impact = 0;
    a.contactX = a.contactZ = b.contactX = b.contactZ = 0;
    const double dx = a.px - b.px;
    const double dz = a.pz - b.pz;
    const double reach = a.radius + b.radius;
    // Bounding-circle test before the 16 edge pairs.
    if (dx * dx + dz * dz > reach * reach) {
        return 0;
    }
    ContactPoints points;
    for (size_t i = 0; i < 4; ++i) {
        const size_t i2 = (i + 1) % 4;
        for (size_t j = 0; j < 4; ++j) {
            const size_t j2 = (j + 1) % 4;
            edge_crossing(points, a.worldCornerX[i], a.worldCornerZ[i], a.worldCornerX[i2], a.worldCornerZ[i2],
                          b.worldCornerX[j], b.worldCornerZ[j], b.worldCornerX[j2], b.worldCornerZ[j2]);
        }
    }
    if (points.overflow || points.count == 0) {
        return 0;
    }
    double cx = 0, cz = 0, angle = 0;
    contact_of(points, cx, cz, angle);
    a.contactX = b.contactX = cx;
    a.contactZ = b.contactZ = cz;
    const int32_t applied = PairImpulse(a, b, cx, cz, angle);
    // Recomputed at reach 1.0, so the far corners equal the world corners after a car-car hit.
    BodyCorners(a, 1.0);
    BodyCorners(b, 1.0);
    return applied;
}

int32_t WallImpulse(CarBody& body, double cx, double cz, double angle) {
    const Lever l = lever(body, cx, cz);
    const double st = std::sin(angle);
    const double ct = std::cos(angle);
    const int32_t side = sign_of(ct * (cz - body.pz) - st * (cx - body.px));
    if (sign_of(l.vz * ct - l.vx * st) != side) {
        return 0;
    }
    const double vn = l.vx * st - l.vz * ct;
    body.impact = std::fabs(vn);
    // Spin gain is clamped to ±0.1, and the bounce factor 1 + 0.3 × restitution is softer than the
    // car-pair factor.
    const double k = std::clamp(body.mass * std::cos(angle - l.phi) / body.inertia * l.r, -0.1, 0.1);
    const double j =
        (1.0 + 0.3 * body.restitution) * vn / ((std::sin(l.phi) * st + std::cos(l.phi) * ct) * k * l.r + 1.0);
    body.omega += k * j;
    body.vx += j * -st;
    body.vz += j * ct;
    body.px += sign_of(j) * kPushApart * -st;
    body.pz += sign_of(j) * kPushApart * ct;
    return 1;
}

int32_t CarWallContact(CarBody& body, const WallSegment* segments, int32_t count) {
    ContactPoints points;
    // Segments are converted from wall units with kWallMetresPerUnit and tested against the far
    // corners; the loop stops early on overflow.
    for (int32_t s = 0; s < count && !points.overflow; ++s) {
        const WallSegment& w = segments[s];
        const double x1 = w.x1 * kWallMetresPerUnit, z1 = w.z1 * kWallMetresPerUnit;
        const double x2 = w.x2 * kWallMetresPerUnit, z2 = w.z2 * kWallMetresPerUnit;
        for (size_t i = 0; i < 4; ++i) {
            const size_t i2 = (i + 1) % 4;
            edge_crossing(points, x1, z1, x2, z2, body.farCornerX[i], body.farCornerZ[i], body.farCornerX[i2],
                          body.farCornerZ[i2]);
        }
    }
    // A single crossing point is not treated as a wall contact.
    if (points.overflow || points.count < 2) {
        return 0;
    }
    double cx = 0, cz = 0, angle = 0;
    contact_of(points, cx, cz, angle);
    body.contactX = cx;
    body.contactZ = cz;
    const int32_t applied = WallImpulse(body, cx, cz, angle);
    BodyCorners(body, 1.0);
    return applied;
}

void car_car_pass(RaceWorld& world) {
    RaceCars& cars = world.cars;
    const RaceNotices& notices = world.notices;
    for (int32_t i = 0; i < cars.count; ++i) {
        // Each unordered pair is visited once. A car crushed in an earlier pair is skipped
        // afterwards.
        for (int32_t j = i + 1; j < cars.count; ++j) {
            CarState& si = cars.state[static_cast<size_t>(i)];
            CarState& sj = cars.state[static_cast<size_t>(j)];
            if (!car_active(world, i) || !car_active(world, j) || si.crushTicks != 0 || sj.crushTicks != 0) {
                continue;
            }
            const double dx = std::fabs(si.x - sj.x);
            const double dz = std::fabs(si.z - sj.z);
            if (dx >= kPairBox || dz >= kPairBox || std::fabs(si.y - sj.y) >= kPairHeight) {
                continue;
            }
            if (dx < kLandedOn && dz < kLandedOn) {
                crush_car(world, si.vy < sj.vy ? i : j);
            }
            CarBody& bi = cars.body[static_cast<size_t>(i)];
            CarBody& bj = cars.body[static_cast<size_t>(j)];
            if (CarCarContact(bi, bj) == 0) {
                continue;
            }
            const double sum = bi.impact + bj.impact;
            // Both sounds are played on car i. Example: impacts 10 and 30 sum to 40 with a mean of
            // 20, so a hard hit adds a crash of volume 600 and the notice, then the crash of
            // volume 16000 follows.
            if (sum / 2 > kHardHit) {
                car_sound(world, i, CarSound::Crash, volume(std::fabs(sum) * 0.5 * 30));
                if (notices.hard_hit != nullptr) {
                    notices.hard_hit(notices.context, i, j, bi.contactX, bi.contactZ);
                }
            }
            car_sound(world, i, CarSound::Crash, volume(std::fabs(sum) * 400));
        }
    }
}

}  // namespace zv
