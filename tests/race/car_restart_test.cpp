// A lost car goes back on the road two sections ahead, facing along it, on the ground the objects
// around the point give, on every generated track.
#include "race/car_restart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/objects.h"
#include "engine/world.h"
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

}  // namespace
}  // namespace zv
