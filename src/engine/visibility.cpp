/*
 * Picks the objects a frame will draw in two stages that share the engine's visible list.
 * Gathering walks grid cells near the camera and appends each live object of an accepted view
 * group, up to kMaxVisibleObjects. The cells are either a fixed 310-cell disc, shifted ahead by an
 * offset looked up by pitch and heading, or an n x n square pushed a third of n along the heading.
 * Culling then projects each gathered object with a fixed-point rotation and compacts the list in
 * place to those whose screen circle meets the view rectangle. The offset table is built once on
 * first use and kept in file-wide state with the view group.
 */
#include "engine/visibility.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/world.h"

namespace zv {
namespace {

// One row of the disc: cells x_from to x_to inclusive, z rows from the centre cell.
struct DiscRow {
    int32_t z;
    int32_t x_from;
    int32_t x_to;
};

// 310 cells, scanned row by row.
constexpr std::array<DiscRow, 20> kDisc = {{
    {-10, -3, 4}, {-9, -5, 6}, {-8, -6, 7}, {-7, -7, 8}, {-6, -8, 9}, {-5, -8, 9}, {-4, -9, 10},
    {-3, -9, 9},  {-2, -9, 9}, {-1, -9, 9}, {0, -9, 9},  {1, -9, 9},  {2, -9, 9},  {3, -9, 9},
    {4, -8, 8},   {5, -8, 7},  {6, -7, 6},  {7, -6, 5},  {8, -5, 4},  {9, -3, -2},
}};

// A level camera looks about eight cells ahead; these are the offsets for headings 0-800.
constexpr std::array<CellOffset, 9> kLevelQuadrant = {{
    {0, 8}, {1, 8}, {2, 7}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {7, 2}, {8, 1},
}};

using OffsetTable = std::array<std::array<CellOffset, kCellOffsetColumns>, kCellOffsetRows>;

// view_group filters every gather; offsets_built guards the one-time build of offsets, which is
// never redone.
struct VisibilityState {
    int32_t view_group = 0;
    OffsetTable offsets{};
    bool offsets_built = false;
};

VisibilityState g_vis;

// Headings turn clockwise seen from above: +z, then +x.
CellOffset quarter_turn(CellOffset o) { return CellOffset{o.dz, -o.dx}; }

// A level camera's offset for a heading column: the first quarter turned round.
CellOffset level_offset(int32_t column) {
    // column % 9 picks the entry within a 900-tenth quarter and column / 9 the number of quarter
    // turns; column 10 takes {1, 8}, turned once to {8, -1}.
    CellOffset o = kLevelQuadrant[static_cast<size_t>(column % 9)];
    for (int32_t q = 0; q < column / 9; ++q) {
        o = quarter_turn(o);
    }
    return o;
}

void build_offsets() {
    constexpr double kTenthToRadian = 3.14159265358979323846 / 1800.0;
    for (int32_t row = 0; row < kCellOffsetRows; ++row) {
        for (int32_t column = 0; column < kCellOffsetColumns; ++column) {
            CellOffset o{0, 0};
            // Rows 0 and 1, pitch below 200, use the level offsets unscaled; row 9 falls through
            // and stays {0, 0}.
            if (row <= 1) {
                o = level_offset(column);
            } else if (row == 8) {
                // Nearly straight down: one cell towards the nearest axis.
                const int32_t quadrant = ((column + 4) / 9) % 4;
                // Adding 4 rounds the column to the nearest multiple of 9: column 31 gives (35 /
                // 9) % 4 = 3, and three turns take {0, 1} to {-1, 0}.
                o = CellOffset{0, 1};
                for (int32_t q = 0; q < quadrant; ++q) {
                    o = quarter_turn(o);
                }
            } else if (row != 9) {
                // The level pattern, shortened by cos(pitch): row 1 comes out as given, and past
                // the vertical the area moves behind the camera.
                const CellOffset level = level_offset(column);
                // Row 4 gives cos 40 degrees, about 0.766, so the heading-0 offset {0, 8} becomes
                // {0, 6}.
                const double reach = std::cos(row * 100 * kTenthToRadian);
                o = CellOffset{static_cast<int32_t>(std::lround(reach * level.dx)),
                               static_cast<int32_t>(std::lround(reach * level.dz))};
            }
            g_vis.offsets[static_cast<size_t>(row)][static_cast<size_t>(column)] = o;
        }
    }
    g_vis.offsets_built = true;
}

// Table index of an angle: trunc(angle / 100), brought into a turn first when it falls outside.
int32_t angle_index(double angle) {
    // Angles from 0 up to 3600 take the first path; others are reduced modulo 3600, with NaN and
    // infinity going to 0. Example: -150 gives -150 + 3600 = 3450, index 34.
    const double index = std::trunc(angle / 100.0);
    if (index >= 0.0 && index < 36.0) {
        return static_cast<int32_t>(index);
    }
    double a = std::fmod(angle, 3600.0);
    if (!(a >= 0.0)) {
        a = std::isfinite(a) ? a + 3600.0 : 0.0;
    }
    const int32_t wrapped = static_cast<int32_t>(a / 100.0);
    // A tiny negative a plus 3600 can round to exactly 3600, hence the cap at 35.
    return wrapped < 36 ? wrapped : 35;
}

int32_t clamp_to_int(double v) {
    // NaN fails this test and maps to the low limit; clamping to plus or minus 2e9 keeps the cast
    // within int32.
    if (!(v > -2.0e9)) {
        return -2000000000;
    }
    return v < 2.0e9 ? static_cast<int32_t>(v) : 2000000000;
}

// Truncation rounds toward zero, so positions -255 to 255 all fall in cell 0.
int32_t camera_cell(double position) { return clamp_to_int(std::trunc(position / kCellSize)); }

void take_cell(const WorldGrid& grid, int32_t column, int32_t row, WorldObject** list, int32_t* count) {
    // Cells outside the grid are skipped, so a disc or square may hang over the grid's edge.
    if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) {
        return;
    }
    const int32_t group = g_vis.view_group;
    for (WorldObject* o = grid.cells[static_cast<size_t>(row) * grid.columns + column]; o != nullptr; o = o->next) {
        // Once the list is full, the remaining cells are still visited but add nothing.
        if (*count >= kMaxVisibleObjects) {
            return;
        }
        if (o->self != o) {
            continue;
        }
        // Group 0 on either side passes; otherwise the two groups must match.
        if (group == 0 || o->view_group == 0 || o->view_group == group) {
            list[(*count)++] = o;
        }
    }
}

int32_t gather_disc(const EngineTables& t) {
    const CameraContext& cam = *t.camera;
    const WorldGrid& grid = world_grid();
    if (grid.cells == nullptr) {
        return 0;
    }
    if (!g_vis.offsets_built) {
        build_offsets();
    }
    // The pitch picks the row and the heading picks the column, both through angle_index.
    const CellOffset shift = g_vis.offsets[static_cast<size_t>(angle_index(cam.pitch))]
                                          [static_cast<size_t>(angle_index(cam.heading))];
    const int32_t cx = camera_cell(cam.x) + shift.dx;
    const int32_t cz = camera_cell(cam.z) + shift.dz;
    int32_t count = 0;
    for (const DiscRow& r : kDisc) {
        for (int32_t x = r.x_from; x <= r.x_to; ++x) {
            take_cell(grid, cx + x, cz + r.z, t.visible, &count);
        }
    }
    return count;
}

int32_t gather_square(const EngineTables& t) {
    const CameraContext& cam = *t.camera;
    const WorldGrid& grid = world_grid();
    if (grid.cells == nullptr) {
        return 0;
    }
    // The square's corner starts n / 2 cells before the camera cell and is pushed n / 3 cells
    // along the heading. For n = 9 and heading 900, left moves by -4 + 3 and top by -4 + 0.
    const int32_t n = cam.cell_radius;
    const double heading = cam.heading * 3.14159265358979323846 / 1800.0;
    const int32_t ahead = n / 3;
    const int32_t left = camera_cell(cam.x) - n / 2 + clamp_to_int(std::trunc(std::sin(heading) * ahead));
    const int32_t top = camera_cell(cam.z) - n / 2 + clamp_to_int(std::trunc(std::cos(heading) * ahead));
    // Only the part of the square inside the grid can hold objects.
    const int64_t z0 = std::max<int64_t>(top, 0);
    // Sums are taken in 64 bits so top + n cannot overflow near the clamp limits.
    const int64_t z1 = std::min<int64_t>(static_cast<int64_t>(top) + n, grid.rows);
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(left) + n, grid.columns);
    int32_t count = 0;
    for (int64_t z = z0; z < z1; ++z) {
        for (int64_t x = x0; x < x1; ++x) {
            take_cell(grid, static_cast<int32_t>(x), static_cast<int32_t>(z), t.visible, &count);
        }
    }
    return count;
}

