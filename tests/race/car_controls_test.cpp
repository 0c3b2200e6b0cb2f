// The car's controls on a synthetic field: steering against grip, the held start, the automatic
// gearbox and reverse, recalled inputs and the boost button's refusal.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "race/car_controls.h"
#include "race/car_drive.h"
#include "race/car_physics.h"
#include "race/physics_track.h"

namespace zv {
namespace {

using test::PhysicsTrack;
using test::TileSpec;

// Collects every sound a race requests through the world's notice hook. The context pointer is
// this log, so the log must outlive the races it is attached to. The hook answers 7 to every
// request.
struct SoundLog {
    std::vector<CarSound> sounds;
    void attach(RaceWorld& w) {
        w.notices.context = this;
        w.notices.play_sound = [](void* c, const CarSoundRequest& r) {
            static_cast<SoundLog*>(c)->sounds.push_back(r.sound);
            return 7;
        };
    }
    int count(CarSound s) const {
        int n = 0;
        for (CarSound x : sounds) {
            n += x == s ? 1 : 0;
        }
        return n;
    }
};

// A tile with zeros in its first three fields and the column index in its fourth; the row is
// ignored.
TileSpec road(int32_t c, int32_t) { return {0, 0, 0, c}; }

// The sink is a function-local static because the world's notice context already points at the
// SoundLog, leaving the effect hook no context of its own.
std::vector<CarEffectRequest>& effect_sink() {
    static std::vector<CarEffectRequest> sink;
    return sink;
}

TEST(CarControls, SteeringOnSurfacesWithoutGripTurnsTheWheelsFourHundredFiftyTimesFurther) {
    auto steer_angle = [](int32_t code) {
        // A 5 by 3 track whose every tile carries the given surface code in its first field.
        PhysicsTrack t(5, 3, [code](int32_t c, int32_t) { return TileSpec{code, 0, 0, c}; });
        t.add_car(0, 1500, 1500);
        CarStepLocal(*t.world, 0);  // the wheels find the surface's grip
        Steering(*t.world, 0, 60);
        return t.world->cars.body[0].delta;
    };
    const double grippy = steer_angle(0), slippery = steer_angle(9);
    EXPECT_GT(grippy, 0);
    // A ratio of exactly 450 shows that only the surface's grip differs between codes 0 and 9.
    EXPECT_NEAR(slippery / grippy, 450.0, 1e-6);
}

TEST(CarControls, BeforeTheStartTheCarSlidesAndTheDriveDoesNotBuild) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    // A positive countdown means the race has not started.
    w.race.startCountdown = 100;
    const CarState& car = t.add_car(0, 1500, 1500);
    // 36 units make one second at full throttle.
    test::drive_units(w, 36, {100, 0, 0, 0});
    EXPECT_EQ(w.cars.body[0].drive, 0);
    EXPECT_EQ(w.cars.body[0].slideMode, 1);
    EXPECT_NEAR(car.x, 1500, 1);
    EXPECT_GT(car.rpm, 50);  // the engine revs freely on the grid

