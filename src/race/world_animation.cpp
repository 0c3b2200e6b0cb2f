/*
 * Steps placed objects through their recorded frames. A record holds the frame count, the index of
 * the next frame, then six words per frame: x, y and z steps and three angles. AnimTick applies
 * the next frame to each handle: it subtracts the steps, takes the angles, moves the object and
 * advances the index. The index wraps to 0 on the tick after it reaches the count.
 * animation_moving reads the frame last applied and the one before it.
 */
#include "race/world_animation.h"

#include <algorithm>

#include "engine/objects.h"
#include "platform/log.h"

namespace zv {
namespace {

constexpr int32_t kFrameWords = 6;  // x, y, z steps and three angles

// Folds one turn only: 3700 becomes 100, but 7300 becomes 3700.
int32_t turn(int32_t angle) { return angle >= 3600 ? angle - 3600 : angle; }

}  // namespace

bool animation_moving(const int32_t* words, size_t count, size_t p) {
    const int64_t start = animation_record(words, count, p);
    if (start < 0) {
        return false;
    }
    const int32_t* record = words + start;
    const int32_t frames = record[0];
    if (frames < 2 || start + 2 + int64_t{kFrameWords} * frames > static_cast<int64_t>(count)) {
        return false;
    }
    // The frame shown last and the one before it.
    const int32_t last = record[1] > 0 && record[1] <= frames ? record[1] - 1 : frames - 1;
    const int32_t before = last > 0 ? last - 1 : frames - 1;
    const int32_t* f = record + 2 + kFrameWords * last;
    const int32_t* g = record + 2 + kFrameWords * before;
    // The object moves when its last frame stepped it, or when any folded angle differs from the
    // previous frame's.
    return f[0] != 0 || f[1] != 0 || f[2] != 0 || turn(f[3]) != turn(g[3]) || turn(f[4]) != turn(g[4]) ||
           turn(f[5]) != turn(g[5]);
}

void AnimTick(int32_t* words, size_t count, std::vector<ObjectHandle>& handles, std::vector<uint8_t>& reported) {
    if (words == nullptr) {
        return;
    }
    // The table only grows, so flags already set survive a change in the number of handles.
    reported.resize(std::max(reported.size(), handles.size()));
    for (size_t p = 0; p < handles.size(); ++p) {
        ObjectHandle& h = handles[p];
        const int64_t start = animation_record(words, count, p);
        if (start < 0 || h.object == nullptr) {
            continue;
        }
        int32_t* record = words + start;
        if (record[1] >= record[0] || record[1] < 0) {
            record[1] = 0;
        }
        // A frame that would run past the words is skipped, and the index stays as it is.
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
        if (KX_MOVEOBJECT(&h) != 0 && reported[p] == 0) {
            reported[p] = 1;
            log_line("FEL VID KX_MOVEOBJECT ANIM OBJ\n");
        }
        // The index advances even when the move failed.
        record[1] += 1;
    }
}

}  // namespace zv
