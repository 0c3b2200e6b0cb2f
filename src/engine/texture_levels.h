#pragma once

#include <cstdint>

namespace zv {

// Makes the level array of texture set `set` over the pages at `pages` (rows x 256 bytes,
// 64 KB-aligned) and stores it in the engine's table. With levels >= 2 it also builds levels - 1
// blurred copies, tile by tile (tile_width x tile_height texels, each tile filtered on its own),
// through the inverse palette with error diffusion, and sets the engine's texture-levels flag.
// Slots past the last level built repeat it. -1 before engine_init, for a set outside the table,
// bad sizes, or when the array cannot be allocated; a blurred level that cannot be allocated
// ends the building there (the levels made so far stay in use).
int32_t build_texture_levels(int32_t set, const uint8_t* pages, int32_t levels, int32_t tile_width,
                             int32_t tile_height, int32_t rows, const uint8_t* inverse_palette,
                             const uint8_t palette[768]);

// Level `level` (>= 1) of one area of rows x 256 texels from the level below it. For tests and
// tools; build_texture_levels uses it.
void blur_texture_level(const uint8_t* below, uint8_t* out, int32_t level, int32_t tile_width, int32_t tile_height,
                        int32_t rows, const uint8_t* inverse_palette, const uint8_t palette[768]);

}  // namespace zv