int32_t cull(const EngineTables& t, int32_t count, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const CameraContext& cam = *t.camera;
    constexpr double kTenthToRadian = 3.14159265358979323846 / 1800.0;
    const double p = -cam.pitch * kTenthToRadian;
    const double h = -cam.heading * kTenthToRadian;
    const double r = -cam.roll * kTenthToRadian;
    const double cP = std::cos(p), sP = std::sin(p);
    const double cH = std::cos(h), sH = std::sin(h);
    const double cR = std::cos(r), sR = std::sin(r);
    // The rotation rows are scaled by 16384 and the products are shifted right by 15, so camera
    // coordinates come out at half the world scale.
    auto fixed = [](double v) { return static_cast<int64_t>(v * 16384.0); };
    const int64_t rx[3] = {fixed(cR * cH - sR * sH * sP), fixed(-sR * cP), fixed(sR * sP * cH + sH * cR)};
    const int64_t ry[3] = {fixed(sR * cH + cR * sH * sP), fixed(cR * cP), fixed(sR * sH - sP * cH * cR)};
    const int64_t rz[3] = {fixed(-sH * cP), fixed(sP), fixed(cH * cP)};
    const int64_t near = cam.near;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        WorldObject* o = t.visible[i];
        const int64_t rel[3] = {clamp_to_int(std::trunc(o->x - cam.x)), clamp_to_int(std::trunc(o->y - cam.y)),
                                clamp_to_int(std::trunc(o->z - cam.z))};
        int64_t depth = ((rz[0] * rel[0] + rz[1] * rel[1] + rz[2] * rel[2]) >> 15) + near;
        // An object whose depth plus radius is still below zero lies wholly behind the camera and
        // is dropped.
        if (depth + o->radius < 0) {
            continue;
        }
        // An object straddling the camera is projected as if it lay at near depth.
        depth = std::max<int64_t>(depth, std::max<int64_t>(near, 1));  // never divide by zero
        const int64_t sx =
            cam.centre_x + (((rx[0] * rel[0] + rx[1] * rel[1] + rx[2] * rel[2]) >> 15) * -cam.focal_x) / depth;
        // The circle's screen radius is radius * focal / depth plus a two-pixel margin.
        const int64_t mx = 2 + o->radius * static_cast<int64_t>(cam.focal_x) / depth;
        const int64_t sy =
            cam.centre_y + (((ry[0] * rel[0] + ry[1] * rel[1] + ry[2] * rel[2]) >> 15) * -cam.focal_y) / depth;
        const int64_t my = 2 + o->radius * static_cast<int64_t>(cam.focal_y) / depth;
        // The x test is inclusive at both ends and the y test strict; the far edges are x1 + 1 and
        // y1 + 1.
        if (sx + mx >= x0 && sx - mx <= int64_t{x1} + 1 && sy + my > y0 && sy - my < int64_t{y1} + 1) {
            // kept never passes i, so this overwrites only entries already read.
            t.visible[kept++] = o;
        }
    }
    return kept;
}

}  // namespace

// This builds the table too, so it works before any gathering; indices out of range give {0, 0}.
CellOffset cell_offset(int32_t row, int32_t column) {
    if (!g_vis.offsets_built) {
        build_offsets();
    }
    if (row < 0 || row >= kCellOffsetRows || column < 0 || column >= kCellOffsetColumns) {
        return CellOffset{0, 0};
    }
    return g_vis.offsets[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void set_view_group(int32_t group) { g_vis.view_group = group; }
int32_t current_view_group() { return g_vis.view_group; }

void gather_nearby_objects() {
    EngineTables* t = engine_tables();
    if (t == nullptr) {
        return;
    }
    // Only the disc is gathered here, whatever cell_radius says, and nothing is culled.
    const int32_t count = gather_disc(*t);
    t->camera->visible_count = count;
    t->camera->candidate_count = count;
}

void select_visible_objects(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    EngineTables* t = engine_tables();
    if (t == nullptr) {
        return;
    }
    const int32_t count = t->camera->cell_radius > 0 ? gather_square(*t) : gather_disc(*t);
    t->camera->candidate_count = count;
    t->camera->visible_count = cull(*t, count, x0, y0, x1, y1);
}

}  // namespace zv
