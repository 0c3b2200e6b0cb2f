/*
 * Turns one tick of driver inputs into the body's drive, steering angle and slide mode, and into
 * the car's gear and boost. ApplyControls stores or recalls the inputs and runs the pieces in
 * order: EngineForce, BoostStep, truck exhaust, voices, gearbox and brake, Steering, then the
 * boost button. A boost started by the button therefore first pushes on the next call. The finish
 * delay forces full braking for finished cars not on autopilot.
 */
#include "race/car_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "race/boost_effects.h"
#include "race/car_incidents.h"
#include "race/car_math.h"
#include "race/car_tables.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kBoostVolume = 40960;
constexpr int32_t kRefusedVolume = 20480;
constexpr int32_t kSuperBoostVolume = 65536;
constexpr int32_t kGearVolume = 53248;
constexpr int32_t kRefusalTicks = 30;
constexpr double kRollingSpeed = 2;  // m/s

bool is_computer(const RaceWorld& world, int32_t car) {
    return world.drivers.records[static_cast<size_t>(car)].driver_type == kDriverComputer;
}

void boost_button(RaceWorld& world, int32_t car, int32_t button) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    if (button == 1) {
        // A boost starts only at full charge, when idle, while the race runs and before the
        // finish.
        if (c.boostCharge >= 100 && c.boostMode == 0 && race_running(world.race) && c.finished == 0) {
            c.boostMode = 1;
            c.boostVoice = car_sound(world, car, CarSound::Boost, kBoostVolume);
        } else if (c.boostMode == 0 && c.boostDenyTicks < 1 && c.boostCharge > 20 && !is_computer(world, car)) {
            car_sound(world, car, CarSound::BoostRefused, kRefusedVolume);
            c.boostDenyTicks = kRefusalTicks;
        }
        // The countdown runs on every call with button 1, including the one that just set it.
        c.boostDenyTicks -= 1;
    } else if (button == 2) {
        // The super boost is set without any charge check.
        c.boostMode = 2;
        car_sound(world, car, CarSound::SuperBoost, kSuperBoostVolume);
    }
}

}  // namespace

bool finish_delay_over(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    // The last place stops at once. Each place ahead waits 0.4 more units. For example, with 8
    // cars the winner brakes 2.8 units after its race time.
    return c.finished != 0 && c.autopilot == 0 &&
           world.race.raceClock > c.raceTime + (world.cars.count - c.finalPosition) * 0.4;
}

void ApplyControls(RaceWorld& world, int32_t car, int32_t throttle, int32_t brake, int32_t steer, int32_t boostButton) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const CarBody& b = world.cars.body[static_cast<size_t>(car)];
    const DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    if (throttle == kRecallInputs) {
        throttle = c.lastThrottle;
        brake = c.lastBrake;
        steer = c.lastSteer;
        boostButton = c.lastBoost;
    } else {
        c.lastThrottle = throttle;
        c.lastBrake = brake;
        c.lastSteer = steer;
        c.lastBoost = boostButton;
    }
    c.steerInput = steer;

    // Gear 0 is reverse. Its engine value is minus the brake with the automatic gearbox, else
    // minus the throttle. Only forward gears allow the analogue remap.
    const bool reverse = c.gear == 0;
    const int32_t engine = reverse ? (driver.autoGearbox != 0 ? -brake : -throttle) : throttle;
    EngineForce(world, car, engine, !reverse);

    BoostStep(world, car);
    // Every third race unit under high throttle each side may puff. The chance shrinks as speed in
    // km/h (u × 3.6) nears 160.
    if (driver.car_model == kTruckModel && trunc_i32(std::fmod(world.race.raceUnits, 3.0)) == 0 &&
        c.throttleHigh != 0) {
        for (int32_t side : {1, -1}) {
            if (b.u * 3.6 < 160 * zv_rand_fraction()) {
                truck_puff(world, car, side);
            }
        }
    }
    if (world.notices.update_voices != nullptr) {
        world.notices.update_voices(world.notices.context, world, car);
    }

    if (driver.autoGearbox != 0) {
        // The brake mode is cleared first. Braking then applies only while moving forwards above 2
        // m/s. Slower or rolling back, a brake above 5 selects reverse.
        BrakeMode(world, car, 0);
        const bool forwards = !slip_backwards(c.rearSlip);
        if (forwards && std::fabs(b.u) > kRollingSpeed) {
            BrakeMode(world, car, brake);
        } else if (brake > 5) {
            if (c.gear != 0 && !is_computer(world, car)) {
                car_sound(world, car, CarSound::GearChange, kGearVolume);
            }
            c.gear = 0;
        }
        // Throttle above 50 returns reverse to gear 1, even in the same call that selected it.
        if (throttle > 50 && c.gear == 0) {
            c.gear = 1;
            if (!is_computer(world, car)) {
                car_sound(world, car, CarSound::GearChange, kGearVolume);
            }
        }
    } else {
        BrakeMode(world, car, brake);
    }

    Steering(world, car, steer);
    boost_button(world, car, boostButton);
}

void BrakeMode(RaceWorld& world, int32_t car, int32_t brake) {
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    if (finish_delay_over(world, car)) {
        brake = 100;
    }
    // The body slides when braking hard or whenever the race is not running.
    b.slideMode = brake > 50 || !race_running(world.race) ? 1 : 0;
    if (brake > 80 && std::fabs(b.u) > kRollingSpeed) {
        world.cars.state[static_cast<size_t>(car)].skid = 10;
    }
}

void Steering(RaceWorld& world, int32_t car, int32_t steer) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    const DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    const size_t model = static_cast<size_t>(std::clamp(driver.car_model, 0, kCarModelCount - 1));
    const bool computer = driver.driver_type == kDriverComputer;
    // The drawn wheel closes 10% of its gap each tick to steerGain × 0.04 × steer.
    c.steerWheel += (c.steerGain * 0.01 * steer * 4 - c.steerWheel) * 0.1;
    const double knee = computer ? kComputerSteerKneeKmh : kSteerKneeKmh[model];
    const double span = computer ? kComputerSteerSpanKmh : kSteerSpanKmh[model];
    // k is 0.3 above the knee speed and grows linearly below it. For example, knee 100, span 50
    // and speed 50 give 1.3.
    const double k = c.speedKmh >= knee ? 0.3 : (knee - c.speedKmh) / span + 0.3;
    // Grip is a mean of positive surface values; a record that never saw the ground keeps its
    // starting grip, so this never divides by zero.
    const double grip = c.grip > 0 ? c.grip : kSurfaceGrip[9];
    // For example, grip 1, full steer 100 and k 0.3 give an angle of 1.5. Less grip steers more.
    const double target = 5 / grip * steer * 0.01 * k;
    // The easing smooths the keyboard's all-or-nothing keys; a computer's steering, on an
    // autodriven player's car too, turns the wheels at once, as the driver's aim expects.
    if (driver.controls == 0 && !computer && !autodriven(world.computer, car)) {
        // Centring uses half the divisor, so the wheels straighten twice as fast as they turn.
        const double divisor = target == 0 ? kSteerSmoothing[model] / 2 : kSteerSmoothing[model];
        b.delta += (target - b.delta) / divisor;
    } else {
        b.delta = target;
    }
}

}  // namespace zv
