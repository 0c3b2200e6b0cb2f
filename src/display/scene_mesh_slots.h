#pragma once

// Which mesh slot holds the converted vertices of which shape, for the GPU scene. The shapes
// belong to the menus or to one race and go with them, while the GPU scene runs for the whole
// session: a full table hands over the slot drawn longest ago, never one drawn this frame, so a
// long session keeps finding slots and never holds more than kMaxMeshSlots vertex buffers.
// Bookkeeping only: the caller owns what a slot holds and converts a shape into it when told.
#include <array>
#include <cstdint>
#include <unordered_map>

namespace zv {

inline constexpr int32_t kMaxMeshSlots = 4096;

struct MeshSlotTable {
    std::array<const int32_t*, kMaxMeshSlots> shape{};  // compared, never read: it may be freed memory
    std::array<uint64_t, kMaxMeshSlots> used_frame{};
    // The slots in order of use, the latest first: a list through `newer` and `older` (-1 ends it).
    std::array<int32_t, kMaxMeshSlots> newer{};
    std::array<int32_t, kMaxMeshSlots> older{};
    int32_t latest = -1;
    int32_t oldest = -1;
    int32_t count = 0;  // slots ever handed out: 0 .. count - 1
    std::unordered_map<const int32_t*, int32_t> slot_of_shape;  // lookups only, never walked
};

struct MeshSlotLookup {
    int32_t slot = -1;     // -1: every slot is taken by a shape drawn this frame
    bool fresh = false;    // the slot is new to this shape (its previous contents are stale)
};

// The slot of `shape`, marked as used in `frame` (frames only count up).
MeshSlotLookup mesh_slot_lookup(MeshSlotTable& table, const int32_t* shape, uint64_t frame);

}  // namespace zv
