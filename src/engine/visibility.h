#pragma once

#include <cstdint>

namespace zv {

// Choosing the objects of a view: gather the objects of the cells around (and ahead of) the
// camera, then keep those whose projected circle meets the view.

inline constexpr int32_t kCellOffsetRows = 36;  // by pitch / 100
inline constexpr int32_t kCellOffsetColumns = 36;  // by heading / 100
inline constexpr int32_t kDiscCells = 310;

struct CellOffset {
    int32_t dx;
    int32_t dz;
};
// How far the gathering disc is moved ahead of the camera for a pitch row and heading column.
CellOffset cell_offset(int32_t row, int32_t column);

// 0 gathers every object; n > 0 skips objects of other groups than 0 and n.
void set_view_group(int32_t group);
int32_t current_view_group();

// Fills the engine's visible list from the disc of cells around the camera; the count goes to
// both the visible and the candidate count of the camera context.
void gather_nearby_objects();
// Gathers (disc, or the square of the camera's cell radius) and culls against the view rectangle
// (inclusive pixels).
void select_visible_objects(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

}  // namespace zv
