#pragma once

// Placed objects that follow their recorded frames (flags, barriers, machines), one frame per
// animation unit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/world.h"

namespace zv {

// One animation unit: every animated object whose engine object exists steps by its frame's
// offset and takes the frame's angles. `words` are the level's positions already turned into
// steps; `handles` the placed objects' handles in placement order. A move that fails is logged
// ("FEL VID KX_MOVEOBJECT ANIM OBJ") the first time only: `reported` keeps, per placement, the
// objects already logged, and lives as long as the race.
void AnimTick(int32_t* words, size_t count, std::vector<ObjectHandle>& handles, std::vector<uint8_t>& reported);

// Word index of placed object p's animation record, -1 when it is not animated. Inline: the
// trigger test asks it of every placed object for every car each tick. The loader checked every
// record.
inline int64_t animation_record(const int32_t* words, size_t count, size_t p) {
    if (words == nullptr || p >= count || words[p] == -1) {
        return -1;
    }
    const int64_t start = static_cast<int64_t>(p) + words[p];
    return start >= 0 && start + 2 <= static_cast<int64_t>(count) ? start : -1;
}

// True when the object's last step moved or turned it.
bool animation_moving(const int32_t* words, size_t count, size_t p);

}  // namespace zv
