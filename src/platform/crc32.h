#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zv {

// The standard reflected CRC-32 (polynomial 0xEDB88320), as zlib computes it. Header-only so the
// data-set builder shares it without linking the platform library.
namespace crc32_detail {

constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> kTable = make_table();

}  // namespace crc32_detail

// Running form: start with 0xFFFFFFFF and invert the final value.
inline uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        crc = crc32_detail::kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

inline uint32_t crc32_of(const uint8_t* data, size_t size) {
    return crc32_update(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

}  // namespace zv
