#pragma once

// The flattened copy of a car's body shape that a car landed on wears until it is restored.
#include <cstddef>
#include <cstdint>

#include "engine/world.h"

namespace zv {

struct RaceWorld;

// Copies `shape` into `out` (room for `room` words) with every vertex x 1.2, y x 0.2 and
// z x 1.6 (truncated); the faces stay. The words written, 0 when the copy does not fit.
size_t flatten_car_mesh(const int32_t* shape, int32_t* out, size_t room);

// The shape a car's body wears: its model's mesh, or the flattened copy made in the car's own mesh
// buffer; null when the car has no model mesh or the copy does not fit.
int32_t* car_body_mesh(RaceWorld& world, int32_t car, bool flattened);

// Puts that shape on the car's body object, keeping the object's other values. False when there
// is no shape or no object.
bool wear_car_mesh(RaceWorld& world, int32_t car, ObjectHandle& body, bool flattened);

}  // namespace zv
