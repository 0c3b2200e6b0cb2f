#pragma once

#include <cstdint>
#include <string>

namespace zv {

// Nearest palette index for every 6-bit colour: entry (r6 << 12) | (g6 << 6) | b6 is the index
// closest to (4 r6, 4 g6, 4 b6).
constexpr int32_t kInversePaletteSize = 64 * 64 * 64;

// Builds the table for a palette, reading it from its cache file under ".\levels\" when one of
// the right size exists and writing that file otherwise.
void build_inverse_palette(const uint8_t palette[768]);
const uint8_t* inverse_palette();

// The pure parts, for tests and tools.
uint32_t palette_checksum(const uint8_t palette[768]);
std::string inverse_palette_cache_name(const uint8_t palette[768]);
void compute_inverse_palette(const uint8_t palette[768], uint8_t* out);

}  // namespace zv
