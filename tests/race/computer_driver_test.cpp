// Computer drivers on a long straight road made here: the think schedule, forks, the track's speed
// rows, backing out when stuck, boosting, and autodrive for car 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "race/computer_driver.h"
#include "race/physics_track.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kSections = 200;

// A straight road along +x: one gate per section, 200 units apart, 200 wide, with a second route
// beside the first at the track's fork sections.
struct StraightRoad {
    std::unique_ptr<RaceWorld> world = std::make_unique<RaceWorld>();

    explicit StraightRoad(int32_t track = 1, int32_t cars = 6, Difficulty difficulty = kAmateur) {
        RaceWorld& w = *world;
        w.setup.track = track;
        w.setup.difficulty = difficulty;
        w.cars.count = cars;
        RouteGates& g = w.track.gates;
        g.sections = kSections;
        g.track = track;
        w.track.chain.count = kSections;
        for (int32_t s = 0; s < kSections; ++s) {
            g.list[static_cast<size_t>(s)] = {-1, -1};
            g.piece[static_cast<size_t>(s)] = {s, kSlotEmpty};
            RouteGate gate;
            gate.kind = 0;
            gate.a = {25600 + 200 * s, 0, 25500};
            gate.b = {25600 + 200 * s, 0, 25700};
            gate.innerA = {gate.a[0], gate.a[2] + 18};
            gate.innerB = {gate.b[0], gate.b[2] - 18};
            gate.dirMid = 0;
            g.pool[static_cast<size_t>(g.used)] = gate;
            g.list[static_cast<size_t>(s)][0] = static_cast<int16_t>(g.used++);
        }
        for (int32_t c = 0; c < cars; ++c) {
            w.drivers.records[static_cast<size_t>(c)].driver_type = c == 0 ? kDriverLocal : kDriverComputer;
            w.drivers.records[static_cast<size_t>(c)].car_model = 1;
            // Far apart, so nobody is avoided unless a test says so.
            place(c, 0, 0.0);
            w.cars.state[static_cast<size_t>(c)].z = 25600 + 5000.0 * c;
        }
        fill_computer_driver_personalities(w);
        w.race.startCountdown = -1;
    }

    CarState& car(int32_t c) { return world->cars.state[static_cast<size_t>(c)]; }
    DriverMind& mind(int32_t c) { return world->computer.minds[static_cast<size_t>(c)]; }

    // On the road's centre line in `section`, facing along the road (turned by `heading`).
    void place(int32_t c, int32_t section, double heading) {
        CarState& s = car(c);
        s.section = section;
        s.x = 25600 + 200.0 * std::abs(section) + 100;
        s.z = 25600;
        s.heading = heading < 0 ? heading + 6.283185307179586 : heading;
        s.travel = s.heading;
    }
    void speed(int32_t c, double kmh) {
        car(c).speedKmh = kmh;
        world->cars.body[static_cast<size_t>(c)].u = kmh / 3.6;
    }
};

TEST(ComputerDriver, EachCarThinksOnceInARotationOfTwoTicksPerCar) {
    for (const int32_t cars : {1, 5}) {
        // Computer cars standing on a road of their own, one per row.
        test::PhysicsTrack road(40, cars, [](int32_t c, int32_t) { return test::TileSpec{0, 0, 0, c}; });
        for (int32_t c = 0; c < cars; ++c) {
            road.add_car(0, 1500, 500 + 1000.0 * c, kDriverComputer);
        }
        road.lay_gates(1);
        test::DecisionLog log;
        log.attach(*road.world);
        const int32_t ticks = 20 * cars;
        for (int32_t t = 0; t < ticks; ++t) {
            test::DecisionLog::forget_inputs(*road.world);
            race_tick(*road.world);
        }
        int32_t car0 = 0;
        for (const int32_t c : log.deciders) {
            car0 += c == 0 ? 1 : 0;
        }
        EXPECT_EQ(car0, ticks / (2 * cars)) << cars << " computer cars";
        EXPECT_EQ(static_cast<int32_t>(log.deciders.size()), ticks / 2) << cars << " computer cars";
    }
}

