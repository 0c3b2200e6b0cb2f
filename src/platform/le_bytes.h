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

inline uint64_t read_le64(const uint8_t* p) { return read_le32(p) | (static_cast<uint64_t>(read_le32(p + 4)) << 32); }

// Little-endian writes into file buffers.
inline void write_le16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void write_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// true when [offset, offset + count) lies inside a buffer of `size` bytes, without overflow.
inline bool fits(size_t size, uint64_t offset, uint64_t count) { return offset <= size && count <= size - offset; }

}  // namespace zv
