// Contacts between car rectangles, against wall segments gathered from faces made here, and a car
// landing on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/objects.h"
#include "engine/world.h"
#include "platform/log.h"
#include "race/car_crush.h"
#include "race/collisions.h"
#include "race/race_world.h"
#include "race/trigger_objects.h"
#include "race/wall_segments.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// A car 4 m long and 2 x `half_width` m wide at (x, z) metres, heading along +x, moving at (vx, vz).
CarBody box(double x, double z, double vx, double vz, double half_width = 1.0) {
    CarBody b;
    b.mass = 1000;
    b.inertia = 1500;
    b.restitution = 0.5;
    // The bounding radius is the half-diagonal: hypot(2, 1) ≈ 2.236 m for the default half width,
    // hypot(2, 1.2) ≈ 2.33 m for the wider car.
    b.radius = std::hypot(2.0, half_width);
    // The corners are listed in order round the rectangle: (-2, -w), (-2, w), (2, w), (2, -w).
    b.cornerX = {-2, -2, 2, 2};
    b.cornerZ = {-half_width, half_width, half_width, -half_width};
    b.px = x;
    b.pz = z;
    b.vx = vx;
    b.vz = vz;
    // Scale 1.0 keeps the box at its plain size; the wall test recomputes the corners at 1.6 to
    // get a larger box.
    BodyCorners(b, 1.0);
    return b;
}

TEST(Collisions, CarsGetAnImpulseOnlyWhenTheirRectanglesCrossAndTheyApproach) {
    struct Case {
        const char* what;
        double bx, avx;
        bool impulse;
    };
    // A is 4 m long, so a B at bx 4 m meets A's front with its rear, 3.5 m overlaps them by 0.5 m,
    // and 6 m leaves a 2 m gap.
    const Case cases[] = {
        {"touching end to end: parallel edges, no point", 4.0, 5.0, false},
        {"overlapping, A driving into B", 3.5, 5.0, true},
        {"overlapping, A backing away", 3.5, -5.0, false},
        {"apart", 6.0, 5.0, false},
    };
    for (const Case& c : cases) {
        CarBody a = box(0, 0, c.avx, 0);
        // A's long sides at z = ±1 lie inside B's width of ±1.2, so when they overlap they cross
        // B's rear edge, at (1.5, ±1) for bx 3.5.
        CarBody b = box(c.bx, 0, 0, 0, 1.2);  // B's sides stand out beyond A's
        // The result counts the impulses given, 1 for a pushing contact and 0 otherwise.
        const int32_t applied = CarCarContact(a, b);
        EXPECT_EQ(applied, c.impulse ? 1 : 0) << c.what;
        if (!c.impulse) {
            // Without an impulse neither velocity may change even by rounding, hence exact
            // equality.
            EXPECT_EQ(a.vx, c.avx) << c.what;
            EXPECT_EQ(b.vx, 0.0) << c.what;
            continue;
        }
        // Momentum is kept, A slows, B is pushed on, and both move out of each other.
        EXPECT_NEAR(a.vx + b.vx, c.avx, 1e-9) << c.what;
        EXPECT_LT(a.vx, c.avx) << c.what;
        EXPECT_GT(b.vx, 0.0) << c.what;
        EXPECT_NEAR(a.impact, 5.0, 1e-9) << c.what;
        // The 0.5 m overlap, from A's front at 2 to B's rear at 1.5, is undone by moving each car
        // 0.25 m apart.
        EXPECT_NEAR(a.px, -0.25, 1e-9) << c.what;
        EXPECT_NEAR(b.px, c.bx + 0.25, 1e-9) << c.what;
        // Trace: 1 + 0.5 × 0.5 = 1.25, so A keeps 5 − 0.5 × 5 × 1.25 = 1.875 m/s and B takes the
        // other 3.125 m/s.
        EXPECT_NEAR(a.vx, 5.0 - 0.5 * 5.0 * 1.25, 1e-9) << "half the approach speed times 1 + e_a e_b";
        EXPECT_NEAR(a.contactX, 1.5, 1e-9) << "between the crossing points";
    }
}

