#include "race/world_animation.h"

#include "engine/objects.h"
#include "platform/log.h"

namespace zv {
namespace {

constexpr int32_t kFrameWords = 6;  // x, y, z steps and three angles

int32_t turn(int32_t angle) { return angle >= 3600 ? angle - 3600 : angle; }

// Word index of object p's record (the loader checked every record), -1 when not animated.
int64_t record_start(const int32_t* words, size_t count, size_t p) {
    if (p >= count || words[p] == -1) {
        return -1;
    }
    const int64_t start = static_cast<int64_t>(p) + words[p];
    return start >= 0 && start + 2 <= static_cast<int64_t>(count) ? start : -1;
}

}  // namespace

void AnimTick(int32_t* words, size_t count, std::vector<ObjectHandle>& handles) {
    if (words == nullptr) {
        return;
    }
    for (size_t p = 0; p < handles.size(); ++p) {
        ObjectHandle& h = handles[p];
        const int64_t start = record_start(words, count, p);
        if (start < 0 || h.object == nullptr) {
            continue;
        }
        int32_t* record = words + start;
        if (record[1] >= record[0] || record[1] < 0) {
            record[1] = 0;
        }
        if (start + 2 + int64_t{kFrameWords} * (record[1] + 1) > static_cast<int64_t>(count)) {
            continue;
        }
        const int32_t* frame = record + 2 + kFrameWords * record[1];
        h.x -= frame[0];
        h.y -= frame[1];
        h.z -= frame[2];
        h.a = turn(frame[3]);
        h.b = turn(frame[4]);
        h.c = turn(frame[5]);
        if (KX_MOVEOBJECT(&h) != 0) {
            log_line("FEL VID KX_MOVEOBJECT ANIM OBJ\n");
        }
        record[1] += 1;
    }
}

}  // namespace zv
