/*
 * Keeps the mesh slots in a most-recent-first doubly linked list threaded through table.newer and
 * table.older, with a hash map from shape pointer to slot. A hit moves its slot to the front. A
 * miss takes an unused slot while any remain, otherwise it takes the tail unless the tail was used
 * this frame.
 */
#include "display/scene_mesh_slots.h"

#include <cstddef>

namespace zv {
namespace {

size_t at(int32_t slot) { return static_cast<size_t>(slot); }

// Joins the slot's neighbours, moving latest or oldest instead when the slot is at an end; the
// slot's own links stay stale until make_latest rewrites them.
void unlink(MeshSlotTable& table, int32_t slot) {
    const int32_t newer = table.newer[at(slot)];
    const int32_t older = table.older[at(slot)];
    (newer >= 0 ? table.older[at(newer)] : table.latest) = older;
    (older >= 0 ? table.newer[at(older)] : table.oldest) = newer;
}

void make_latest(MeshSlotTable& table, int32_t slot) {
    table.newer[at(slot)] = -1;
    table.older[at(slot)] = table.latest;
    (table.latest >= 0 ? table.newer[at(table.latest)] : table.oldest) = slot;
    table.latest = slot;
}

}  // namespace

MeshSlotLookup mesh_slot_lookup(MeshSlotTable& table, const int32_t* shape, uint64_t frame) {
    const auto found = table.slot_of_shape.find(shape);
    if (found != table.slot_of_shape.end()) {
        const int32_t slot = found->second;
        table.used_frame[at(slot)] = frame;
        unlink(table, slot);
        make_latest(table, slot);
        return {slot, false};
    }
    int32_t slot = -1;
    if (table.count < kMaxMeshSlots) {
        slot = table.count++;
    } else {
        slot = table.oldest;
        if (table.used_frame[at(slot)] == frame) {
            return {};  // the oldest was drawn this frame, and so were all the others
        }
        unlink(table, slot);
        // The evicted shape's key is erased, so a later lookup for that shape misses and is
        // reported as fresh.
        table.slot_of_shape.erase(table.shape[at(slot)]);
    }
    table.shape[at(slot)] = shape;
    table.used_frame[at(slot)] = frame;
    make_latest(table, slot);
    table.slot_of_shape.emplace(shape, slot);
    return {slot, true};
}

}  // namespace zv