TEST(Collisions, MoreThanEightCrossingsAreNoContact) {
    ContactPoints p;
    // Nine vertical edges at x = i, each from z = −1 to 1, all cross the one edge from x = −10 to
    // 20 along z = 0.
    for (int32_t i = 0; i < 9; ++i) {
        edge_crossing(p, i, -1, i, 1, -10, 0, 20, 0);
    }
    // Only eight crossings are stored; the ninth sets overflow, which the test name makes a
    // no-contact result.
    EXPECT_EQ(p.count, 8);
    EXPECT_TRUE(p.overflow);
    // Touching at an end is no crossing.
    ContactPoints touch;
    // The first edge starts at (0, 0), which lies on the second edge, so the two only touch.
    edge_crossing(touch, 0, 0, 0, 1, -1, 0, 1, 0);
    EXPECT_EQ(touch.count, 0);
}

TEST(Collisions, AWallTurnsBackACarDrivingIntoItAndLetsOneLeave) {
    // A wall along z at x = 3 m (in world units), crossing the front of the car's enlarged box.
    const double x = 3.0 / kWallMetresPerUnit;
    const WallSegment wall{x, -100.0, x, 100.0};
    for (const double vx : {10.0, -10.0}) {
        CarBody b = box(0, 0, vx, 0);
        // With restitution 1 the approaching car leaves at 10 − 1.3 × 10 = −3 m/s.
        b.restitution = 1.0;
        // Recomputing the corners at scale 1.6 makes a box that reaches the wall, which the plain
        // box does not.
        BodyCorners(b, 1.6);
        const int32_t applied = CarWallContact(b, &wall, 1);
        if (vx > 0) {
            EXPECT_EQ(applied, 1);
            EXPECT_NEAR(b.vx, 10.0 - 1.3 * 10.0, 1e-9);
            EXPECT_NEAR(b.impact, 10.0, 1e-9);
            EXPECT_NEAR(b.px, -0.25, 1e-9);
        } else {
            // Backing away at −10 m/s gives no impulse, even though the same enlarged box reaches
            // the wall.
            EXPECT_EQ(applied, 0);
            EXPECT_EQ(b.vx, vx);
        }
    }
    CarBody far = box(0, 0, 10, 0);
    // The plain box's front is at x = 2 m, short of the wall at 3 m.
    EXPECT_EQ(CarWallContact(far, &wall, 1), 0) << "the plain box does not reach it";
}

// Two triangles making a square 0..100, with a third face of a material that is no wall, in an
// object at (1000, 0, 2000).
std::vector<int32_t> square_shape(int32_t material_of_third) {
    // The material goes in the code's upper 16 bits: tri | (5 << 16) is a flat triangle of
    // material 5.
    const int32_t tri = 15;  // a flat triangle: code, three vertices, colour
    // Counts of vertices and faces come first, then x, y, z per vertex: (0,0,0), (100,0,0),
    // (100,0,100), (0,0,100), (500,0,500).
    std::vector<int32_t> s = {5, 3, 0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 0, 100, 500, 0, 500};
    // Faces 0-1-2 and 0-2-3 share the diagonal 0-2; the third face, 1-4-2, shares edge 1-2 with
    // the first.
    s.insert(s.end(), {tri | (5 << 16), 0, 1, 2, 0, tri | (5 << 16), 0, 2, 3, 0, tri | (material_of_third << 16), 1, 4, 2, 0});
    return s;
}

TEST(Collisions, WallSegmentsAreTheEdgesNoTwoFacesShare) {
    const std::vector<int32_t> shape = square_shape(60);
    std::vector<NearObject> near = {{2, 1000, 0, 2000, shape.data(), 0}};
    WallList list;
    // With material 60 the third face adds no walls, and edge 1-2 still counts, so the square's
    // four outer edges are the result.
    EXPECT_EQ(GatherWallSegments(list, near, 1, 1000, 0, 2000, false), 4) << "the diagonal is shared";
    for (int32_t i = 0; i < list.wallCount; ++i) {
        const WallSegment& w = list.wallSegments[static_cast<size_t>(i)];
        const bool diagonal = (w.x1 == 1000 && w.z1 == 2000 && w.x2 == 1100 && w.z2 == 2100) ||
                              (w.x1 == 1100 && w.z1 == 2100 && w.x2 == 1000 && w.z2 == 2000);
        EXPECT_FALSE(diagonal);
    }
    // A wall material on the third face adds its two free edges and removes the one it shares.
    const std::vector<int32_t> walled = square_shape(100);
    near[0].shape = walled.data();
    // Trace: four square edges, minus edge 1-2 now shared with the walled face, plus its free
    // edges 1-4 and 4-2, gives 5.
    EXPECT_EQ(GatherWallSegments(list, near, 1, 1000, 0, 2000, false), 5);
    // Objects too high, too far or of a standing kind give nothing.
    for (const NearObject& o : {NearObject{2, 1000, 400, 2000, walled.data(), 0}, NearObject{2, 1700, 0, 2000, walled.data(), 0},
                                NearObject{150, 1000, 0, 2000, walled.data(), 0}}) {
        EXPECT_EQ(GatherWallSegments(list, {o}, 1, 1000, 0, 2000, false), 0);
    }
    EXPECT_EQ(GatherWallSegments(list, {NearObject{2, 1000, 300, 2000, walled.data(), 0}}, 2, 1000, 0, 2000, false), 0)
        << "track 2 looks only 200 up and down";
}

