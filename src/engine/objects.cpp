/*
 * Links world objects into per-cell lists of the world grid. object_create takes a pool entry and
 * fills it from a handle; KX_PLACEOBJECT pushes it onto the list of the cell its x and z fall in;
 * KX_MOVEOBJECT moves it between lists; KX_HIDEOBJECT unlinks it. The handle's placed flag records
 * list membership. Because placing and moving copy the handle's placement before linking, the
 * object's stored x and z name the cell it was linked in, and hiding relies on that.
 */
#include "engine/objects.h"

#include <algorithm>
#include <cmath>

#include "engine/shapes.h"

namespace zv {
namespace {

// Objects keep no state of their own beyond the world's grid and pool.

bool cell_of(int32_t x, int32_t z, int32_t* index) {
    const WorldGrid& g = world_grid();
    if (g.cells == nullptr || x < 0 || z < 0 || x > g.width || z > g.depth) {
        return false;
    }
    // Worked example with 10 columns: a point at x = 3 * kCellSize + 5, z = 2 * kCellSize lies in
    // column 3, row 2, so its index is 23.
    const int32_t column = x / kCellSize;
    const int32_t row = z / kCellSize;
    if (column >= g.columns || row >= g.rows) {
        return false;
    }
    *index = row * g.columns + column;
    return true;
}

void link_into(int32_t cell, WorldObject* object) {
    WorldObject** head = &world_grid().cells[cell];
    object->next = *head;
    *head = object;
}

void unlink_from(int32_t cell, WorldObject* object) {
    // Walking pointers to links means removing the head needs no special case; an object not found
    // in the list leaves the list unchanged.
    for (WorldObject** p = &world_grid().cells[cell]; *p != nullptr; p = &(*p)->next) {
        if (*p == object) {
            *p = object->next;
            object->next = nullptr;
            return;
        }
    }
}

void copy_placement(const ObjectHandle& handle, WorldObject* object) {
    object->x = handle.x;
    object->y = handle.y;
    object->z = handle.z;
    object->a = static_cast<int16_t>(handle.a);
    object->b = static_cast<int16_t>(handle.b);
    object->c = static_cast<int16_t>(handle.c);
}

void fill_shape(WorldObject* object, int32_t* shape, int32_t texture_set, int16_t priority, int16_t user,
                int16_t radius, int16_t view_group) {
    object->shape = shape;
    object->texture_set = texture_set;
    object->priority = priority;
    object->user = user;
    object->radius = radius == -1 ? shape_radius(shape) : radius;
    object->view_group = view_group;
}

}  // namespace

int32_t object_create(ObjectHandle* handle, int32_t* shape, int32_t texture_set, int16_t priority, int16_t user,
                      int16_t radius, int16_t view_group) {
    if (handle == nullptr) {
        return -1;
    }
    WorldObject* object = world_take_object();
    if (object == nullptr) {
        return -1;
    }
    *object = WorldObject{};
    // The entry was just value-initialised, so no field or next link from an earlier use remains;
    // self then points back at the entry itself.
    object->self = object;
    fill_shape(object, shape, texture_set, priority, user, radius, view_group);
    copy_placement(*handle, object);
    handle->object = object;
    handle->placed = 0;
    return 0;
}

int32_t object_set_shape(ObjectHandle* handle, int32_t* shape, int32_t texture_set, int16_t priority, int16_t user,
                         int16_t radius, int16_t view_group) {
    if (handle == nullptr || handle->object == nullptr) {
        return -1;
    }
    fill_shape(handle->object, shape, texture_set, priority, user, radius, view_group);
    return 0;
}

int32_t KX_PLACEOBJECT(ObjectHandle* handle) {
    if (handle == nullptr || handle->object == nullptr) {
        return -1;
    }
    if (handle->placed) {
        // An object that is already placed stays where it is and answers success; moving it needs
        // KX_MOVEOBJECT.
        return 0;
    }
    int32_t cell = 0;
    if (!cell_of(handle->x, handle->z, &cell)) {
        return -1;  // a cell outside the grid has no list to join
    }
    copy_placement(*handle, handle->object);
    link_into(cell, handle->object);
    handle->placed = 1;
    return 0;
}

int32_t KX_MOVEOBJECT(ObjectHandle* handle) {
    if (handle == nullptr || handle->object == nullptr) {
        return -1;
    }
    int32_t cell = 0;
    if (!cell_of(handle->x, handle->z, &cell)) {
        return -1;
    }
    WorldObject* object = handle->object;
    int32_t old_cell = 0;
    // The old cell comes from the object's stored position, which must be read before
    // copy_placement overwrites it.
    const bool had_cell = cell_of(object->x, object->z, &old_cell);
    copy_placement(*handle, object);
    // An unplaced object only takes the new placement; it joins a list when KX_PLACEOBJECT runs.
    if (handle->placed && had_cell && old_cell != cell) {
        unlink_from(old_cell, object);
        link_into(cell, object);
    }
    return 0;
}

int32_t KX_HIDEOBJECT(ObjectHandle* handle) {
    if (handle == nullptr || handle->object == nullptr) {
        return -1;
    }
    if (handle->placed) {
        int32_t cell = 0;
        if (cell_of(handle->object->x, handle->object->z, &cell)) {
            unlink_from(cell, handle->object);
        }
        handle->placed = 0;
    }
    return 0;
}

int16_t shape_radius(const int32_t* shape) {
    if (shape == nullptr || shape_vertex_count(shape) <= 0) {
        return -1000;
    }
    const int32_t* v = shape_vertices(shape);
    int64_t largest = 0;
    for (int32_t i = 0; i < shape_vertex_count(shape); ++i, v += 3) {
        const double x = v[0];
        const double y = v[1];
        const double z = v[2];
        // The sum of absolute coordinates is never less than the distance, so a vertex whose sum
        // is not above the current largest cannot raise it and skips the square root. After (3, 4,
        // 0) gives 5, the vertex (2, 2, 0), with sum 4, is skipped.
        if (std::fabs(x) + std::fabs(y) + std::fabs(z) > static_cast<double>(largest)) {
            largest = std::max(largest, static_cast<int64_t>(std::sqrt(x * x + y * y + z * z)));
        }
    }
    // A radius past the int16 range would turn negative and hide the object.
    return static_cast<int16_t>(std::min<int64_t>(largest, 32767));
}

}  // namespace zv
