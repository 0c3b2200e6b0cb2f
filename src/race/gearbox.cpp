// The automatic gearbox: the gear whose curve pulls harder at the car's speed, after the
// driver's change delay. It never chooses reverse.
#include <algorithm>
#include <cmath>

#include "race/car_controls.h"
#include "race/car_incidents.h"
#include "race/car_math.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kGearVolume = 53248;

}  // namespace

void AutoGearbox(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    const CarBody& b = world.cars.body[static_cast<size_t>(car)];
    DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    const size_t s = static_cast<size_t>(std::clamp(trunc_i32(std::fabs(b.u) * 3.6), 0, kTorqueSteps - 1));
    // Every car shifts by the curves of the first car's model.
    const size_t first_model =
        static_cast<size_t>(std::clamp(world.drivers.records[0].car_model, 0, kCarModelCount - 1));
    const auto& torque = world.cars.models[first_model].torque;
    const int32_t target = torque[1][s] > torque[2][s] || slip_backwards(c.rearSlip) ? 1 : 2;
    if (target == c.gear) {
        driver.gear_change_counter = 0;
        return;
    }
    driver.gear_change_counter += 1;
    if (driver.gear_change_counter > driver.gear_change_delay) {
        c.gear = target;
        if (driver.driver_type != kDriverComputer) {
            car_sound(world, car, CarSound::GearChange, kGearVolume);
        }
    }
}

}  // namespace zv