TEST(Collisions, TriggerFacesHoldPointsOfTheirOutline) {
    const std::vector<int32_t> shape = square_shape(5);
    struct Case {
        const char* what;
        int32_t kind, oy;
        double x, z;
        int32_t code;
    };
    // (1080, 2010) is (80, 10) from the object, inside face 0-1-2; (1230, 2200) is (230, 200),
    // inside face 1-4-2; (1010, 2300) is outside all three.
    const Case cases[] = {
        {"inside the first triangle", 301, 0, 1080, 2010, 301},
        {"inside the third", 345, 0, 1230, 2200, 345},
        {"outside every face", 301, 0, 1010, 2300, -1},
        {"not a trigger kind", 299, 0, 1080, 2010, -1},
        {"too far above", 301, 190, 1080, 2010, -1},
    };
    for (const Case& c : cases) {
        const std::vector<NearObject> near = {{c.kind, 1000, c.oy, 2000, shape.data(), 7}};
        // A hit's code is the object's kind, 301 or 345 here, and −1 when no face holds the point.
        const TriggerHit hit = trigger_in(near, c.x, 0, c.z, false);
        EXPECT_EQ(hit.code, c.code) << c.what;
        if (c.code >= 0) {
            EXPECT_EQ(hit.section, 7) << c.what;
        }
    }
}

// One triangle of `material`, 900 units along each axis from its right angle at the object.
std::vector<int32_t> big_triangle(int32_t material) {
    // The vertices are (0,0,0), (900,0,0) and (0,0,900), so the face's centroid lies 300 units
    // along each axis from the object.
    return {3, 1, 0, 0, 0, 900, 0, 0, 0, 0, 900, 15 | (material << 16), 0, 1, 2, 0};
}

TEST(Collisions, TheObjectSurfaceIsTheGroundWallAndTriggerFacesUnderThePoint) {
    const std::vector<int32_t> square = square_shape(100);
    const std::vector<int32_t> verge = square_shape(60);
    const std::vector<int32_t> big = big_triangle(5);
    // A small triangle 650-750 units from its object's position.
    const std::vector<int32_t> far = {3, 1, 650, 0, 0, 750, 0, 0, 650, 0, 100, 15 | (5 << 16), 0, 1, 2, 0};
    struct Case {
        const char* what;
        std::vector<NearObject> near;
        double x, z;
        std::vector<int32_t> codes;
        bool water = false;
    };
    // (1050, 2050) is 250 along each axis from the big face's centroid and (1250, 2250) only 50;
    // (1670, 2020) lies 670 units from its object, inside the small face.
    const Case cases[] = {
        {"a road face", {{2, 1000, 0, 2000, square.data(), 4}}, 1080, 2010, {5}},
        {"a wall face", {{2, 1000, 0, 2000, square.data(), 4}}, 1230, 2200, {100}},
        {"a verge face is no surface", {{2, 1000, 0, 2000, verge.data(), 4}}, 1230, 2200, {}},
        {"a standing object is no surface", {{120, 1000, 0, 2000, square.data(), 4}}, 1080, 2010, {}},
        {"a face whose middle is far away", {{2, 1000, 0, 2000, big.data(), 4}}, 1050, 2050, {}},
        {"the same face near its middle", {{2, 1000, 0, 2000, big.data(), 4}}, 1250, 2250, {5}},
        {"an object beyond 600 units", {{2, 1000, 0, 2000, far.data(), 4}}, 1670, 2020, {}},
        {"the same in water, within 900", {{2, 1000, 0, 2000, far.data(), 4}}, 1670, 2020, {5}, true},
        {"a trigger face and the road under it",
         {{301, 1000, 100, 2000, square.data(), 4}, {2, 1000, 0, 2000, square.data(), 4}}, 1080, 2010, {301, 5}},
        {"a trigger far above", {{301, 1000, 300, 2000, square.data(), 4}}, 1080, 2010, {}},
    };
    for (const Case& c : cases) {
        ObjectSurfaceHits hits;
        object_surface_in(c.near, c.x, 0, c.z, c.water, hits);
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < hits.count; ++i) {
            codes.push_back(hits.hit[static_cast<size_t>(i)].code);
        }
        EXPECT_EQ(codes, c.codes) << c.what;
    }
    // A hit answers the ground's height at the point like a surface grid hit.
    ObjectSurfaceHits hits;
    // The object is raised to y = 40, and the flat square gives that height anywhere on it.
    object_surface_in({{2, 1000, 40, 2000, square.data(), 4}}, 1080, 0, 2010, false, hits);
    ASSERT_EQ(hits.count, 1);
    EXPECT_NEAR(surface_height_at(hits.hit[0], 1080, 2010), 40.0, 1e-9);
    EXPECT_EQ(hits.hit[0].section, 4);
    EXPECT_EQ(hits.hit[0].sectionTag, 2);
}

