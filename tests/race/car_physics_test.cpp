// The car's motion on a synthetic field of tiles: the drive through the torque curves and gears,
// wheel spin, the pull of slopes without grip, jumps and touchdowns, the ground that destroys or
// sinks a car, and flips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "race/car_body.h"
#include "race/car_physics.h"
#include "race/effects.h"
#include "race/physics_track.h"
#include "race/car_drive.h"

namespace zv {
namespace {

using test::Inputs;
using test::PhysicsTrack;
using test::TileSpec;

// Records what the cars ask of the sound and effects layers.
struct Recorder {
    std::vector<CarSoundRequest> sounds;
    std::vector<CarEffectRequest> effects;
    int32_t trigger = kTriggerNone;
    int32_t trigger_ticks = 0;

    void attach(RaceWorld& w) {
        w.notices.context = this;
        w.notices.play_sound = [](void* c, const CarSoundRequest& r) {
            static_cast<Recorder*>(c)->sounds.push_back(r);
            return 1;
        };
        w.notices.emit_effect = [](void* c, const CarEffectRequest& r) { static_cast<Recorder*>(c)->effects.push_back(r); };
        w.notices.trigger_action = [](void* c, RaceWorld&, int32_t) {
            Recorder& r = *static_cast<Recorder*>(c);
            return r.trigger_ticks-- > 0 ? r.trigger : int32_t{kTriggerNone};
        };
    }
    int count(CarSound s) const {
        int n = 0;
        for (const CarSoundRequest& r : sounds) {
            n += r.sound == s ? 1 : 0;
        }
        return n;
    }
};

TileSpec road(int32_t c, int32_t) { return {0, 0, 0, c}; }

TEST(CarPhysics, FullThrottleClimbsTheTorqueCurvesThroughTheGearsToTheTopSpeed) {
    PhysicsTrack t(60, 3, road);
    RaceWorld& w = *t.world;
    w.setup.race_mode = kRaceTimeTrial;  // no catch-up bonus
    t.add_car(0, 1500, 1500);
    const CarState& car = w.cars.state[0];
    const CarBody& body = w.cars.body[0];
    const TorqueCurve& first = w.cars.models[0].torque[1];

    // The first unit of throttle moves the drive a fifth of the way to the curve's pull at rest.
    ApplyControls(w, 0, 100, 0, 0, 0);
    EXPECT_DOUBLE_EQ(body.drive, 0.2 * first[0] * 1000.0);

    // The gearbox takes gear 2 only once its curve pulls as hard as gear 1's and keeps it; the
    // car settles just past gear 2's top speed index, where its curve gives out (the curves push
    // it past gear 1's top speed before the gearbox's delay is over, so it may come back down).
    const TorqueCurve& second = w.cars.models[0].torque[2];
    int32_t crossing = 0;
    while (crossing < kTorqueSteps - 1 && first[static_cast<size_t>(crossing)] > second[static_cast<size_t>(crossing)]) {
        ++crossing;
    }
    double last = car.speedKmh;
    for (int32_t u = 0; u < 36 * 12; ++u) {
        const int32_t gear_before = car.gear;
        const double speed_before = car.speedKmh;
        test::drive_units(w, 1, {100, 0, 0, 0});
        if (gear_before == 1 && car.gear == 2) {
            EXPECT_GE(speed_before, crossing - 1) << "unit " << u;
        }
        if (gear_before == 2) {
            EXPECT_EQ(car.gear, 2) << "unit " << u;
        }
        EXPECT_GE(car.speedKmh, u < 20 ? last : 0) << "unit " << u;
        last = car.speedKmh;
    }
    const int32_t top = kModelTorqueKeys[0][2].x2;
    EXPECT_EQ(car.gear, 2);
    EXPECT_GT(car.speedKmh, top - 1);
    EXPECT_LT(car.speedKmh, top + 15);
    EXPECT_GT(car.x, 9000);
    EXPECT_NEAR(car.z, 1500, 1);
}

TEST(CarPhysics, DriveAboveTheGripSpinsTheWheels) {
    CarBody b;
    b.mass = 600;
    b.inertia = 8000;
    b.frontLen = 2;
    b.rearLen = 2;
    b.muDrive = b.muSide = 1;
    b.drive = 1e6;
    BodyStep(b, 0, 1);
    EXPECT_EQ(b.sliding, 1);
    EXPECT_NEAR(b.vx * 72, b.maxDrive / b.mass, 1e-9);
    EXPECT_NEAR(b.maxDrive, 600 * 9.81, 1e-9);

    b = CarBody{};
    b.mass = 600;
    b.inertia = 8000;
    b.frontLen = b.rearLen = 2;
    b.muDrive = b.muSide = 1;
    b.drive = 1000;
    BodyStep(b, 0, 1);
    EXPECT_EQ(b.sliding, 0);
    EXPECT_NEAR(b.vx * 72, 1000.0 / 600, 1e-9);
}

TEST(CarPhysics, SlopesPullFourTimesHarderWhereCodesEndingInNineGiveNoGrip) {
    // The field falls 100 units per tile along x; a rolling car with the throttle shut runs down
    // to the speed where engine braking (500 N per m/s) meets the slope's pull.
    auto terminal = [](int32_t code) {
        PhysicsTrack t(40, 3, [code](int32_t c, int32_t) { return TileSpec{code, 8000 - 100 * c, -100, c}; });
        t.add_car(1, 1500, 1500);
        test::drive_units(*t.world, 36 * 12, {});
        const CarState& car = t.world->cars.state[0];
        EXPECT_EQ(car.airborne, 0) << code;
        return car.speedKmh;
    };
    const double grippy = terminal(0), slippery = terminal(9);
    EXPECT_GT(grippy, 1);
    EXPECT_NEAR(slippery / grippy, 4.0, 0.1);
}

TEST(CarPhysics, AJumpTouchesDownWithTheCrashSoundAndTheLandingThump) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    Recorder rec;
    rec.attach(w);
    CarState& car = t.add_car(0, 1500, 1500);
    car.y = 300;
    test::race_ticks(w, 1);
    EXPECT_EQ(car.airborne, 1);
    int32_t touchdown = -1;
    std::vector<int32_t> landing;
    for (int32_t tick = 0; tick < 200 && (touchdown < 0 || landing.size() < 6); ++tick) {
        test::race_ticks(w, 1);
        if (touchdown < 0 && car.airborne == 0) {
            touchdown = tick;
            ASSERT_EQ(rec.count(CarSound::Crash), 1);
            EXPECT_EQ(rec.count(CarSound::Landing), 0);
        }
        if (touchdown >= 0) {
            landing.push_back(car.landing);
        }
    }
    ASSERT_GT(touchdown, 0);
    EXPECT_EQ(landing, (std::vector<int32_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(rec.count(CarSound::Landing), 1);
    EXPECT_EQ(rec.count(CarSound::Crash), 1);
    EXPECT_LE(rec.sounds.back().volume, 65536);
    EXPECT_NEAR(car.y, car.ground + 5, 15);
    EXPECT_EQ(car.destroyed, 0);
}

TEST(CarPhysics, GroundThatDestroysOrSinksTheCar) {
    struct Case {
        const char* what;
        int32_t code;
        bool in_water;
        double drop;  // the car starts this far above the ground
        int32_t destroyed, sunk;
        int32_t ticks;  // ticks it takes; -1: it survives 120, -2: any
    };
    const Case cases[] = {
        {"touchdown on code 100", 100, false, 200, 1, 0, -2},
        {"touchdown on code 101", 101, false, 200, 0, 1, -2},
        {"touchdown in water on code 25", 25, true, 200, 1, 0, -2},
        {"touchdown on code 25 out of water", 25, false, 200, 0, 0, -1},
        {"no ground under any wheel", -1, false, 0, 1, 0, 1},
        {"six ticks on code 45", 45, false, 0, 1, 0, 6},
        {"code 40 is still the track", 40, false, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        PhysicsTrack t(5, 3, [&](int32_t col, int32_t) { return TileSpec{col == 1 ? c.code : 0, 0, 0, col}; });
        RaceWorld& w = *t.world;
        Recorder rec;
        rec.attach(w);
        CarState& car = t.add_car(0, 1500, 1500);
        car.y += c.drop;
        car.inWater = c.in_water ? 1 : 0;
        int32_t ticks = 0;
        while (ticks < 120 && car_active(car)) {
            test::race_ticks(w, 1);
            ++ticks;
            if (c.drop == 0) {
                EXPECT_EQ(car.airborne, 0) << c.what;
            }
        }
        EXPECT_EQ(car.destroyed, c.destroyed) << c.what;
        EXPECT_EQ(car.sunk, c.sunk) << c.what;
        if (c.ticks > 0) {
            EXPECT_EQ(ticks, c.ticks) << c.what;
        } else if (c.ticks == -1) {
            EXPECT_EQ(ticks, 120) << c.what;
        }
        if (c.destroyed != 0 || c.sunk != 0) {
            ASSERT_FALSE(rec.effects.empty()) << c.what;
            EXPECT_EQ(rec.effects.back().kind, c.destroyed != 0 ? kEffectExplosion : kEffectSink) << c.what;
            EXPECT_DOUBLE_EQ(rec.effects.back().position[0], car.rearX) << c.what;
        }
    }
}

TEST(CarPhysics, AFlipLastsEightyTicksAndSetsTheCarBackLevel) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    Recorder rec;
    rec.attach(w);
    CarState& car = t.add_car(0, 1500, 1500);
    rec.trigger = kTriggerFlip;
    rec.trigger_ticks = 1;
    test::race_ticks(w, 1);
    ASSERT_EQ(car.flipTicks, 1);
    ASSERT_EQ(rec.effects.size(), 1u);
    EXPECT_EQ(rec.effects[0].kind, kEffectFlip);
    int32_t ticks = 1;  // the tick the flip started in, up to the one it ends in
    bool turned_over = false;
    while (car.flipTicks > 0 && ticks < 200) {
        test::race_ticks(w, 1);
        ++ticks;
        turned_over = turned_over || std::fabs(car.pitch - 3.14159) < 0.1;
    }
    EXPECT_EQ(ticks, 80);
    EXPECT_TRUE(turned_over);
    EXPECT_EQ(car.pitch, 0);
    EXPECT_EQ(car.shownPitch, 0);
    EXPECT_EQ(car.destroyed, 0);
}

TEST(CarPhysics, ALightningBoltOverTheCarFlipsIt) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    Recorder rec;
    rec.attach(w);
    CarState& car = t.add_car(0, 1500, 1500);
    effects_reset(EffectOptions{});
    EffectObject bolt;
    bolt.kind = kEffectLightning;
    bolt.x = static_cast<int32_t>(car.x * kFixedOne);
    bolt.z = static_cast<int32_t>(car.z * kFixedOne);
    bolt.spare[0] = static_cast<int32_t>(car.y);
    bolt.life = 8;
    ASSERT_GE(SpawnEffect(w, bolt), 0);
    ObjectTick(w);  // it strikes
    test::race_ticks(w, 1);
    EXPECT_EQ(car.flipTicks, 1);
    effects_reset(EffectOptions{});
}

TEST(CarPhysics, ABumpThrowsTheCarUpAndSoundsOnlyOncePerCooldown) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    Recorder rec;
    rec.attach(w);
    CarState& a = t.add_car(0, 1500, 1200);
    t.add_car(0, 1500, 1800);
    rec.trigger = kTriggerBump;
    rec.trigger_ticks = 2;  // both cars, the same tick
    test::race_ticks(w, 1);
    EXPECT_EQ(a.airborne, 1);
    EXPECT_EQ(w.cars.state[1].airborne, 1);
    EXPECT_LT(a.vy, -4);
    EXPECT_EQ(rec.count(CarSound::Bump), 1);
}

TEST(CarPhysics, ANetworkCarReplaysItsReceivedEventOnceAndIgnoresTriggers) {
    PhysicsTrack t(5, 3, road);
    RaceWorld& w = *t.world;
    Recorder rec;
    rec.attach(w);
    t.add_car(0, 1500, 1200);
    CarState& net = t.add_car(0, 1500, 1800, kDriverNetwork);
    rec.trigger = kTriggerDestroy;
    rec.trigger_ticks = 1;  // meant for car 0, which is local
    net.netEvent = 3;       // crush
    test::race_ticks(w, 1);
    EXPECT_EQ(w.cars.state[0].destroyed, 1);
    EXPECT_EQ(net.destroyed, 0);
    // A network car's crush is not shown: with no car on top of it, it recovers in the same tick.
    EXPECT_EQ(net.crushed, 0);
    EXPECT_EQ(net.crushTicks, 0);
    EXPECT_EQ(rec.count(CarSound::Restore), 1);
    EXPECT_EQ(net.netEvent, 0);
    test::race_ticks(w, 5);
    EXPECT_EQ(rec.count(CarSound::Restore), 1);
}

}  // namespace
}  // namespace zv
