#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/objects.h"
#include "engine/visibility.h"
#include "engine/world.h"

namespace zv {
namespace {

using Cell = std::pair<int32_t, int32_t>;  // (dx, dz) from the camera's cell

// The disc as rows of z with their first and last x.
const int32_t kDiscRows[20][3] = {{-10, -3, 4}, {-9, -5, 6}, {-8, -6, 7}, {-7, -7, 8}, {-6, -8, 9}, {-5, -8, 9},
                                  {-4, -9, 10}, {-3, -9, 9}, {-2, -9, 9}, {-1, -9, 9}, {0, -9, 9},  {1, -9, 9},
                                  {2, -9, 9},   {3, -9, 9},  {4, -8, 8},  {5, -8, 7},  {6, -7, 6},  {7, -6, 5},
                                  {8, -5, 4},   {9, -3, -2}};

class VisibilityTest : public ::testing::Test {
protected:
    static constexpr int32_t kCell = 100;  // the camera's cell on both axes

    void SetUp() override {
        cam_ = engine_init();
        ASSERT_NE(cam_, nullptr);
        ASSERT_EQ(world_objects_init(51200, 51200, 2000), 0);
        cam_->look_at = 0;
        cam_->x = kCell * 256 + 128;
        cam_->y = 0;
        cam_->z = kCell * 256 + 128;
        set_view_group(0);
    }
    void TearDown() override {
        set_view_group(0);
        engine_release();
    }

    ObjectHandle& add(int32_t x, int32_t z, int16_t group = 0, int16_t radius = 4, int32_t y = 0) {
        ObjectHandle& h = handles_.emplace_back();
        h.x = x;
        h.y = y;
        h.z = z;
        EXPECT_EQ(object_create(&h, shape_.data(), 0, 0, 0, radius, group), 0);
        EXPECT_EQ(KX_PLACEOBJECT(&h), 0);
        return h;
    }
    // One object in every cell of the 41 x 41 cells around the camera's cell.
    void fill_cells() {
        for (int32_t dz = -20; dz <= 20; ++dz) {
            for (int32_t dx = -20; dx <= 20; ++dx) {
                add((kCell + dx) * 256 + 10, (kCell + dz) * 256 + 10);
            }
        }
    }
    std::vector<Cell> gathered_cells() const {
        std::vector<Cell> cells;
        const EngineTables* t = engine_tables();
        for (int32_t i = 0; i < cam_->visible_count; ++i) {
            cells.emplace_back(t->visible[i]->x / 256 - kCell, t->visible[i]->z / 256 - kCell);
        }
        return cells;
    }
    static std::vector<Cell> disc(int32_t sx, int32_t sz) {
        std::vector<Cell> cells;
        for (const auto& r : kDiscRows) {
            for (int32_t x = r[1]; x <= r[2]; ++x) {
                cells.emplace_back(sx + x, sz + r[0]);
            }
        }
        return cells;
    }

