#pragma once

// Where a lost car goes back on the track: the road piece two sections ahead on its route, at the
// middle of the piece's road faces, facing along the route.
#include <cstdint>

namespace zv {

struct SectionChain;

struct RestartPlace {
    int32_t piece = -1;
    int32_t section = 0;   // the piece's section number (negative on route 1)
    double heading = 0.0;  // the car's heading, [0, 2 pi)
    int32_t x = 0;         // world position; height upward
    int32_t y = 0;
    int32_t z = 0;
};

// The place for a car in `section` (negative on route 1 of a fork): section |s| + 2 on the car's
// route (route 1 skips forward over sections where only route 0 has a piece), section 0 when that
// passes the end of the lap. The point is the integer mean of the vertices of the piece's faces of
// material below 40 (all its faces when it has none).
RestartPlace restart_place(const SectionChain& chain, const int32_t* placements, const int32_t* mesh, int32_t section);

}  // namespace zv
