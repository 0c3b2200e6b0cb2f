/*
 * Tests the engine's setup and release bookkeeping and the world's object pool and grid. The
 * WorldTest fixture starts the engine and a 51200 by 51200 world with an eight-entry pool before
 * each test, and releases them afterwards. make creates an object at (x, 0, z) from a one-vertex
 * shape without placing it in the grid. Placing links an object at the head of its cell's list,
 * moving relinks it when its cell changes and refuses positions off the grid, and hiding unlinks
 * it. The expectations put cell borders every 256 units, so 200 cells span each axis.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/objects.h"
#include "engine/texture_levels.h"
#include "engine/textures.h"
#include "engine/world.h"

namespace zv {
namespace {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(engine_init(), nullptr);
        // The third argument bounds the pool: the pool test creates eight objects and the ninth is
        // refused.
        ASSERT_EQ(world_objects_init(51200, 51200, 8), 0);
    }
    void TearDown() override { engine_release(); }

    ObjectHandle make(int32_t x, int32_t z) {
        ObjectHandle h;
        h.x = x;
        h.y = 0;
        h.z = z;
        // The arguments after the shape match the fields checked in the pool test: texture set,
        // priority, user, then view group last.
        EXPECT_EQ(object_create(&h, shape_.data(), 0, 0, 0, -1, 0), 0);
        return h;
    }
    WorldObject* cell_head(int32_t column, int32_t row) const {
        const WorldGrid& g = world_grid();
        // Cells are stored row by row, with the x cell as column and the z cell as row.
        return g.cells[row * g.columns + column];
    }
    static bool in_cell(WorldObject* head, const WorldObject* o) {
        for (; head != nullptr; head = head->next) {
            if (head == o) {
                return true;
            }
        }
        return false;
    }

    // A shape is a vertex count, one more word, then x, y, z per vertex; the single vertex (3, -4,
    // 0) lies 5 from the origin, giving radius 5.
    std::vector<int32_t> shape_{1, 0, 3, -4, 0};
};

TEST(Engine, InitRecordsEveryAllocationAndReleaseFreesThem) {
    CameraContext* cam = engine_init();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->focal_x, 253);
    EXPECT_EQ(cam->focal_y, 207);
    EXPECT_EQ(cam->near, 44);
    EXPECT_EQ(cam->centre_x, 160);
    EXPECT_EQ(cam->centre_y, 100);
    EXPECT_EQ(cam->mirror, 1.0);
    // If each flag is 0 or 1, a sum of 6 means all six are set.
    EXPECT_EQ(cam->look_at + cam->select + cam->transform + cam->faces + cam->sort + cam->perspective, 6);
    EXPECT_EQ(cam->cell_radius, 0);
    const EngineTables* t = engine_tables();
    ASSERT_NE(t, nullptr);
    // The table holds one entry per tenth of a degree starting at -180, so index 1800 is 0 degrees
    // and 2700 is 90.
    EXPECT_FLOAT_EQ(t->sines[1800], 0.0f);
    EXPECT_FLOAT_EQ(t->sines[1800 + 900], 1.0f) << "sin 90 degrees";
    EXPECT_FLOAT_EQ(engine_cos(t->sines, 3600), 1.0f);
    EXPECT_NEAR(t->sines[0], 0.0f, 1e-7f) << "sin -180 degrees";
    EXPECT_EQ(texture_set(0), nullptr) << "empty slots mean no textures";

    const int32_t tables = engine_allocation_count();
    EXPECT_GT(tables, 0);
    ASSERT_EQ(world_objects_init(2000, 2000, 11), 0);
    std::vector<uint8_t> pages(65536);
    ASSERT_EQ(build_texture_levels(3, pages.data(), 0, 64, 64, 256, nullptr, nullptr), 0);
    // Setting up the world adds the grid and the pool, and building the levels adds one array,
    // giving three more.
    EXPECT_EQ(engine_allocation_count(), tables + 3) << "grid, pool and the level array are recorded";

    engine_release();
    EXPECT_EQ(engine_allocation_count(), 0);
    EXPECT_EQ(engine_tables(), nullptr);
    EXPECT_EQ(texture_set(3), nullptr);
}

TEST_F(WorldTest, PoolHandsOutEntriesInOrderUntilUsedUp) {
    ObjectHandle h;
    h.x = 100;
    h.z = 200;
    h.a = 3700;  // kept as given; the renderer brings it into a turn
    h.placed = 1;
    ASSERT_EQ(object_create(&h, shape_.data(), 4, 120, 7, -1, 2), 0);
    const WorldObject* o = h.object;
    EXPECT_EQ(o, world_object(0));
    EXPECT_EQ(o->self, o);
    EXPECT_EQ(o->radius, 5) << "computed from the shape";
    EXPECT_EQ(o->texture_set, 4);
    EXPECT_EQ(o->priority, 120);
    EXPECT_EQ(o->user, 7);
    EXPECT_EQ(o->view_group, 2);
    EXPECT_EQ(o->x, 100);
    EXPECT_EQ(o->a, 3700);
    // object_create clears placed even though the handle came in with 1.
    EXPECT_EQ(h.placed, 0) << "not in the grid yet";

    // With no shape given, the radius argument is taken as it is; -1 instead yields -1000, the
    // value shape_radius gives for a shape with no vertices.
    ASSERT_EQ(object_set_shape(&h, nullptr, 1, 5, 6, 30, 0), 0);
    EXPECT_EQ(o->radius, 30);
    EXPECT_EQ(o->x, 100) << "position stays";
    ASSERT_EQ(object_set_shape(&h, nullptr, 1, 5, 6, -1, 0), 0);
    EXPECT_EQ(o->radius, -1000) << "no vertices";

    // Entry 0 is taken, so this fills entries 1 to 7 and leaves the pool full.
    for (int i = 1; i < 8; ++i) {
        ObjectHandle more;
        ASSERT_EQ(object_create(&more, shape_.data(), 0, 0, 0, -1, 0), 0);
    }
    ObjectHandle extra;
    EXPECT_EQ(object_create(&extra, shape_.data(), 0, 0, 0, -1, 0), -1);
}

TEST_F(WorldTest, MovingAcrossACellBorderRelinksAtTheHead) {
    // x 300 falls in cell 1 and x 255 in cell 0, one unit short of the border.
    ObjectHandle resident = make(300, 10);
    ObjectHandle mover = make(255, 10);
    ASSERT_EQ(KX_PLACEOBJECT(&resident), 0);
    ASSERT_EQ(KX_PLACEOBJECT(&mover), 0);
    EXPECT_EQ(cell_head(0, 0), mover.object);
    EXPECT_EQ(cell_head(1, 0), resident.object);

    mover.x = 256;
    ASSERT_EQ(KX_MOVEOBJECT(&mover), 0);
    EXPECT_EQ(cell_head(1, 0), mover.object) << "newest first";
    EXPECT_EQ(mover.object->next, resident.object);
    EXPECT_EQ(cell_head(0, 0), nullptr);
    EXPECT_EQ(mover.object->x, 256);

    // An object that is already placed keeps its links.
    EXPECT_EQ(KX_PLACEOBJECT(&mover), 0) << "placing twice does nothing";
    EXPECT_EQ(cell_head(1, 0), mover.object);
    EXPECT_EQ(mover.object->next, resident.object);
}

TEST_F(WorldTest, MovesOutsideTheWorldAreRefused) {
    ObjectHandle h = make(1000, 1000);
    ASSERT_EQ(KX_PLACEOBJECT(&h), 0);
    // Negative x or z, x past the width, and x exactly 51200, which maps to cell 200 of 0 to 199,
    // all fail and leave the object at (1000, 1000) in cell (3, 3).
    for (const auto& [x, z] : {std::pair{-1, 1000}, std::pair{1000, -1}, std::pair{51201, 1000},
                               std::pair{51200, 1000} /* cell 200 is past the grid */}) {
        h.x = x;
        h.z = z;
        EXPECT_EQ(KX_MOVEOBJECT(&h), -1) << x << ", " << z;
        EXPECT_EQ(h.object->x, 1000);
        EXPECT_EQ(h.object->z, 1000);
        EXPECT_TRUE(in_cell(cell_head(3, 3), h.object));
    }
    // 51199 / 256 is 199, the last column.
    h.x = 51199;
    EXPECT_EQ(KX_MOVEOBJECT(&h), 0);
    EXPECT_TRUE(in_cell(cell_head(199, 3), h.object));
}

