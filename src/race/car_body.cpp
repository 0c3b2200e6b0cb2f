/*
 * Advances a car's planar rigid body by one tick of kDt. The caller sets drive, delta (steering
 * angle) and slideMode first. u, v, sliding, maxDrive and maxSide are outputs of the step. On the
 * ground the tilt sets the grip limits, and omega eases towards a target from either a rolling or
 * a sliding model. Velocity then gets drive, slope and grip in rolling mode, or slope and friction
 * in sliding mode. In the air nothing changes the velocity. Both cases end by moving px/pz, slowed
 * by the slope.
 */
#include "race/car_body.h"

#include <algorithm>
#include <cmath>

#include "race/car_math.h"

namespace zv {
namespace {

constexpr double kGravity = 9.81;
constexpr double kDt = 1.0 / kTickRate;
// The quarter turn the body turns its sideways axis by; not exactly pi/2, and kept so.
constexpr double kQuarterTurn = 1.570798;

// Moves `value` towards `target` by at most `limit`.
double approach(double value, double target, double limit) {
    const double change = target - value;
    if (change > limit) {
        return value + limit;
    }
    if (change < -limit) {
        return value - limit;
    }
    return target;
}

}  // namespace

void BodyStep(CarBody& b, int32_t airborne, double slopeFactor) {
    if (airborne == 0) {
        // Weight on the wheels falls off with roll and pitch. The drive and side limits are that
        // weight times the friction coefficients.
        const double tilt = std::cos(b.roll) * std::cos(b.pitch) * kGravity * b.mass;
        b.maxDrive = tilt * b.muDrive;
        b.maxSide = tilt * b.muSide;
        b.u = b.vx * std::cos(b.psi) + b.vz * std::sin(b.psi);
        const double beta = b.vx == 0 && b.vz == 0 ? 0.0 : std::atan2(b.vz, b.vx);
        const double s = std::sqrt(b.vx * b.vx + b.vz * b.vz);
        double target = 0;
        double limit = 0;
        if (b.slideMode == 0) {
            // Rolling turns at the rate tan(delta) / wheelbase × forward speed. Sliding instead
            // turns the body towards its direction of travel, and eases more gently (/36).
            target = std::tan(b.delta) / (b.frontLen + b.rearLen) * b.u;
            limit = b.maxDrive / b.inertia / 24;
        } else {
            target = std::sin(b.psi - beta) * s * 0.2;
            limit = b.maxDrive / b.inertia / 36;
        }
        b.omega = approach(b.omega, target, limit);
        b.psi += b.omega * kDt;
        b.sliding = 0;
        const double side_x = std::cos(b.psi + kQuarterTurn), side_z = std::sin(b.psi + kQuarterTurn);
        if (b.slideMode == 0) {
            double force = b.drive;
            // Drive above the grip limit is clipped to it and marks the car as sliding.
            if (b.maxDrive <= force) {
                force = b.maxDrive;
                b.sliding = 1;
            }
            const double a = force / b.mass + std::sin(b.pitch) * slopeFactor * kGravity;
            const double lean = std::sin(b.roll) * slopeFactor * kGravity;
            b.vx += (lean * side_x + std::cos(b.psi) * a) * kDt;
            b.vz += (lean * side_z + std::sin(b.psi) * a) * kDt;
            b.v = b.vx * side_x + b.vz * side_z;
            // Side grip removes at most maxSide / mass × kDt of sideways speed per tick. For
            // example, a limit of 0.5 against v = 2 leaves 1.5.
            const double grip = std::min(std::fabs(b.v), b.maxSide / b.mass * kDt);
            const double c = b.v < 0 ? -grip : grip;
            b.vx -= c * side_x;
            b.vz -= c * side_z;
        } else {
            const double lean = std::sin(b.roll) * kGravity, slope = std::sin(b.pitch) * kGravity;
            b.vx += (side_x * lean + slope * std::cos(b.psi)) * slopeFactor * kDt;
            b.vz += (side_z * lean + slope * std::sin(b.psi)) * slopeFactor * kDt;
            // Friction acts against the whole velocity and is capped at the speed, so it can stop
            // the car but never reverse it.
            const double friction = std::min(s, b.maxSide / b.mass * kDt);
            b.vx -= friction * std::cos(beta);
            b.vz -= friction * std::sin(beta);
        }
    } else {
        // In the air there is no grip. u and v are only measured, and the yaw keeps turning at the
        // last omega.
        b.v = b.vx * std::cos(b.psi + kQuarterTurn) + b.vz * std::sin(b.psi + kQuarterTurn);
        b.maxDrive = b.maxSide = 0;
        b.sliding = 1;
        b.u = b.vx * std::cos(b.psi) + b.vz * std::sin(b.psi);
        b.psi += b.omega * kDt;
    }
    const double tp = std::tan(b.pitch), tr = std::tan(b.roll);
    // Each axis's motion is scaled by the cosine of the slope along it, so on a slope the car
    // covers less ground.
    b.px += std::cos(std::atan(tp * std::cos(b.psi) + tr * std::sin(b.psi))) * b.vx * kDt;
    b.pz += std::cos(std::atan(tp * std::sin(b.psi) + tr * std::cos(b.psi))) * b.vz * kDt;
}


}  // namespace zv