TEST(Collisions, TheObjectSurfaceKeepsSevenFacesAndLogsAnEighth) {
    // The log file is written into a fresh temporary directory, made the working directory, so it
    // can be read back alone.
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    const std::vector<int32_t> square = square_shape(5);
    // Eight copies of one road object all lie under (1080, 2010), so each would give a hit.
    const std::vector<NearObject> near(8, NearObject{2, 1000, 0, 2000, square.data(), 0});
    ObjectSurfaceHits hits;
    log_set_to_file(true);
    log_open();
    object_surface_in(near, 1080, 0, 2010, false, hits);
    log_close();
    log_set_to_file(false);
    // Seven hits are kept; the eighth gives only the one log line.
    EXPECT_EQ(hits.count, 7);
    EXPECT_EQ(test::read_file_bytes(dir.path() / kLogFileName), "Nä, nu går det förlångt\n");
}

TEST(Collisions, AnimatedTriggerObjectsActOnTheCarOverTheirFaces) {
    const std::vector<int32_t> square = square_shape(5);
    struct Case {
        const char* what;
        int32_t kind, track;
        double car_x;  // the car stands at (car_x, 0, 2010)
        bool animated;
        int32_t step;  // x step of the frame shown last
        int32_t action;
    };
    const Case cases[] = {
        {"a press over the car", 303, 1, 1080, true, 0, kTriggerCrush},
        {"the same, not animated", 303, 1, 1080, false, 0, kTriggerNone},
        {"the car beside its faces", 303, 1, 1150, true, 0, kTriggerNone},
        {"a lava bomb within 30 on track 5", 300, 5, 1020, true, 0, kTriggerDestroy},
        {"a lava bomb 80 away on track 5, over its faces", 300, 5, 1080, true, 0, kTriggerNone},
        {"a lava bomb over the car elsewhere", 300, 1, 1080, true, 0, kTriggerDestroy},
        {"a swinging log in motion", 305, 1, 1060, true, 5, kTriggerFlip},
        {"a swinging log at rest", 305, 1, 1060, true, 0, kTriggerNone},
    };
    for (const Case& c : cases) {
        // Each case builds and releases its own engine and object world, so no object carries over
        // from a previous case.
        ASSERT_NE(engine_init(), nullptr);
        ASSERT_EQ(world_objects_init(51200, 51200, 4), 0);
        std::vector<ObjectHandle> handles(1);
        handles[0].x = 1000;
        handles[0].z = 2000;
        ASSERT_EQ(object_create(&handles[0], const_cast<int32_t*>(square.data()), 0, static_cast<int16_t>(c.kind), 0,
                                -1, 0),
                  0);
        KX_PLACEOBJECT(&handles[0]);
        // The head's one offset, then two frames of x, y, z steps and three angles.
        const std::vector<int32_t> words = {c.animated ? 1 : -1, 2, 0, 0, 0, 0, 0, 0, 0, c.step, 0, 0, 0, 0, 0};
        auto w = std::make_unique<RaceWorld>();
        w->setup.track = c.track;
        w->cars.count = 1;
        w->cars.state[0].x = c.car_x;
        w->cars.state[0].z = 2010;
        // At z = 2010 the square's faces span x 1010 to 1100, so cars at 1020, 1060 and 1080 are
        // over them and at 1150 beside them; on track 5 the lava bomb also needs the car near its
        // x, 20 away rather than 80.
        EXPECT_EQ(trigger_action(*w, 0, {&handles, words.data(), words.size()}), c.action) << c.what;
        engine_release();
    }
}

