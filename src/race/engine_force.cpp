// The drive force from the throttle and the torque curve of the car's gear, and the engine
// speed the voices and the display follow.
#include <algorithm>
#include <cmath>

#include "race/car_controls.h"
#include "race/car_math.h"
#include "race/car_tables.h"
#include "race/race_world.h"

namespace zv {
namespace {

// About five seconds (182 / 36 ≈ 5.06 s) between updates of the catch-up bonus.
constexpr double kCatchUpPeriod = 182;  // units of 1/36 s
constexpr double kReverseRollForce = -25000;

size_t model_of(const RaceWorld& world, int32_t car) {
    return static_cast<size_t>(std::clamp(world.drivers.records[static_cast<size_t>(car)].car_model, 0, kCarModelCount - 1));
}

// The speed index where the gear's curve reaches zero: the keys the set-up built it from.
int32_t gear_top_index(const RaceWorld& world, size_t model, int32_t gear) {
    const GearKeys& keys =
        world.drivers.records[model].driver_type == kDriverComputer ? kComputerTorqueKeys : kModelTorqueKeys[model];
    return keys[static_cast<size_t>(gear)].x2;
}

}  // namespace

void EngineForce(RaceWorld& world, int32_t car, int32_t throttle, bool analogue) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    const DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    const size_t model = model_of(world, car);
    const int32_t gear = std::clamp(c.gear, 0, kGears - 1);
    const size_t difficulty = static_cast<size_t>(std::clamp<int32_t>(world.setup.difficulty, 0, 3));
    // Speed index: km/h divided by the difficulty's scale. For u = 20 with a scale of 1, the index
    // is 72, clamped to the curve's length.
    int32_t index = std::clamp(trunc_i32(std::fabs(b.u) * 3.6 / kSpeedScale[difficulty]), 0, kTorqueSteps - 1);
    double t = throttle;
    if (driver.controls == 2 && analogue) {
        // Analogue dead zone: throttle below 50 is 0, and above it the value is stretched, so 50
        // gives 50 and 100 gives 150.
        t = t < 50 ? 0 : 2 * t - 50;
    }
    if (finish_delay_over(world, car)) {
        t = 0;
    }
    // A car slipping backwards under throttle reads its curve at index 0 and is marked skidding.
    if (slip_backwards(c.rearSlip) && c.speedKmh > 2 && t > 0) {
        c.skid = 10;
        index = 0;
    }
    const double curve = world.cars.models[model].torque[static_cast<size_t>(gear)][static_cast<size_t>(index)];
    // A car that cannot pull away gets a growing push.
    if (curve < 4) {
        c.stallTicks += 1;
        // The wait for each step grows: push 0 waits 15 ticks and push 1 waits 23. Once the curve
        // reaches 4, the push halves on each call.
        if (c.stallTicks >= c.stallPush * 8 + 15) {
            c.stallTicks = 0;
            c.stallPush += 1;
        }
    } else {
        c.stallPush /= 2;
    }
    if (driver.driver_type == kDriverLocal && world.setup.race_mode != kRaceTimeTrial) {
        if (world.race.raceUnits - c.catchUpClock >= kCatchUpPeriod) {
            c.catchUpClock = world.race.raceUnits;
            // The local player's bonus follows their place: a car in 4th gets 4.5 added to the
            // curve.
            c.catchUp = (c.position - 1) * 1.5;
        }
    } else {
        c.catchUp = 0;
    }
    double force = kReverseRollForce;
    // Moving forward (u > 0) in gear 0 gives the fixed backward force.
    if (b.u <= 0 || c.gear != 0) {
        // Sum x 10 x throttle. A sum of 20 at throttle 100 gives 20000.
        force = (c.stallPush + curve + c.extraTorque + c.catchUp) * 1000 * t * 0.01;
    }
    c.throttleHigh = t > 50 ? 1 : 0;
    if (race_running(world.race)) {
        // The drive eases a fifth of the way to the force on each call, and only while the race
        // runs.
        b.drive += (force - b.drive) * 0.2;
    }
    if (t == 0) {
        // With no throttle this overrides the easing, as a drag of 500 per unit of speed.
        b.drive = -b.u * 500;
    }
    if (b.sliding != 0 && c.airborne == 0) {
        c.skid = 30;
    }
    const int32_t top = gear_top_index(world, model, gear);
    // The index as a fraction of the gear's top. A top of 0 gives 0.
    const double ratio = top > 0 ? static_cast<double>(index) / top : 0;
    // Past 1.5 times the top, rpm keeps its last value.
    if (ratio <= 1.5) {
        const bool computer = driver.driver_type == kDriverComputer;
        const bool free_revving =
            computer ? c.airborne != 0 && t > 80 : c.airborne != 0 || !race_running(world.race);
        if (free_revving) {
            c.rpm += (std::fabs(t) - c.rpm) / 6;
        } else {
            // At the top index the rpm is 66.
            c.rpm = ratio * 66;
        }
    }
    if (c.skidding != 0 && c.speedKmh < 60) {
        c.rpm += (100 - c.rpm) / 6;
    }
    if (c.finished != 0 && driver.driver_type != kDriverComputer) {
        c.rpm -= c.rpm / 6;
    }
}

}  // namespace zv
