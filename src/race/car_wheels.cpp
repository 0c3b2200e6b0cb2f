// The wheel step: four probes into the surface grid give the car its ground, grip, slope,
// section and lap progress, and the incidents the ground and the trigger objects cause.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "race/car_incidents.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/car_tables.h"
#include "race/effects.h"
#include "race/race_rules.h"
#include "race/race_world.h"

namespace zv {
namespace {

// When every wheel is on a code of 41 or more for 6 ground ticks in a row, a local car is
// destroyed.
constexpr int32_t kOffTrackCode = 41;
constexpr int32_t kOffTrackTicks = 6;
// The surface query starts 50 units above the car, so ground slightly above it is still found.
constexpr double kProbeRaise = 50;
constexpr double kMaxTilt = 0.95;
constexpr double kTiltStep = 0.1;
// 80 ticks × 0.078 = 6.24 rad, close to one full turn, before the flip ends.
constexpr double kFlipRate = 0.078;
constexpr int32_t kFlipTicks = 80;
// On this track the wheels ignore steps of the ground in a few sections.
constexpr int32_t kSteppedTrack = 6;
// On track 6, in sections 194-200 by magnitude, a wheel height that differs from the last ground
// by more than 5 is replaced by the last ground.
constexpr int32_t kSteppedFirst = 194, kSteppedLast = 200;

// Moves at most `limit` per call. Example: value 0, target 0.35, limit 0.1 gives 0.1.
double approach(double value, double target, double limit) {
    return value + std::clamp(target - value, -limit, limit);
}

struct WheelProbe {
    // Holds one height per wheel, and whether that wheel counts toward the plain ground mean.
    std::array<double, 4> height{};
    std::array<bool, 4> counted{};
};

// Probes wheel w at `scale` times its offset; a wheel that finds nothing keeps its previous hit
// and geometry. Returns the ground height (upward) under the wheel.
double probe_wheel(RaceWorld& world, CarState& c, size_t w, double scale, double prev_ground, bool* found) {
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    const double ox = c.wheelOffsetX[w], oz = c.wheelOffsetZ[w];
    // Rotates the wheel's body offset by the heading and scales it by `scale`, which is lookAhead
    // or half of it.
    const double px = c.x + (ox * ch - oz * sh) * scale;
    const double pz = c.z + (oz * ch + ox * sh) * scale;
    const SurfaceHit& hit = QuerySurface(world.track.surface, trunc_i32(px), trunc_i32(c.y + kProbeRaise), trunc_i32(pz));
    c.wheelCode[w] = hit.code;
    *found = hit.code >= 0;
    if (*found) {
        // A miss keeps the old hit, so the height below still comes from the last surface found
        // under this wheel.
        c.wheelHit[w] = hit;
    }
    double h = surface_height_at(c.wheelHit[w], px, pz);
    const int32_t section = std::abs(c.section);
    if (world.setup.track == kSteppedTrack && section >= kSteppedFirst && section <= kSteppedLast &&
        std::fabs(h - prev_ground) > 5) {
        h = prev_ground;
    }
    return h;
}

// The water and wall rules of one wheel's code; false when the wheel stands against a wall that
// keeps it out of the ground mean.
bool wheel_codes(CarState& c, int32_t code, double height) {
    // True when the ground lies above a point 20 units below the car.
    const bool reaches = height + 20 > c.y;
    // Any water code sets inWater, but a dry code clears it only when the wheel reaches that
    // ground.
    if (code >= 10 && code <= 19) {
        c.inWater = 1;
    } else if (code >= 0 && code <= 9 && reaches) {
        c.inWater = 0;
    }
    // Return value by code. Codes 80, 90 and 91 always touch a wall and still count. Codes 81, 92
    // and 93 touch only when reached, and then only 93 still counts. The 110-141 group touches
    // when dry and counts. Code 111 touches and stops counting only when reached and dry.
    switch (code) {
        case 80:
        case 90:
        case 91:
            c.wallContact = 1;
            return true;
        case 81:
        case 92:
        case 93:
            if (reaches) {
                c.wallContact = 1;
                return code == 93;
            }
            return true;
        case 110:
        case 120:
        case 121:
        case 130:
        case 131:
        case 140:
        case 141:
            if (c.inWater == 0) {
                c.wallContact = 1;
            }
            return true;
        case 111:
            if (reaches && c.inWater == 0) {
                c.wallContact = 1;
                return false;
            }
            return true;
        default:
            return true;
    }
}

void car_step(RaceWorld& world, int32_t car, bool network, int32_t event) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& body = world.cars.body[static_cast<size_t>(car)];
    const DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    // Captured before any update; both the stepped-track rule and the wheel rejection measure
    // against it.
    const double prev_ground = c.ground;
    c.prevWheelCode = c.wheelCode;
    // Cleared so that a wheel the probe misses reads as -1.
    c.wheelCode.fill(-1);
    CarIncidents incidents;
    WheelProbe p;
    for (size_t w = 0; w < 4; ++w) {
        bool found = false;
        p.height[w] = probe_wheel(world, c, w, c.lookAhead, prev_ground, &found);
        // Triggers are tested once per tick, and only for local cars; a network car's incidents
        // come from its event further down.
        if (w == 0 && !network) {
            // A lightning bolt over the car flips it, as a trigger object of kind 301 would.
            int32_t action = lightning_strikes(c.x, c.y, c.z) ? kTriggerFlip : kTriggerNone;
            if (action == kTriggerNone && world.notices.trigger_action != nullptr) {
                action = world.notices.trigger_action(world.notices.context, world, car);
            }
            incidents = incidents_of_trigger(action);
        }
        // Runs for every wheel, including a wheel that missed and still carries its last hit's
        // section.
        LapCheck(world, car, c.wheelHit[w].section);
        p.counted[w] = wheel_codes(c, c.wheelCode[w], p.height[w]);
    }