TEST(Collisions, AFlattenedCarIsWideLongAndLowWithItsFaces) {
    const std::vector<int32_t> shape = square_shape(5);
    std::vector<int32_t> out(shape.size(), -1);
    // The result is the number of words written, here the whole shape.
    ASSERT_EQ(flatten_car_mesh(shape.data(), out.data(), out.size()), shape.size());
    // Vertex 1's x goes from 100 to 120 and vertex 4's z from 500 to 800, scaled by 1.2 and 1.6.
    EXPECT_EQ(out[2 + 3 * 1 + 0], 120);  // vertex 1's x
    EXPECT_EQ(out[2 + 3 * 4 + 2], 800);  // vertex 4's z
    // Face words start at 17: two counts plus five vertices of three coordinates.
    EXPECT_TRUE(std::equal(shape.begin() + 17, shape.end(), out.begin() + 17)) << "faces unchanged";
    const std::vector<int32_t> tall = {1, 0, 10, -51, 7};
    std::vector<int32_t> low(5);
    flatten_car_mesh(tall.data(), low.data(), low.size());
    // Trace: x 10 × 1.2 = 12, z 7 × 1.6 = 11.2 kept as 11, and y −51 comes out as −10.
    EXPECT_EQ(low, (std::vector<int32_t>{1, 0, 12, -10, 11}));
    // One word short of the shape, nothing is written and 0 is returned.
    EXPECT_EQ(flatten_car_mesh(shape.data(), out.data(), out.size() - 1), 0u) << "no room: nothing written";
}

// What the race asked of the body meshes and sounds.
struct CrushLog {
    std::vector<std::pair<int32_t, bool>> meshes;  // car, flattened
    std::vector<CarSound> sounds;
};

TEST(Collisions, ACarLandingOnAnotherCrushesTheOneBelow) {
    auto w = std::make_unique<RaceWorld>();
    w->cars.count = 2;
    for (int32_t c = 0; c < 2; ++c) {
        CarState& s = w->cars.state[static_cast<size_t>(c)];
        // Car 1 stands 10 units along x from car 0 and 40 units higher.
        s.x = 1000 + 10 * c;
        s.z = 2000;
        s.y = 100 + 40 * c;
        // The body box is placed at the state's position converted to metres with
        // kWallMetresPerUnit.
        w->cars.body[static_cast<size_t>(c)] = box(s.x * kWallMetresPerUnit, s.z * kWallMetresPerUnit, 0, 0);
    }
    w->cars.state[0].vy = 0;  // car 0 stands, car 1 falls onto it (vy grows downward)
    w->cars.state[1].vy = 6;
    CrushLog log;
    // Both callbacks get notices.context as their first argument and record into the log.
    w->notices.context = &log;
    w->notices.set_car_mesh = [](void* l, RaceWorld&, int32_t car, bool flattened) {
        static_cast<CrushLog*>(l)->meshes.emplace_back(car, flattened);
        return true;
    };
    w->notices.play_sound = [](void* l, const CarSoundRequest& r) {
        static_cast<CrushLog*>(l)->sounds.push_back(r.sound);
        return 1;
    };
    // One pass flattens car 0 once, plays one knock and sets its crush counters to 1, while car 1
    // stays uncrushed.
    car_car_pass(*w);
    EXPECT_EQ(log.meshes, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
    EXPECT_EQ(log.sounds, std::vector<CarSound>{CarSound::Knock});
    EXPECT_EQ(w->cars.state[0].crushTicks, 1);
    EXPECT_EQ(w->cars.state[0].crushed, 1);
    EXPECT_EQ(w->cars.state[0].crushShown, 1);
    EXPECT_EQ(w->cars.state[1].crushTicks, 0);
    // A crushing car is left alone the next tick.
    car_car_pass(*w);
    // Still one mesh request: car 0 is not flattened a second time.
    EXPECT_EQ(log.meshes.size(), 1u);
}

}  // namespace
}  // namespace zv
