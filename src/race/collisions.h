#pragma once

// Contacts in the ground plane: car against car and car against wall, each an impulse between a
// car's rectangle and another rectangle or a list of wall segments. Bodies are in metres.
#include <array>
#include <cstdint>

#include "race/car_records.h"

namespace zv {

struct RaceWorld;

inline constexpr double kWallMetresPerUnit = 0.04596;
inline constexpr int32_t kMaxContactPoints = 8;

// World positions of a body's corners, plain and with the offsets scaled by `look_ahead`.
void BodyCorners(CarBody& body, double look_ahead);

// A point where two edges cross, collected into a small buffer; a ninth point means the shapes
// overlap too much to name one contact and there is none.
struct ContactPoints {
    std::array<double, kMaxContactPoints> x{}, z{};
    int32_t count = 0;
    bool overflow = false;
};
// Adds the crossing of segment p0-p1 with q0-q1: only a strict crossing of non-parallel edges
// counts, so edges that merely touch give nothing.
void edge_crossing(ContactPoints& points, double p0x, double p0z, double p1x, double p1z, double q0x, double q0z,
                   double q1x, double q1z);
// The mean of the points and the direction between the two farthest apart (0 when they coincide).
void contact_of(const ContactPoints& points, double& cx, double& cz, double& angle);

// A body in the ground plane as an impulse sees it, in the caller's units.
struct ImpulseBody {
    double x = 0, z = 0, vx = 0, vz = 0, omega = 0;
    double mass = 0, inertia = 0;
    double impact = 0;  // the normal speed of the contact, when the impulse was applied
};
// The impulse between two bodies touching at (cx, cz) along `angle`, when they approach: `factor`
// is 1 + their restitution product, `push` how far each moves out along the normal. 1 when applied.
int32_t pair_impulse(ImpulseBody& a, ImpulseBody& b, double cx, double cz, double angle, double factor, double push);

int32_t PairImpulse(CarBody& a, CarBody& b, double cx, double cz, double angle);
int32_t CarCarContact(CarBody& a, CarBody& b);
int32_t WallImpulse(CarBody& body, double cx, double cz, double angle);

// A wall edge in world units.
struct WallSegment {
    double x1 = 0, z1 = 0, x2 = 0, z2 = 0;
};
int32_t CarWallContact(CarBody& body, const WallSegment* segments, int32_t count);

// Car against car for every pair, after all cars moved: crushing a car landed on, the impulses,
// the crash sounds and the hard-hit sparks.
void car_car_pass(RaceWorld& world);

}  // namespace zv
