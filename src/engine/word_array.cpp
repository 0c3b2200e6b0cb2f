#include "engine/word_array.h"

#include <cstring>

#include "platform/le_bytes.h"

namespace zv {

// Rewrites a buffer of little-endian 32-bit words as host-order int32 words in place, refusing a
// null buffer, a size that is not a whole number of words, or bad alignment.
int32_t* words_in_place(void* buffer, size_t bytes, size_t* word_count) {
    if (buffer == nullptr || bytes % 4 != 0 || reinterpret_cast<uintptr_t>(buffer) % alignof(int32_t) != 0) {
        return nullptr;
    }
    auto* p = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < bytes; i += 4) {
        const int32_t word = static_cast<int32_t>(read_le32(p + i));
        // Each word is written back over the four bytes it was read from, so each is converted
        // once.
        std::memcpy(p + i, &word, 4);
    }
    if (word_count != nullptr) {
        *word_count = bytes / 4;
    }
    return static_cast<int32_t*>(buffer);
}

}  // namespace zv