TEST(ComputerDriver, ForkEntriesChooseTheRoute) {
    struct Case {
        const char* what;
        int32_t track, section;
        int16_t route, forced;
    };
    // Track 4's row sends everyone right at section 5; track 6's row keeps everyone left at 190.
    const Case cases[] = {
        {"percentage 100", 4, 5, 1, 0},
        {"percentage 0, fixed", 6, 190, 0, 1},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed < 40; ++seed) {
            StraightRoad road(c.track);
            road.mind(1).route = static_cast<int16_t>(1 - c.route);
            zv_srand(seed);
            road.place(1, c.section, 0);
            DriverThink(*road.world, 1);
            EXPECT_EQ(road.mind(1).route, c.route) << c.what << " seed " << seed;
            EXPECT_EQ(road.mind(1).forcedRoute, c.forced) << c.what;
        }
    }
    // A 50 % fork draws its dice: both routes come up over a few draws.
    int32_t right = 0;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        StraightRoad road(1);  // row 2: (5, 50, 0)
        zv_srand(seed * 100003u);
        road.place(1, 5, 0);
        DriverThink(*road.world, 1);
        right += road.mind(1).route;
    }
    EXPECT_GT(right, 0);
    EXPECT_LT(right, 39);
}

TEST(ComputerDriver, TheTrackSpeedRowsSetFullThrottleAndBrakeAboveALimit) {
    struct Case {
        const char* what;
        int32_t section;
        double kmh;
        int32_t throttle;  // -1: below full
        int32_t brake;
    };
    // Track 3 reads row 6: (154, 100), (192, 500), (114, 100), (116, 110).
    const Case cases[] = {
        {"full-throttle pair, first section", 192, 150, 100, 0},
        {"full-throttle pair, the odd section after it", 193, 150, 100, 0},
        {"no pair: the computed throttle", 190, 150, -1, 0},
        {"limit 110 at 150 km/h", 116, 150, -1, 20},
        {"limit 100 far above: at most 50", 154, 250, -1, 50},
        {"limit 100 below it: no brake, and slow cars press on", 114, 80, 100, 0},
    };
    for (const Case& c : cases) {
        StraightRoad road(3, 6, kPro);  // a PRO driver's own throttle stays below full
        road.place(1, c.section, 0);
        road.speed(1, c.kmh);
        const ControlInputs in = DriverThink(*road.world, 1);
        if (c.throttle < 0) {
            EXPECT_LT(in.throttle, 100) << c.what;
            EXPECT_GT(in.throttle, 0) << c.what;
        } else {
            EXPECT_EQ(in.throttle, c.throttle) << c.what;
        }
        EXPECT_EQ(in.brake, c.brake) << c.what;
        EXPECT_EQ(road.car(1).lastThrottle, in.throttle) << c.what << ": the inputs go to the car";
    }
}

TEST(ComputerDriver, AStuckCarReversesForASecondAndAHalfWithMirroredSteeringThenDrivesOn) {
    StraightRoad road(1, 6);
    // Standing against something, turned a little to the left of the road.
    road.place(1, 20, -0.2);
    road.speed(1, 0);
    const double think_seconds = 2.0 * 6 / 72.0;
    double reversing = 0;
    bool reversed = false, drove_on = false, steered_while_reversing = false;
    for (int32_t t = 0; t < 30; ++t) {
        const ControlInputs in = DriverThink(*road.world, 1);
        const double clock = road.mind(1).stuckClock;
        if (in.throttle == 0 && in.brake > 0) {
            reversed = true;
            reversing += think_seconds;
            EXPECT_EQ(in.boost, 0);
            // The driver wants to turn right (positive); reversing turns the wheel the other way.
            if (in.steering != 0) {
                steered_while_reversing = true;
                EXPECT_EQ(in.steering, -70) << "raised to 70, mirrored";
                EXPECT_GE(clock, 54);
            }
        } else if (reversed) {
            drove_on = true;
            EXPECT_GT(in.throttle, 0);
            EXPECT_EQ(in.brake, 0);
        }
    }
    EXPECT_TRUE(reversed);
    EXPECT_TRUE(steered_while_reversing);
    EXPECT_TRUE(drove_on);
    EXPECT_NEAR(reversing, 1.5, 1e-9);

    // A car that gets going again stops counting.
    road.speed(1, 60);
    DriverThink(*road.world, 1);
    EXPECT_EQ(road.mind(1).stuckClock, 0);
}

