// A lost car goes back on the road two sections ahead, facing along it, on the ground the objects
// around the point give, on every generated track; trigger objects over a car act on it, and a car
// a press flattened wears its own body again after its restart.
#include "race/car_restart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/objects.h"
#include "engine/world.h"
#include "race/car_crush.h"
#include "race/car_drive.h"
#include "race/loaded_track.h"
#include "race/trigger_objects.h"
#include "support/scenario.h"

namespace zv {
namespace {

// The level's ground and road objects in a fresh world, as the race builds them.
void place_ground_objects(const RaceWorld& w) {
    ASSERT_NE(engine_init(), nullptr);
    ASSERT_EQ(world_objects_init(51200, 51200, 1500), 0);
    static std::vector<ObjectHandle> handles;
    const int32_t count = placement_count(w.track.placements);
    handles.assign(static_cast<size_t>(count), ObjectHandle{});
    for (int32_t i = 0; i < count; ++i) {
        const Placement p = placement_at(w.track.placements, i);
        if (p.kind >= 100) {
            continue;
        }
        ObjectHandle& h = handles[static_cast<size_t>(i)];
        placement_world_position(p, &h.x, &h.y, &h.z);
        const int32_t group = w.track.piece_values[static_cast<size_t>(i)].view_group;
        ASSERT_EQ(object_create(&h, const_cast<int32_t*>(w.track.mesh) + p.shape_offset, 0,
                                static_cast<int16_t>(p.kind), 0, -1, static_cast<int16_t>(group)),
                  0);
        KX_PLACEOBJECT(&h);
    }
}

TEST(RestartCar, ALostCarIsPutBackOnTheRoadFacingAlongIt) {
    for (int track = 0; track < kTrackCount; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        test::LoadedTrack t(test::generated_data_dir(), track, 2);
        std::string problem;
        ASSERT_TRUE(t.load(&problem)) << problem;
        RaceWorld& w = *t.world;
        place_ground_objects(w);
        const int32_t n = w.track.chain.count;
        CarState& c = w.cars.state[1];
        const int32_t from = n / 2;
        c.section = from;
        c.x += 5000;
        c.y += 3000;
        c.destroyed = 0;
        c.needsRestart = 1;
        c.speedKmh = 120;
        c.crushTicks = 0;
        w.cars.body[1].vx = 30;
        RestartCar(w, 1);
        EXPECT_EQ(c.needsRestart, 0);
        EXPECT_EQ(c.section, from + 2);
        EXPECT_EQ(c.speedKmh, 0);
        EXPECT_EQ(w.cars.body[1].vx, 0);
        EXPECT_EQ(c.airborne, 1) << "it drops onto the road";
        const double expected = w.track.chain.sections[static_cast<size_t>(from + 2)].heading[0] - 1.5707963267948966;
        EXPECT_NEAR(std::remainder(c.heading - expected, 6.283185307179586), 0.0, 1e-9);
        EXPECT_NEAR(c.y - c.ground, 250.0, 60.0) << "250 above the road";
        const SurfaceHit& under = QuerySurface(w.track.surface, static_cast<int32_t>(c.x), static_cast<int32_t>(c.ground) + 50,
                                               static_cast<int32_t>(c.z));
        EXPECT_GE(under.code, 0) << "ground under the car";
        EXPECT_LT(under.code, 40) << "and it is road";
        EXPECT_NEAR(c.ground, surface_height_at(under, c.x, c.z), 1.0) << "the road's own height";
        EXPECT_GT(ObjectSurfaceQuery(w, c.x, c.y, c.z, 1).count, 0) << "found on the objects around the point";
        EXPECT_NEAR(w.cars.body[1].px, c.x * 0.04596, 1e-9);
        engine_release();
    }
}

// A 200 x 200 square trigger of two flat triangles about its origin.
std::vector<int32_t> trigger_square() {
    const int32_t tri = 15;
    return {4, 2, -100, 0, -100, 100, 0, -100, 100, 0, 100, -100, 0, 100, tri, 0, 1, 2, 0, tri, 0, 2, 3, 0};
}

// Car 1 on the grid of the first track, with a trigger object of `kind` above it at `height`, the
// race's trigger and body-mesh hooks wired to the level's animated objects as the race wires them.
struct TriggerScene {
    test::LoadedTrack track{test::generated_data_dir(), 0, 2};
    std::vector<int32_t> square = trigger_square();
    std::vector<ObjectHandle> animated = std::vector<ObjectHandle>(1);
    std::vector<int32_t> positions = {1, 1, 0, 0, 0, 0, 0, 0, 0};  // one frame, standing still
    ObjectHandle body;
    std::vector<CarSound> sounds;

