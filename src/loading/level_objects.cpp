/*
 * Creates engine objects for a level's placements and picks out the loose objects that cars can
 * hit. create_level_objects walks the placements twice, kinds below 100 first and then the rest.
 * It skips obstacles when in.obstacles is off and records the order in which objects are made.
 * handles is indexed by placement, and find_collision_objects treats a handle with a null object
 * as not created while it collects the loose kinds.
 */
#include "loading/level_objects.h"

#include "engine/objects.h"
#include "game_facts.h"
#include "engine/placements.h"
#include "loading/animation_positions.h"

namespace zv {

// Kinds 350 and 351 count as obstacles only when the placement is animated.
bool placement_is_obstacle(int32_t kind, bool animated) {
    return (kind >= 150 && kind <= 199) || (kind >= 300 && kind <= 349) || kind == 357 ||
           ((kind == 350 || kind == 351) && animated);
}

bool create_level_objects(const LevelObjectInputs& in, LevelObjects* out) {
    const int32_t count = placement_count(in.placements);
    // One slot per placement, so handles[i] always belongs to placement i, including placements
    // that are skipped.
    out->handles.assign(static_cast<size_t>(count), ObjectHandle{});
    out->creation_order.clear();
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            const Placement p = placement_at(in.placements, i);
            // Pass 0 takes kinds below 100 and pass 1 takes kinds 100 and up, so each placement is
            // considered exactly once.
            if ((p.kind >= 100) != (pass == 1)) {
                continue;
            }
            // Without a positions array no placement counts as animated, so kinds 350 and 351 are
            // never skipped as obstacles.
            const bool animated =
                in.positions != nullptr && animation_record_start(in.positions, in.position_words, i) >= 0;
            if (!in.obstacles && placement_is_obstacle(p.kind, animated)) {
                continue;
            }
            const auto at = static_cast<size_t>(i);
            ObjectHandle& h = out->handles[at];
            placement_world_position(p, &h.x, &h.y, &h.z);
            // A placement past the end of the section or view-group list gets kNoSection or group
            // 0.
            const int32_t section = at < in.sections.size() ? in.sections[at] : kNoSection;
            const int32_t group = at < in.view_groups.size() ? in.view_groups[at] : 0;
            if (object_create(&h, in.mesh + p.shape_offset, 0, static_cast<int16_t>(p.kind),
                              static_cast<int16_t>(section), -1, static_cast<int16_t>(group)) != 0) {
                // Stops at the first failure; objects created before it remain in handles and
                // creation_order.
                return false;
            }
            KX_PLACEOBJECT(&h);
            out->creation_order.push_back(i);
        }
    }
    return true;
}

bool find_collision_objects(const int32_t* placements, const LevelObjects& objects, std::vector<CollisionObject>* out,
                            int32_t* missing) {
    out->clear();
    const auto count = static_cast<int32_t>(objects.handles.size());
    for (int32_t i = 0; i < count; ++i) {
        if (objects.handles[static_cast<size_t>(i)].object == nullptr) {
            continue;
        }
        const int32_t kind = placement_at(placements, i).kind;
        if (kind < kLooseKindFirst || kind > kLooseKindLast) {
            continue;
        }
        // A kind inside 150–199 but past the five-entry table stops the scan and reports that
        // placement in missing. For example, kind 157 is loose kind 7, which has no entry.
        if (kind - kLooseKindFirst >= static_cast<int32_t>(kLooseKinds.size())) {
            *missing = i;
            return false;
        }
        // Stores the placement index with its loose kind, so kind 152 gives loose kind 2, a cone.
        out->push_back({i, kind - kLooseKindFirst});
    }
    return true;
}

}  // namespace zv
