#pragma once

// The world objects near a point, as the contacts see them: kind, position and shape.
#include <cstdint>
#include <vector>

namespace zv {

struct NearObject {
    int32_t kind = 0;
    int32_t x = 0, y = 0, z = 0;       // world position, y upward
    const int32_t* shape = nullptr;    // vertices x, y (downward), z; faces with their materials
    int32_t section = 0;               // the section the object belongs to
};

// Gathers the objects of the cells around (x, z) the way a view straight down from `height`
// above the point would, restricted to a view group (0: every group). The renderer's camera and
// view group are left as they were. Without a world the list is empty.
void query_neighbourhood(double x, double y, double z, double height, int32_t view_group, std::vector<NearObject>& out);

}  // namespace zv