TEST_F(WorldTest, PlacingOutsideTheWorldIsRefused) {
    // A refused place leaves placed at 0, and a later place succeeds once the position is inside.
    ObjectHandle h = make(-5, 100);
    EXPECT_EQ(KX_PLACEOBJECT(&h), -1);
    EXPECT_EQ(h.placed, 0);
    h.x = 5;
    EXPECT_EQ(KX_PLACEOBJECT(&h), 0);
    EXPECT_EQ(h.placed, 1);
}

TEST_F(WorldTest, HiddenObjectsLeaveTheirCellAndCanComeBack) {
    ObjectHandle a = make(10, 10);
    ObjectHandle b = make(20, 20);
    ObjectHandle c = make(30, 30);
    // Each place puts its object at the head, so cell (0, 0) reads c, b, a.
    KX_PLACEOBJECT(&a);
    KX_PLACEOBJECT(&b);
    KX_PLACEOBJECT(&c);
    ASSERT_EQ(KX_HIDEOBJECT(&b), 0);
    EXPECT_EQ(b.placed, 0);
    EXPECT_EQ(cell_head(0, 0), c.object);
    EXPECT_EQ(c.object->next, a.object) << "unlinked from the middle";
    EXPECT_EQ(KX_HIDEOBJECT(&b), 0) << "hiding twice does nothing";

    // 700 / 256 is 2, but the object only enters cell 2 when it is placed again.
    b.x = 700;
    EXPECT_EQ(KX_MOVEOBJECT(&b), 0) << "an unplaced object only takes its position";
    EXPECT_EQ(cell_head(2, 0), nullptr);
    ASSERT_EQ(KX_PLACEOBJECT(&b), 0);
    EXPECT_EQ(cell_head(2, 0), b.object);
}

TEST(ShapeRadius, LargestWholeDistanceOfAVertex) {
    const std::vector<int32_t> empty{0, 0};
    // A zero vertex count gives -1000.
    EXPECT_EQ(shape_radius(empty.data()), -1000);
    const std::vector<int32_t> shape{3, 0, 3, 4, 0, 0, 0, 4, -6, 1, 1};
    // Distances are 5, 4 and sqrt(38); the largest is truncated to 6.
    EXPECT_EQ(shape_radius(shape.data()), 6) << "sqrt(38) = 6.16";
    const std::vector<int32_t> huge{1, 0, 40000, 0, 0};
    // 40000 is clamped to 32767.
    EXPECT_EQ(shape_radius(huge.data()), 32767) << "kept positive";
}

}  // namespace
}  // namespace zv