    // The section follows wheel 0 while the car is settled on one piece.
    const SurfaceHit& h0 = c.wheelHit[0];
    // The section is held while the car is airborne or landing, when wheel 0 missed or stands on a
    // code above 99, when wheels 0 and 1 disagree, or while a restart is pending.
    const bool keep = c.airborne != 0 || c.landing > 0 || c.wheelCode[0] < 0 ||
                      h0.section != c.wheelHit[1].section || c.wheelCode[0] > 99 || c.needsRestart != 0;
    const int32_t next = keep ? c.section : h0.section;
    if (next != kNoSection) {
        if (next != c.section) {
            c.prevSection = c.section;
            c.ticksInSection = 0;
        } else {
            // Capped at 29 ticks.
            c.ticksInSection = std::min(c.ticksInSection + 1, 29);
        }
        c.section = next;
        c.sectionTag = h0.sectionTag;
    }
    lap_quarter_step(world, car);

    bool none = true, off = true, outer = false;
    for (int32_t code : c.wheelCode) {
        none = none && code < 0;
        // All four misses makes `none` true, but `off` false, since -1 is below 41.
        off = off && code >= kOffTrackCode;
        outer = outer || code > 19;
    }
    if (!network) {
        if (none) {
            incidents.destroy = true;
        }
        if (off && c.airborne == 0) {
            c.offTrackTicks += 1;
            if (c.offTrackTicks >= kOffTrackTicks) {
                incidents.destroy = true;
            }
        } else {
            c.offTrackTicks = 0;
        }
    }

    // Off the plain road the wheels are probed again closer in.
    c.halfProbe = outer ? 1 : 0;
    if (outer) {
        for (size_t w = 0; w < 4; ++w) {
            bool found = false;
            p.height[w] = probe_wheel(world, c, w, c.lookAhead * 0.5, prev_ground, &found);
            const int32_t code = c.wheelCode[w];
            if (code >= 10 && code <= 19) {
                c.inWater = 1;
            } else if (code >= 0 && code < 10) {
                c.inWater = 0;
            }
            p.counted[w] = true;
        }
    }

    // The ground: the mean of the counted wheels; a wheel far off the last ground (or on a wall)
    // is taken at the last ground moved by the car's fall.
    double sum = 0;
    int32_t counted = 0, rejected = 0;
    std::array<bool, 4> reject{};
    // The tolerance grows with speed. Example: at 100 km/h a wheel more than 150 from the last
    // ground is rejected.
    const int32_t tolerance = trunc_i32(c.speedKmh * 0.5 + 100);
    for (size_t w = 0; w < 4; ++w) {
        if (p.counted[w]) {
            sum += p.height[w];
            counted += 1;
        }
        reject[w] = std::abs(trunc_i32(p.height[w] - prev_ground)) > tolerance || c.wheelCode[w] >= 80;
        rejected += reject[w] ? 1 : 0;
    }
    double mean = 0;
    // If one to three wheels are rejected, all four are averaged with each rejected wheel set to
    // last ground - vy. Example: heights 100, 100, 100, 300 with last ground 100 and vy -2 gives
    // (300 + 102) / 4 = 100.5.
    if (rejected >= 1 && rejected <= 3) {
        sum = 0;
        for (size_t w = 0; w < 4; ++w) {
            if (reject[w]) {
                p.height[w] = prev_ground - c.vy;
            }
            sum += p.height[w];
        }
        mean = sum / 4;
    } else if (counted > 0) {
        mean = sum / counted;
    } else {
        // With no wheel counted, the ground falls back to the negated y of the first vertex of
        // wheel 0's hit.
        mean = -static_cast<double>(h0.vertex[0][1]);
    }