    // A negative countdown releases the car, and the drive builds on the very next unit.
    w.race.startCountdown = -1;
    test::drive_units(w, 1, {100, 0, 0, 0});
    EXPECT_GT(w.cars.body[0].drive, 0);
    EXPECT_EQ(w.cars.body[0].slideMode, 0);
}

TEST(CarControls, OnlyBrakingAtAStandstillSelectsReverse) {
    PhysicsTrack t(20, 3, road);
    RaceWorld& w = *t.world;
    SoundLog log;
    log.attach(w);
    CarState& car = t.add_car(0, 8000, 1500);
    // The gearbox on its own at every speed, forwards and backwards.
    for (double u : {0.0, 3.0, 20.0, 40.0, -5.0}) {
        w.cars.body[0].u = u;
        for (int i = 0; i < 10; ++i) {
            AutoGearbox(w, 0);
            EXPECT_NE(car.gear, 0) << u;
        }
    }
    w.cars.body[0].u = 0;
    car.gear = 1;
    log.sounds.clear();
    // Stopped in first gear, one unit of full brake selects reverse with a single gear-change
    // sound.
    test::drive_units(w, 1, {0, 100, 0, 0});
    EXPECT_EQ(car.gear, 0);
    EXPECT_EQ(log.count(CarSound::GearChange), 1);
    // Held brake in reverse is the reverse throttle: the car backs away.
    test::drive_units(w, 36, {0, 100, 0, 0});
    EXPECT_EQ(car.gear, 0);
    EXPECT_LT(car.x, 8000 - 50);
    // Holding the brake in reverse changes no gear, so no new sound is played.
    EXPECT_EQ(log.count(CarSound::GearChange), 1);
    // Throttle takes it out of reverse.
    test::drive_units(w, 1, {60, 0, 0, 0});
    EXPECT_EQ(car.gear, 1);
    EXPECT_EQ(log.count(CarSound::GearChange), 2);

    // A computer car changes gear silently.
    w.drivers.records[0].driver_type = kDriverComputer;
    w.cars.body[0].u = 0;
    // Speed, velocity and rear slip are cleared so the car counts as standing again.
    w.cars.body[0].vx = w.cars.body[0].vz = 0;
    car.rearSlip = 0;
    test::drive_units(w, 1, {0, 100, 0, 0});
    EXPECT_EQ(car.gear, 0);
    // The gear still drops to 0, but the count stays at 2.
    EXPECT_EQ(log.count(CarSound::GearChange), 2);
}

TEST(CarControls, TheRecallValueAppliesThePreviousInputsExactly) {
    for (const auto& in : {test::Inputs{80, 0, -40, 0}, test::Inputs{0, 100, 100, 1}, test::Inputs{30, 60, 7, 2}}) {
        // Two identical tracks receive the same driving and the same first ApplyControls, so they
        // differ only in the final call.
        PhysicsTrack a(20, 3, road), b(20, 3, road);
        for (PhysicsTrack* t : {&a, &b}) {
            t->add_car(3, 5000, 1500);
            test::drive_units(*t->world, 10, {100, 0, 0, 0});
            ApplyControls(*t->world, 0, in.throttle, in.brake, in.steer, in.boost);
        }
        ApplyControls(*a.world, 0, in.throttle, in.brake, in.steer, in.boost);
        // kRecallInputs in the throttle slot replays the previous inputs. The remaining arguments
        // are zero here.
        ApplyControls(*b.world, 0, kRecallInputs, 0, 0, 0);
        const CarState &ca = a.world->cars.state[0], &cb = b.world->cars.state[0];
        const CarBody &ba = a.world->cars.body[0], &bb = b.world->cars.body[0];
        EXPECT_EQ(ba.drive, bb.drive);
        EXPECT_EQ(ba.delta, bb.delta);
        EXPECT_EQ(ba.slideMode, bb.slideMode);
        EXPECT_EQ(ca.steerWheel, cb.steerWheel);
        EXPECT_EQ(ca.gear, cb.gear);
        EXPECT_EQ(ca.rpm, cb.rpm);
        EXPECT_EQ(ca.boostMode, cb.boostMode);
        EXPECT_EQ(ca.boostCharge, cb.boostCharge);
        EXPECT_EQ(ca.boostDenyTicks, cb.boostDenyTicks);
        EXPECT_EQ(ca.steerInput, cb.steerInput);
        // And the recall keeps the inputs for the next one.
        EXPECT_EQ(cb.lastThrottle, in.throttle);
        EXPECT_EQ(cb.lastSteer, in.steer);
    }
}

TEST(CarControls, ARefusedBoostSoundsAtMostOnceEveryThirtyPressedTicksAndNeverForTheComputer) {
    for (DriverKind type : {kDriverLocal, kDriverComputer}) {
        PhysicsTrack t(5, 3, road);
        RaceWorld& w = *t.world;
        SoundLog log;
        log.attach(w);
        CarState& car = t.add_car(0, 1500, 1500, type);
        // A charge of 30 is below the full 100, so every press is refused.
        car.boostCharge = 30;
        std::vector<int32_t> refused_at;
        for (int32_t tick = 0; tick < 90; ++tick) {
            const int before = log.count(CarSound::BoostRefused);
            ApplyControls(w, 0, 0, 0, 0, tick % 45 == 44 ? 0 : 1);  // one release along the way
            if (log.count(CarSound::BoostRefused) > before) {
                refused_at.push_back(tick);
            }
        }
        EXPECT_EQ(car.boostMode, 0);
        if (type == kDriverLocal) {
            // The first refusal is at tick 0 and the second 30 pressed ticks later, at 30. Tick 44
            // is a release, so the next 30 pressed ticks are 31 to 43 (13) and 45 to 61 (17),
            // giving 61.
            EXPECT_EQ(refused_at, (std::vector<int32_t>{0, 30, 61}));
        } else {
            EXPECT_TRUE(refused_at.empty());
        }
    }
}

TEST(CarControls, AFullChargeBoostsWithFlamesUntilItRunsOutThenChargesAgain) {
    // Runs one unit with the given boost value, then 45 units at full throttle without boost, and
    // returns the speed and charge.
    auto run = [](int32_t boost, std::vector<CarEffectRequest>* flames, SoundLog* log) {
        PhysicsTrack t(30, 3, road);
        RaceWorld& w = *t.world;
        log->attach(w);
        // The effect hook ignores its context, since the SoundLog owns it.
        w.notices.emit_effect = [](void*, const CarEffectRequest& r) { effect_sink().push_back(r); };
        effect_sink().clear();
        const CarState& car = t.add_car(0, 1500, 1500);
        test::drive_units(w, 1, {100, 0, 0, boost});
        EXPECT_EQ(car.boostMode, boost);
        test::drive_units(w, 45, {100, 0, 0, 0});
        EXPECT_EQ(car.boostMode, 0);
        *flames = effect_sink();
        return std::pair{car.speedKmh, car.boostCharge};
    };
    std::vector<CarEffectRequest> flames, none;
    SoundLog log, quiet;
    const auto [boosted, charge] = run(1, &flames, &log);
    const auto [plain, full] = run(0, &none, &quiet);
    EXPECT_GT(boosted, plain + 5);
    EXPECT_EQ(log.count(CarSound::Boost), 1);
    // 40 units of 2.5 empty the charge: 39 units with two flames each; then five units charging.
    EXPECT_EQ(flames.size(), 78u);
    EXPECT_EQ(flames[0].shape, 2);
    EXPECT_EQ(flames[0].pictures, EffectPictures::Flame);
    // Each first flame's x offset lies between -40 and -30.
    EXPECT_GE(flames[0].offset[0], -40);
    EXPECT_LE(flames[0].offset[0], -30);
    // Five charging units at 0.55 each, starting from empty, give 2.75.
    EXPECT_NEAR(charge, 5 * 0.55, 1e-9);
    // Without boost the charge is never spent and stays at 100.
    EXPECT_EQ(full, 100);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace zv
