/*
 * Checks and rewrites the level's animated-position words. animation_record_start turns an
 * object's self-relative head offset into the start of its record. animation_positions_check
 * confirms that each head offset, and each record it names, lies inside the array.
 * animation_positions_to_steps then rewrites each record's frame positions in place as steps to
 * the next frame. The conversion reads records through the lookup without further bounds checks,
 * so it needs a file that has already passed the check.
 */
#include "loading/animation_positions.h"

#include <array>
#include <cstddef>

namespace zv {

int32_t animation_record_start(const int32_t* words, size_t count, int32_t object) {
    if (object < 0 || static_cast<size_t>(object) >= count || words[object] == kNotAnimated) {
        return -1;
    }
    // Example: object 3 with offset 10 has its record starting at word 13.
    return object + words[object];
}

bool animation_positions_check(const int32_t* words, size_t count, int32_t object_count, std::string* problem) {
    if (object_count < 0 || static_cast<size_t>(object_count) > count) {
        *problem = "holds " + std::to_string(count) + " words, fewer than the " + std::to_string(object_count) +
                   " placed objects";
        return false;
    }
    for (int32_t p = 0; p < object_count; ++p) {
        if (words[p] == kNotAnimated) {
            continue;
        }
        // Widened to 64 bits so a large offset added to p cannot overflow before the bounds test.
        const int64_t start = static_cast<int64_t>(p) + words[p];
        const std::string who = "object " + std::to_string(p);
        // A start below object_count would point back into the head, and start + 2 must leave room
        // for the frame count and current-frame words.
        if (start < object_count || start + 2 > static_cast<int64_t>(count)) {
            *problem = who + " has its record at word " + std::to_string(start) + ", outside the records";
            return false;
        }
        const int32_t frames = words[start];
        // Example: 2 frames need 2 + 2 × 6 = 14 words from start.
        if (frames < 1 || start + 2 + static_cast<int64_t>(frames) * kAnimationFrameWords > static_cast<int64_t>(count)) {
            *problem = who + " has " + std::to_string(frames) + " frames, which do not fit the file";
            return false;
        }
    }
    return true;
}

void animation_positions_to_steps(int32_t* words, size_t count, int32_t object_count) {
    for (int32_t p = 0; p < object_count; ++p) {
        const int32_t start = animation_record_start(words, count, p);
        if (start < 0) {
            continue;
        }
        const int32_t frames = words[start];
        int32_t* frame = words + start + 2;
        // Frame 0's x, y and z are saved before the loop, because j = 0 overwrites them and the
        // last frame still needs the originals. With one frame, next is this copy of itself, so
        // the step is zero.
        const std::array<int32_t, 3> first = {frame[0], frame[1], frame[2]};
        for (int32_t j = 0; j < frames; ++j) {
            int32_t* here = frame + static_cast<ptrdiff_t>(j) * kAnimationFrameWords;
            const int32_t* next = j + 1 < frames ? here + kAnimationFrameWords : first.data();
            // Only the three position words change; the three angle words of each frame keep their
            // values.
            for (int32_t axis = 0; axis < 3; ++axis) {
                here[axis] -= next[axis];
            }
        }
    }
}

}  // namespace zv
