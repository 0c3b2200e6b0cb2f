#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Word-array files (meshes, placements, positions) are little-endian 32-bit words. Turns a file
// read whole into `buffer` into host-order int32 words in place; null when the size is not a
// whole number of words or the buffer is not aligned for int32.
int32_t* words_in_place(void* buffer, size_t bytes, size_t* word_count);

}  // namespace zv
