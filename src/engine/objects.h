#pragma once

#include <cstdint>

#include "engine/world.h"

namespace zv {

// Object operations of the game. They answer 0 on success and -1 on failure.

// Takes the next pool entry for the handle, with the handle's position and angles; the object is
// not in the grid yet. A radius of -1 is computed with shape_radius.
int32_t object_create(ObjectHandle* handle, int32_t* shape, int32_t texture_set, int16_t priority, int16_t user,
                      int16_t radius, int16_t view_group);
// Replaces the shape and the values that go with it; position, angles and grid membership stay.
int32_t object_set_shape(ObjectHandle* handle, int32_t* shape, int32_t texture_set, int16_t priority, int16_t user,
                         int16_t radius, int16_t view_group);

// Puts an unplaced object at the head of its cell's list; -1 when the position is outside the
// world (the object stays unplaced).
int32_t KX_PLACEOBJECT(ObjectHandle* handle);
// Updates position and angles, changing cell when needed; -1 and nothing changed when the new
// position is outside the world.
int32_t KX_MOVEOBJECT(ObjectHandle* handle);
// Takes a placed object out of its cell; it keeps its pool entry.
int32_t KX_HIDEOBJECT(ObjectHandle* handle);

// Bounding radius: the largest whole distance of a vertex from the origin; -1000 without
// vertices.
int16_t shape_radius(const int32_t* shape);

}  // namespace zv
