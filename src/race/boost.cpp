// The boost: charging while idle, the push of a boost and a super boost, and their flames.
#include <algorithm>

#include "race/boost_effects.h"
#include "race/car_controls.h"
#include "race/car_incidents.h"
#include "race/car_math.h"
#include "race/car_tables.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kBoostVolume = 40960;
constexpr int32_t kReadyVolume = 65536;

}  // namespace

// Runs once per object tick for a car. It first plays out a pending burst. With boostMode 0 it
// only charges. In mode 1 (boost) or mode 2 (super boost) it spends charge and adds force.
void BoostStep(RaceWorld& world, int32_t car) {
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarBody& b = world.cars.body[static_cast<size_t>(car)];
    const DriverRecord& driver = world.drivers.records[static_cast<size_t>(car)];
    const size_t model = static_cast<size_t>(std::clamp(driver.car_model, 0, kCarModelCount - 1));
    // The old boost voice is stopped before the new one starts, so two boost sounds never overlap.
    // Clearing boostBurst makes the burst play once.
    if (c.boostBurst == 1) {
        car_sound(world, car, CarSound::BoostBurst, kReadyVolume);
        burst_flames(world, car);
        if (c.boostVoice != 0 && world.notices.stop_sound != nullptr) {
            world.notices.stop_sound(world.notices.context, c.boostVoice);
        }
        c.boostVoice = car_sound(world, car, CarSound::Boost, kBoostVolume);
        c.boostBurst = 0;
    }
    if (c.boostMode == 0) {
        if (c.boostCharge < 100) {
            c.boostCharge += kBoostChargeRate[model];
            if (c.boostCharge >= 100) {
                c.boostCharge = 100;
                // Only locally driven players hear the ready sound: car 0, or car 1 when its
                // driver is local.
                const bool two_players = world.cars.count > 1 && world.drivers.records[1].driver_type == kDriverLocal;
                if (car == 0 || (car == 1 && two_players)) {
                    car_sound(world, car, CarSound::BoostReady, kReadyVolume);
                }
            }
        }
        return;
    }
    // A full charge of 100 lasts 40 ticks at 2.5 per tick.
    c.boostCharge -= 2.5;
    if (c.boostCharge <= 0) {
        c.boostCharge = 0;
        c.boostMode = 0;
        c.boostTicks = 0;
        return;
    }
    // The extra push grows as forward speed u drops below 20. For example, u = 5 gives 150000. It
    // is 0 at or above 20.
    const double push = std::max(0.0, (20 - b.u) * 10000);
    if (c.boostMode == 1) {
        const double factor = driver.driver_type == kDriverComputer ? kComputerBoostForceFactor : kBoostForceFactor[model];
        b.drive += push + factor * c.boostCharge;
    } else {
        b.drive += c.boostCharge * 20000 + push;
        // The super boost also adds velocity straight along the heading, in proportion to the
        // charge left.
        b.vx += std::cos(c.heading) * c.boostCharge * 0.01;
        b.vz += std::sin(c.heading) * c.boostCharge * 0.01;
    }
    boost_flames(world, car);
}

}  // namespace zv