    // Grip of the road under all four wheels.
    bool road = true;
    double grip = 0;
    for (int32_t code : c.wheelCode) {
        // Grip and friction change only when all four codes are 0-29; otherwise the previous
        // muDrive and muSide stay.
        road = road && code >= 0 && code < 30;
        grip += road ? kSurfaceGrip[static_cast<size_t>(code % 10)] : 0;
    }
    if (road) {
        // Example: codes 0, 1, 9 and 2 give (4.5 + 4.0 + 0.01 + 4.5) / 4 ≈ 3.25.
        c.grip = grip / 4;
        const size_t model = static_cast<size_t>(std::clamp(driver.car_model, 0, kCarModelCount - 1));
        const size_t difficulty = static_cast<size_t>(std::clamp<int32_t>(world.setup.difficulty, 0, 3));
        if (driver.driver_type == kDriverComputer) {
            const size_t row = std::min<size_t>(difficulty, 2);
            const size_t column = static_cast<size_t>(kComputerModelColumn[model]);
            body.muDrive = c.grip * kComputerDriveGripFactor;
            // Computer cars use difficulty row 0-2 (3 shares row 2), the model's computer column,
            // and an extra 1.3.
            body.muSide = c.grip * kComputerSideGripFactor[row][column] * 1.3;
        } else {
            body.muDrive = c.grip * kDriveGripFactor[model];
            // Example: grip 4.5 for model 0 at difficulty 2 gives muDrive 5.85 and muSide 7.605.
            body.muSide = body.muDrive * kHumanSideGripFactor[difficulty];
        }
    }

    if (c.airborne == 0) {
        const double scale = c.halfProbe + 1;
        // After a half-reach probe the wheel spread is halved, so the divisor is halved to match.
        const double length = std::fabs((c.wheelOffsetX[0] - c.wheelOffsetX[3]) * c.lookAhead) / scale;
        const double width = std::fabs(c.wheelOffsetZ[0] - c.wheelOffsetZ[1]) / scale;
        const auto& h = p.height;
        // Pitch compares front wheels 0 and 1 with rear wheels 2 and 3. Example: a front 10 higher
        // over length 100 gives asin(0.1) ≈ 0.1 rad.
        const double pitch =
            length > 0 ? std::asin(std::clamp(((h[0] + h[1]) / 2 - (h[2] + h[3]) / 2) / length, -kMaxTilt, kMaxTilt)) : 0;
        // Roll compares wheels 0 and 3 with wheels 1 and 2, damped by 0.6 inside the asin.
        const double roll =
            width > 0 ? std::asin(0.6 * std::clamp(((h[0] + h[3]) / 2 - (h[1] + h[2]) / 2) / width, -kMaxTilt, kMaxTilt))
                      : 0;
        // The targets move at most 0.1 rad per tick toward the measured tilt.
        c.targetPitch = approach(c.targetPitch, pitch, kTiltStep);
        c.targetRoll = approach(c.targetRoll, roll, kTiltStep);
    }

    c.prevGround = c.ground;
    c.ground = mean;
    // When the probe reach changes, prevGround is reset so the jump between reaches is not read as
    // a change of the ground.
    if (c.halfProbe != c.prevHalfProbe) {
        c.prevGround = mean;
    }
    c.prevHalfProbe = c.halfProbe;

    if (c.flipTicks > 0) {
        c.flipTicks += 1;
        c.pitch = wrap_angle(c.flipTicks * kFlipRate);
        if (c.flipTicks >= kFlipTicks) {
            // Converts roll to tenths of a degree: roll × 1800 / π.
            c.shownRoll = c.roll * 1800 / kPi;
            c.shownPitch = 0;
            c.pitch = 0;
            c.flipTicks = 0;
        }
    } else if (c.airborne == 0) {
        c.pitch = c.targetPitch;
        c.roll = c.targetRoll;
    } else if (c.pitch < kPi / 4) {
        // In the air the nose rises by airPitchRate per tick, up to π/4.
        c.pitch = std::min(c.pitch + c.airPitchRate, kPi / 4);
    }

    if (network) {
        // Incidents for a network car come only from its event, replacing anything gathered above.
        incidents = incidents_of_event(event);
    }
    apply_incidents(world, car, incidents);
    crush_timer(world, car);
    // Decremented once per call, whichever car is stepped.
    if (world.race.bumpCooldown > 0) {
        world.race.bumpCooldown -= 1;
    }
}

}  // namespace

void CarStepLocal(RaceWorld& world, int32_t car) { car_step(world, car, false, 0); }

void CarStepNetwork(RaceWorld& world, int32_t car, int32_t event) { car_step(world, car, true, event); }

}  // namespace zv