    CameraContext* cam_ = nullptr;
    std::vector<int32_t> shape_{1, 0, 0, 0, 0};
    std::deque<ObjectHandle> handles_;
};

TEST_F(VisibilityTest, DiscIsCentredOnTheCameraLookingStraightDownAndAheadOtherwise) {
    fill_cells();
    struct Case {
        double pitch;
        double heading;
        Cell shift;
    } cases[] = {
        {900, 0, {0, 0}},       // straight down
        {850, 0, {0, 1}},       // the collision query's camera
        {0, 0, {0, 8}},         // level, along +z
        {50, 900, {8, 0}},      // level, along +x
        {150, 1850, {0, -8}},   // level, along -z
        {0, 2700, {-8, 0}},     // level, along -x
        {-3600, 100, {1, 8}},   // angles outside a turn wrap round
    };
    for (const Case& c : cases) {
        cam_->pitch = c.pitch;
        cam_->heading = c.heading;
        gather_nearby_objects();
        EXPECT_EQ(cam_->visible_count, kDiscCells) << c.pitch << " / " << c.heading;
        EXPECT_EQ(cam_->candidate_count, kDiscCells);
        EXPECT_EQ(gathered_cells(), disc(c.shift.first, c.shift.second)) << c.pitch << " / " << c.heading;
    }
}

TEST_F(VisibilityTest, OffsetTableKeepsTheGivenRowsAndLooksAhead) {
    const Cell level[9] = {{0, 8}, {1, 8}, {2, 7}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {7, 2}, {8, 1}};
    for (int32_t row : {0, 1}) {
        for (int32_t column = 0; column < 9; ++column) {
            const CellOffset o = cell_offset(row, column);
            EXPECT_EQ(Cell(o.dx, o.dz), level[column]) << row << ", " << column;
        }
    }
    for (int32_t column = 0; column < 36; ++column) {
        const CellOffset o = cell_offset(8, column);
        const Cell expected = column <= 4 || column >= 32 ? Cell{0, 1}
                              : column <= 13              ? Cell{1, 0}
                              : column <= 22              ? Cell{0, -1}
                                                          : Cell{-1, 0};
        EXPECT_EQ(Cell(o.dx, o.dz), expected) << column;
        EXPECT_EQ(Cell(cell_offset(9, column).dx, cell_offset(9, column).dz), Cell(0, 0));
    }
    // Everywhere else: ahead of the camera while it looks below the horizon, behind it past the
    // vertical, and never further than the level reach of the given rows.
    for (int32_t row = 0; row < 36; ++row) {
        for (int32_t column = 0; column < 36; ++column) {
            const CellOffset o = cell_offset(row, column);
            const double h = column * 100 * M_PI / 1800;
            const double along = o.dx * std::sin(h) + o.dz * std::cos(h);
            const double forward = std::cos(row * 100 * M_PI / 1800);
            if (row != 9 && row != 27) {
                EXPECT_GT(along * forward, 0.0) << row << ", " << column;
            }
            EXPECT_LE(o.dx * o.dx + o.dz * o.dz, 65) << row << ", " << column;
        }
    }
}

TEST_F(VisibilityTest, ViewGroupsSkipOtherGroupsButKeepWalkingTheCell) {
    const int32_t x = kCell * 256 + 5;
    const int32_t z = kCell * 256 + 5;
    // Placed last is first in the cell: the list reads group 0, group 1, group 2.
    add(x, z, 2);
    add(x, z, 1);
    add(x, z, 0);
    cam_->pitch = 900;
    auto groups = [this] {
        std::vector<int32_t> g;
        for (int32_t i = 0; i < cam_->visible_count; ++i) {
            g.push_back(engine_tables()->visible[i]->view_group);
        }
        return g;
    };
    set_view_group(2);
    gather_nearby_objects();
    EXPECT_EQ(groups(), (std::vector<int32_t>{0, 2}));
    set_view_group(1);
    gather_nearby_objects();
    EXPECT_EQ(groups(), (std::vector<int32_t>{0, 1}));
    set_view_group(0);
    gather_nearby_objects();
    EXPECT_EQ(groups(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(VisibilityTest, CellRadiusGathersASquareMovedAhead) {
    fill_cells();
    cam_->cell_radius = 3;
    cam_->pitch = 900;  // nothing of the square is culled
    cam_->heading = 0;
    select_visible_objects(-100000, -100000, 100000, 100000);
    std::set<Cell> got;
    for (const Cell& c : gathered_cells()) {
        got.insert(c);
    }
    // Top-left = camera cell - 1, moved trunc(3 / 3) = 1 cell along +z.
    const std::set<Cell> expected{{-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 2}, {0, 2}, {1, 2}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(cam_->candidate_count, 9);
}

TEST_F(VisibilityTest, CullingKeepsWhatTouchesTheViewAndDropsTheRest) {
    // Level camera along +z from the centre of its cell; the view is 320 x 200 at focal 253 and
    // near 44. An object 1912 units ahead sits at depth 1000; with radius 4 its circle is 3 pixels
    // wide, and +x goes to the left of the picture.
    const int32_t x = static_cast<int32_t>(cam_->x);
    const int32_t z = static_cast<int32_t>(cam_->z);
    ObjectHandle& touching = add(x + 1290, z + 1912);      // centre -3: right edge on column 0
    ObjectHandle& outside = add(x + 1298, z + 1912);       // centre -4: one column short
    ObjectHandle& behind = add(x, z - 500);                // depth + radius < 0
    ObjectHandle& empty = add(x, z + 800, 0, -1000);       // a shape without vertices
    ObjectHandle& right = add(x - 1290, z + 1912);         // centre 323: left edge on column 320
    ObjectHandle& past_right = add(x - 1298, z + 1912);    // centre 324
    cam_->pitch = 0;
    cam_->heading = 0;
    select_visible_objects(0, 0, 319, 199);
    std::set<const WorldObject*> kept;
    for (int32_t i = 0; i < cam_->visible_count; ++i) {
        kept.insert(engine_tables()->visible[i]);
    }
    EXPECT_EQ(cam_->candidate_count, 6);
    EXPECT_TRUE(kept.count(touching.object));
    EXPECT_FALSE(kept.count(outside.object));
    EXPECT_FALSE(kept.count(behind.object));
    EXPECT_FALSE(kept.count(empty.object));
    EXPECT_TRUE(kept.count(right.object));
    EXPECT_FALSE(kept.count(past_right.object));

    // The same object against a view whose left edge is further in.
    select_visible_objects(1, 0, 319, 199);
    EXPECT_EQ(cam_->visible_count, 1);
}

TEST(Camera, ProjectionFromTheViewSize) {
    ASSERT_NE(engine_init(), nullptr);
    struct Case {
        int32_t w, h, focal_x, focal_y, near, centre_x, centre_y;
    } cases[] = {
        {320, 200, 253, 207, 24, 160, 100},
        {640, 480, 506, 497, 53, 320, 240},
        {800, 600, 632, 622, 66, 400, 300},
        {155, 99, 122, 102, 11, 77, 49},
    };
    for (const Case& c : cases) {
        view_set_projection(c.w, c.h);
        const CameraContext* cam = engine_camera();
        EXPECT_EQ(cam->focal_x, c.focal_x) << c.w;
        EXPECT_EQ(cam->focal_y, c.focal_y) << c.w;
        EXPECT_EQ(cam->near, c.near) << c.w;
        EXPECT_EQ(cam->centre_x, c.centre_x) << c.w;
        EXPECT_EQ(cam->centre_y, c.centre_y) << c.w;
    }
    engine_release();
}

TEST(Camera, LookAtInEveryQuadrant) {
    CameraContext* cam = engine_init();
    ASSERT_NE(cam, nullptr);
    struct Case {
        int32_t dx, dy, dz;  // target - camera
        double pitch, heading;
    } cases[] = {
        {100, -300, 173, 563, 300},     // below and ahead: looking down
        {173, 300, -100, 3036, 1200},   // above: past 2700
        {-100, 0, -173, 0, 2100},
        {-173, 0, 100, 0, 3000},
        {0, -50, 0, 900, 3000},         // straight below; heading unchanged
        {0, 50, 0, 2700, 3000},
        {0, 0, 40, 0, 0},
        {0, 0, -40, 0, 1800},
        {40, 0, 0, 0, 900},
        {-40, 0, 0, 0, 2700},
    };
    cam->x = 1000.0;
    cam->y = 500.0;
    cam->z = 2000.0;
    for (const Case& c : cases) {
        cam->target_x = static_cast<int32_t>(cam->x) + c.dx;
        cam->target_y = static_cast<int32_t>(cam->y) + c.dy;
        cam->target_z = static_cast<int32_t>(cam->z) + c.dz;
        cam->target_roll = 77;
        camera_look_at();
        EXPECT_EQ(cam->pitch, c.pitch) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(cam->heading, c.heading) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(cam->roll, 77);
    }
    engine_release();
}

TEST(Camera, RenderTargetSizeIgnoresOversizedTargets) {
    render_target_size(800, 600);
    render_target_size(1401, 200);
    render_target_size(320, 601);
    EXPECT_EQ(render_target_pitch(), 800);
    EXPECT_EQ(render_target_height(), 600);
    render_target_size(1400, 200);
    EXPECT_EQ(render_target_pitch(), 1400);
}

}  // namespace
}  // namespace zv
