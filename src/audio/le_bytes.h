#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Little-endian reads from file buffers; callers check the offsets against the size first.
inline uint32_t read_le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

inline uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// true when [offset, offset + count) lies inside a buffer of `size` bytes, without overflow.
inline bool fits(size_t size, uint64_t offset, uint64_t count) { return offset <= size && count <= size - offset; }

}  // namespace zv