TEST(ComputerDriver, BoostOnStraightsAndOnNoviceInEveryFullThrottleZone) {
    struct Case {
        const char* what;
        Difficulty difficulty;
        int32_t section;
        double heading, charge;
        int32_t boost;
    };
    // Track 3 (row 6): 192 is a full-throttle zone. Turned 0.5 rad off the road the driver is not
    // cruising straight, so only the zone rule can fire the boost.
    const Case cases[] = {
        {"novice in the zone, turning", kNovice, 192, 0.5, 100, 1},
        {"amateur in the zone, turning", kAmateur, 192, 0.5, 100, 0},
        {"novice outside the zone, turning", kNovice, 180, 0.5, 100, 0},
        {"novice in the zone, boost not full", kNovice, 192, 0.5, 99, 0},
        {"amateur cruising straight", kAmateur, 180, 0.0, 100, 1},
    };
    for (const Case& c : cases) {
        StraightRoad road(3, 6, c.difficulty);
        road.place(1, c.section, c.heading);
        road.speed(1, 150);
        road.car(1).boostCharge = c.charge;
        EXPECT_EQ(DriverThink(*road.world, 1).boost, c.boost) << c.what;
    }
    // Never on track 4 between sections 41 and 53.
    StraightRoad road(4);
    road.place(1, 45, 0);
    road.speed(1, 150);
    road.car(1).boostCharge = 100;
    EXPECT_EQ(DriverThink(*road.world, 1).boost, 0);
}

TEST(ComputerDriver, TheNearestCarAheadIsAvoidedAndTheRoadSteeredBy) {
    StraightRoad road(1);
    road.place(1, 20, 0.3);  // pointing left of the road
    road.speed(1, 100);
    const ControlInputs back_to_road = DriverThink(*road.world, 1);
    EXPECT_LT(back_to_road.steering, 0) << "turned to larger angles, it steers towards smaller ones";

    road.place(1, 20, 0);
    road.place(2, 20, 0);
    road.car(2).x += 150;  // just ahead, a little to one side
    road.car(2).z += 20;
    const ControlInputs avoiding = DriverThink(*road.world, 1);
    EXPECT_LT(avoiding.steering, 0) << "away from the car ahead on the larger-angle side";
}

TEST(ComputerDriver, AutodriveDecidesAsOftenAsAComputerCarAndRepeatsInBetween) {
    StraightRoad road(1, 6);
    road.place(0, 20, 0);
    road.speed(0, 100);
    test::DecisionLog log;
    log.attach(*road.world);
    bool first_decided = false;
    for (int32_t unit = 0; unit < 12; ++unit) {
        test::DecisionLog::forget_inputs(*road.world);
        autodrive_unit(*road.world, 0);
        first_decided = first_decided || (unit == 0 && log.deciders.size() == 1);
    }
    ASSERT_EQ(static_cast<int32_t>(log.deciders.size()) + log.repeats, 12) << "the car is given inputs every unit";
    EXPECT_EQ(log.deciders, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(first_decided);
    EXPECT_EQ(road.car(0).autopilot, 0) << "the player's car keeps its lap rules";
}

}  // namespace
}  // namespace zv
