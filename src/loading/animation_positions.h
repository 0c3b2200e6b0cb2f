#pragma once

// The level's animated object positions: an array of 32-bit words. Word p of its head holds, for
// placed object p, a self-relative offset o (-1: not animated); the object's record starts at word
// p + o: frame count, current frame, then six words per frame (x, y, z and three angles).
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

inline constexpr int32_t kAnimationFrameWords = 6;
inline constexpr int32_t kNotAnimated = -1;

// Start word of object p's record, or -1 when it is not animated (also for p past the head).
int32_t animation_record_start(const int32_t* words, size_t count, int32_t object);

// Checks every offset of the head (one per placed object) and every record it names: inside the
// file, a frame count of at least 1 and all frames inside the file. On failure `problem` says
// which object and what is wrong.
bool animation_positions_check(const int32_t* words, size_t count, int32_t object_count, std::string* problem);

// Turns every record's positions into steps, in place: frame j gets P(j) - P(j+1), the last frame
// P(last) - P(0); a one-frame record gets zero. Run once, on a checked file.
void animation_positions_to_steps(int32_t* words, size_t count, int32_t object_count);

}  // namespace zv
