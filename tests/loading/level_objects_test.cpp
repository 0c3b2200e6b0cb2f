/*
 * Tests how level placements become world objects: which kinds count as obstacles, the order in
 * which objects are created, and which created objects have collision values. Each world-building
 * test starts the engine and sizes the world's objects with world_objects_init. It then builds
 * from a placement list whose first word is the count, followed by five words per placement, and
 * releases the engine at the end.
 */
#include "loading/level_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

namespace zv {
namespace {

TEST(LevelObjects, ObstacleKindsLeftOutWithoutObstacles) {
    struct Case {
        int32_t kind;
        bool animated;
        bool obstacle;
    };
    // Kinds 150 to 199 and 300 to 349 are obstacles; kind 350 counts only when animated, 352
    // animated does not, and 357 counts without animation.
    const Case cases[] = {
        {2, false, false},   {149, false, false}, {150, false, true}, {199, false, true}, {200, false, false},
        {300, false, true},  {349, false, true},  {350, false, false}, {350, true, true}, {351, true, true},
        {352, true, false},  {357, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placement_is_obstacle(c.kind, c.animated), c.obstacle) << c.kind << (c.animated ? " animated" : "");
    }
}

// A one-vertex shape: vertex count, face count, one vertex, the end face.
std::vector<int32_t> point_mesh() { return {1, 1, 0, 0, 0, 0}; }

TEST(LevelObjects, GroundPiecesFirstThenTheRestAndObstaclesOnlyWhenSwitchedOn) {
    ASSERT_NE(engine_init(), nullptr);
    ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
    std::vector<int32_t> mesh = point_mesh();
    // Placements: a tree (kind 120), road (2), a barrel (160), animated gate (350), start (0).
    const std::vector<int32_t> plc = {5, 0, 120, 10, 0, 10, 0, 2, 20, 0, 20, 0, 160, 30, 0, 30,
                                      0, 350, 40, 0, 40, 0, 0, 50, -7, 50};
    // Only placement 3, the gate, has a record offset; every other placement has -1.
    const std::vector<int32_t> positions = {-1, -1, -1, 2, -1, 1, 0, 0, 0, 0, 0, 0, 0};
    LevelObjectInputs in;
    in.placements = plc.data();
    in.mesh = mesh.data();
    in.positions = positions.data();
    in.position_words = positions.size();
    // One section number per placement; the road, placement 1, is in section 3, and its object
    // keeps that number in user.
    const std::vector<int32_t> sections = {10000, 3, 10000, 10000, 0};
    in.sections = sections;

    for (bool obstacles : {true, false}) {
        ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
        in.obstacles = obstacles;
        LevelObjects out;
        ASSERT_TRUE(create_level_objects(in, &out));
        // The road (kind 2) and the start (kind 0) come first, then the tree; the barrel and the
        // animated gate, both obstacles, are created only when obstacles are on.
        const std::vector<int32_t> expected = obstacles ? std::vector<int32_t>{1, 4, 0, 2, 3} : std::vector<int32_t>{1, 4, 0};
        EXPECT_EQ(out.creation_order, expected);
        ASSERT_NE(out.handles[4].object, nullptr);
        // Placement x counts from the world's centre, so 50 becomes 50 + 25600, half of the 51200
        // width, while y stays -7.
        EXPECT_EQ(out.handles[4].object->x, 50 + 25600);
        EXPECT_EQ(out.handles[4].object->y, -7);
        EXPECT_EQ(out.handles[1].object->user, 3) << "the section number";
        EXPECT_EQ(out.handles[1].object->priority, 2) << "the kind";
        EXPECT_EQ(out.handles[2].object != nullptr, obstacles);
    }
    // Obstacles are still off from the last loop, so three objects are needed and only two fit;
    // creation fails.
    ASSERT_EQ(world_objects_init(51200, 51200, 2), 0);
    LevelObjects out;
    EXPECT_FALSE(create_level_objects(in, &out)) << "a world with too few objects";
    engine_release();
}

TEST(LevelObjects, CollisionObjectsAreTheCreatedLooseObjectsOfKindsWithCollisionValues) {
    ASSERT_NE(engine_init(), nullptr);
    std::vector<int32_t> mesh = point_mesh();
    // Placements, at 0..n: a crate (150), a tree (120), a cone (152), a trigger (300), a
    // smouldering barrel (154); then, only in the second run, kind 155, which has no values.
    std::vector<int32_t> plc = {5};
    for (const int32_t kind : {150, 120, 152, 300, 154, 155}) {
        plc.insert(plc.end(), {0, kind, 0, 0, 0});
    }
    LevelObjectInputs in;
    in.mesh = mesh.data();
    in.placements = plc.data();
    for (const bool with_unknown : {false, true}) {
        // The count word decides whether the sixth placement, kind 155, is read at all.
        plc[0] = with_unknown ? 6 : 5;
        ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
        for (const bool obstacles : {true, false}) {
            SCOPED_TRACE(std::string(with_unknown ? "with kind 155" : "known kinds") +
                         (obstacles ? ", obstacles on" : ", obstacles off"));
            in.obstacles = obstacles;
            LevelObjects objects;
            ASSERT_TRUE(create_level_objects(in, &objects));
            std::vector<CollisionObject> found;
            int32_t missing = -1;
            const bool ok = find_collision_objects(plc.data(), objects, &found, &missing);
            if (!obstacles) {
                EXPECT_TRUE(ok) << "loose objects not created have no collision values to find";
                EXPECT_TRUE(found.empty());
                continue;
            }
            // With obstacles on, kind 155 is created but has no collision values, so the search
            // fails and names placement 5.
            EXPECT_EQ(ok, !with_unknown);
            if (with_unknown) {
                EXPECT_EQ(missing, 5);
                continue;
            }
            // Only the crate, the cone and the barrel, placements 0, 2 and 4, are found; the tree
            // and the trigger are not.
            ASSERT_EQ(found.size(), 3u);
            EXPECT_EQ(found[0].placement, 0);
            EXPECT_EQ(found[0].kind, 0);
            EXPECT_EQ(found[1].placement, 2);
            EXPECT_EQ(found[1].kind, 2);
            EXPECT_EQ(found[2].placement, 4);
            EXPECT_EQ(found[2].kind, 4);
        }
    }
    engine_release();
}

}  // namespace
}  // namespace zv
