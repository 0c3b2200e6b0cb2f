#pragma once

// The world objects of a level's placements, created in two passes: the ground and road pieces
// (kinds below 100) first, then everything standing on them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/placements.h"
#include "engine/world.h"

namespace zv {

// Kinds left out while the obstacles switch is off: loose objects, triggers and the barrier
// kind; the two gate kinds only when they are animated.
bool placement_is_obstacle(int32_t kind, bool animated);

struct LevelObjectInputs {
    const int32_t* placements = nullptr;  // checked against the mesh
    int32_t* mesh = nullptr;
    const int32_t* positions = nullptr;   // animated positions' head, or null
    size_t position_words = 0;
    std::span<const int32_t> sections;    // per placement; empty: none in the chain
    std::span<const int32_t> view_groups; // per placement; empty: every group
    bool obstacles = true;
};

struct LevelObjects {
    std::vector<ObjectHandle> handles;     // per placement; object null when not created
    std::vector<int32_t> creation_order;   // placement of each world object, in creation order
};

// Creates and places the objects (texture set 0, priority = kind, user = section). False when
// the world has no object left.
bool create_level_objects(const LevelObjectInputs& in, LevelObjects* out);

// A created object that cars knock away: its placement and its loose-object kind.
struct CollisionObject {
    int32_t placement = 0;
    int32_t kind = 0;
};

// The loose objects among the created ones, in placement order. False when one is of a kind that
// has no collision values; `missing` then names its placement.
bool find_collision_objects(const int32_t* placements, const LevelObjects& objects, std::vector<CollisionObject>* out,
                            int32_t* missing);

}  // namespace zv
