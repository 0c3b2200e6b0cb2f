// Loose objects: a car's wheels knock a resting object away (audibly only when hit hard), the
// object flies and comes to rest on the ground, and a move off the world is logged once and survived.
#include "race/loose_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects.h"
#include "engine/visibility.h"
#include "platform/log.h"
#include "race/race_world.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

struct Knock {
    int32_t count = 0;
    int32_t volume = 0;
};
Knock g_knock;

// One car at (1000, 100, 2000) heading along +x, its wheels 80 x 40 units, moving `speed` units a
// object tick (half that each race tick); a cone (kind 2) resting 60 units ahead, its square over
// the car's front wheels.
std::unique_ptr<RaceWorld> car_before_a_cone(double speed, double cone_height = 100) {
    auto w = std::make_unique<RaceWorld>();
    w->cars.count = 1;
    CarState& c = w->cars.state[0];
    c.x = 1000;
    c.y = 100;
    c.z = 2000;
    c.wheelOffsetX = {-40, -40, 40, 40};
    c.wheelOffsetZ = {-20, 20, 20, -20};
    c.frontDx = c.rearDx = speed / 2;
    w->cars.body[0].mass = 500;
    set_car_object_mass(*w);
    refresh_car_object_motion(*w);
    LooseObject cone = make_loose_object(2, nullptr);
    cone.x = 1060;
    cone.y = cone_height;
    cone.z = 2000;
    w->loose.list.push_back(cone);
    g_knock = {};
    w->notices.knock_sound = [](void*, double, double, double, int32_t volume) {
        ++g_knock.count;
        g_knock.volume = volume;
    };
    return w;
}

TEST(LooseObjects, AHardHitKnocksWithItsSoundAndASlowPushIsSilent) {
    struct Case {
        const char* what;
        double speed;
        double cone_height;
        bool flies;
        int32_t volume;  // of the knock, 0 for none
    };
    const Case cases[] = {
        {"fast: knocked, loud", 20, 100, true, 30000},
        {"just above 10: knocked, quiet", 12, 100, true, 6000},
        {"exactly 10: knocked, silent", 10, 100, true, 0},
        {"a slow push: knocked, silent", 4, 100, true, 0},
        {"backing away from it", -4, 100, false, 0},
        {"the cone 60 units above the car", 20, 160, false, 0},
    };
    for (const Case& c : cases) {
        auto w = car_before_a_cone(c.speed, c.cone_height);
        MoveLooseObjects(*w);
        const LooseObject& cone = w->loose.list[0];
        EXPECT_EQ(cone.flying != 0, c.flies) << c.what;
        EXPECT_EQ(g_knock.count, c.volume > 0 ? 1 : 0) << c.what;
        if (c.volume > 0) {
            EXPECT_NEAR(g_knock.volume, c.volume, 1) << c.what;
        }
        if (!c.flies) {
            EXPECT_EQ(cone.x, 1060) << c.what;
            EXPECT_EQ(w->cars.state[0].x, 1000) << c.what;
            continue;
        }
        // The light cone leaves faster than the car came; the car is pushed back a little.
        EXPECT_GT(cone.vx, 1.4 * c.speed) << c.what;
        EXPECT_GT(cone.vy, 2.0 - 0.4 - 1e-9) << c.what << ": thrown upward";
        EXPECT_LT(w->cars.state[0].x, 1000) << c.what;
        EXPECT_NEAR(w->cars.state[0].objImpact, c.speed, 1e-4) << c.what;
    }
}

TEST(LooseObjects, AKnockedObjectFallsAndAResolvedObjectCanBeKnockedAgain) {
    auto w = car_before_a_cone(20);
    MoveLooseObjects(*w);
    LooseObject& cone = w->loose.list[0];
    ASSERT_EQ(cone.flying, 1);
    const double rise = cone.vy;
    MoveLooseObjects(*w);
    EXPECT_NEAR(cone.vy, rise - 0.4, 1e-9) << "gravity";
    EXPECT_GT(cone.angle[0], 0.0) << "it spins";
    // Without ground under it, it falls to the bottom of the world and stays flying.
    for (int i = 0; i < 400; ++i) {
        MoveLooseObjects(*w);
    }
    EXPECT_EQ(cone.y, -10000);
    // Put back to rest before the car: it is knocked once more.
    cone = make_loose_object(2, nullptr);
    cone.x = 1060;
    cone.y = 100;
    cone.z = 2000;
    MoveLooseObjects(*w);
    EXPECT_EQ(cone.flying, 1);
}

TEST(LooseObjects, AMoveOffTheWorldIsLoggedOnceAndTheObjectGoesOn) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    ASSERT_NE(engine_init(), nullptr);
    ASSERT_EQ(world_objects_init(51200, 51200, 4), 0);
    std::vector<int32_t> shape = {1, 1, 0, 0, 0, 0};
    ObjectHandle handle;
    handle.x = 51150;
    handle.y = 100;
    handle.z = 2000;
    ASSERT_EQ(object_create(&handle, shape.data(), 0, 150, 0, -1, 0), 0);
    KX_PLACEOBJECT(&handle);
    auto w = std::make_unique<RaceWorld>();
    LooseObject barrel = make_loose_object(1, &handle);
    barrel.flying = 1;
    barrel.vx = 30;
    w->loose.list.push_back(barrel);
    log_set_to_file(true);
    log_open();
    MoveLooseObjects(*w);  // to 51180: inside
    MoveLooseObjects(*w);  // to the edge, 51200, which no cell holds
    const double edge = w->loose.list[0].x;
    for (int tick = 0; tick < 20; ++tick) {
        MoveLooseObjects(*w);  // further out, failing every tick
    }
    log_close();
    log_set_to_file(false);
    EXPECT_EQ(edge, 51200);
    EXPECT_EQ(handle.object->x, 51179) << "the world object stays where it last moved";
    const std::string log = test::read_file_bytes(dir.path() / kLogFileName);
    EXPECT_EQ(log, "FEL VID KX_MOVEOBJECT COLLISION OBJECT\n") << "once a race, not once a tick";
    engine_release();
}

}  // namespace
}  // namespace zv