    bool start(int32_t kind, double height, std::string* problem) {
        if (!track.load(problem)) {
            return false;
        }
        RaceWorld& w = *track.world;
        place_ground_objects(w);
        test::race_ticks(w, 72);  // the cars settle on the grid
        CarState& c = w.cars.state[1];
        ObjectHandle& trigger = animated[0];
        trigger.x = static_cast<int32_t>(c.x);
        trigger.y = static_cast<int32_t>(c.y + height);
        trigger.z = static_cast<int32_t>(c.z);
        body.x = static_cast<int32_t>(c.x);
        body.z = static_cast<int32_t>(c.z);
        const int32_t model = w.drivers.records[1].car_model;
        if (object_create(&trigger, square.data(), 0, static_cast<int16_t>(kind), 0, -1, 0) != 0 ||
            KX_PLACEOBJECT(&trigger) != 0 ||
            object_create(&body, w.cars.models[static_cast<size_t>(model)].body, 1, 110, 0, -1, 0) != 0) {
            *problem = "no room for the objects";
            return false;
        }
        if (c.airborne != 0) {
            *problem = "the car has not settled";
            return false;
        }
        w.notices.context = this;
        w.notices.trigger_action = [](void* s, RaceWorld& world, int32_t car) {
            TriggerScene& scene = *static_cast<TriggerScene*>(s);
            // Only car 1 stands under the trigger; car 0 stays out of the way.
            return car != 1 ? int32_t{kTriggerNone}
                            : trigger_action(world, car, {&scene.animated, scene.positions.data(), scene.positions.size()});
        };
        w.notices.set_car_mesh = [](void* s, RaceWorld& world, int32_t car, bool flattened) {
            return car == 1 && wear_car_mesh(world, car, static_cast<TriggerScene*>(s)->body, flattened);
        };
        w.notices.play_sound = [](void* s, const CarSoundRequest& r) {
            static_cast<TriggerScene*>(s)->sounds.push_back(r.sound);
            return 1;
        };
        return true;
    }
    int32_t count(CarSound sound) const { return static_cast<int32_t>(std::count(sounds.begin(), sounds.end(), sound)); }
};

TEST(RestartCar, TriggerObjectsOverACarActOnIt) {
    struct Case {
        int32_t kind;
        double height;  // of the trigger above the car
        const char* what;
        int32_t CarState::*field;
        bool acted;  // the field is set
    };
    const Case cases[] = {
        {300, 100, "destroys", &CarState::destroyed, true},
        {301, 100, "flips", &CarState::flipTicks, true},
        {302, 100, "bumps", &CarState::airborne, true},
        {303, 100, "crushes", &CarState::crushTicks, true},
        {303, 400, "an open press leaves it", &CarState::crushTicks, false},
        {304, 100, "loses", &CarState::lost, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerScene scene;
        std::string problem;
        ASSERT_TRUE(scene.start(c.kind, c.height, &problem)) << problem;
        RaceWorld& w = *scene.track.world;
        test::race_ticks(w, 1);
        EXPECT_EQ(w.cars.state[1].*c.field != 0, c.acted);
        engine_release();
    }
}

TEST(RestartCar, ACarAClosingPressFlattenedWearsItsOwnBodyAgainAfterItsRestart) {
    TriggerScene scene;
    std::string problem;
    ASSERT_TRUE(scene.start(303, 400, &problem)) << problem;
    RaceWorld& w = *scene.track.world;
    CarState& c = w.cars.state[1];
    const int32_t* normal = w.cars.models[static_cast<size_t>(w.drivers.records[1].car_model)].body;
    test::race_ticks(w, 1);
    ASSERT_EQ(c.crushTicks, 0) << "the press is still open";
    // The press comes down onto the car.
    scene.animated[0].y = static_cast<int32_t>(c.y + 100);
    ASSERT_EQ(KX_MOVEOBJECT(&scene.animated[0]), 0);
    test::race_ticks(w, 1);
    EXPECT_GE(c.crushTicks, 1);
    EXPECT_EQ(c.crushed, 1);
    EXPECT_EQ(c.crushShown, 1);
    EXPECT_EQ(scene.body.object->shape, w.cars.flat[1].data()) << "the flattened copy";
    EXPECT_EQ(scene.count(CarSound::Knock), 1);
    test::race_ticks(w, 20);
    EXPECT_EQ(scene.count(CarSound::Knock), 1) << "a crushed car is not crushed again";
    EXPECT_GT(c.crushTicks, 20);

    c.needsRestart = 1;
    RestartCar(w, 1);
    EXPECT_EQ(c.crushTicks, 0);
    EXPECT_EQ(c.crushed, 0);
    EXPECT_EQ(c.crushShown, 0);
    EXPECT_EQ(scene.body.object->shape, normal);

    // Without a body object the swap fails and says so.
    ObjectHandle none;
    EXPECT_FALSE(wear_car_mesh(w, 1, none, true));
    engine_release();
}

}  // namespace
}  // namespace zv
