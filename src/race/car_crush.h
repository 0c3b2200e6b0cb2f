#pragma once

// The flattened copy of a car's body shape that a car landed on wears until it is restored.
#include <cstddef>
#include <cstdint>

namespace zv {

// Copies `shape` into `out` (room for `room` words) with every vertex x 1.2, y x 0.2 and
// z x 1.6 (truncated); the faces stay. The words written, 0 when the copy does not fit.
size_t flatten_car_mesh(const int32_t* shape, int32_t* out, size_t room);

}  // namespace zv
