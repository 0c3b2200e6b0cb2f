/*
 * Builds the chain of blurred levels of a texture set. build_texture_levels stores a level array
 * whose slots all start at the original pages. It then makes each further level from the one
 * before with blur_texture_level and points that slot and every higher one at it. Each blurred
 * texel sums four texels of its own tile and maps the sum back to a palette index through the
 * inverse palette. Half the colour error is carried on to the next texel in the row.
 */
#include "engine/texture_levels.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/textures.h"
#include "engine/world.h"

namespace zv {

// Rows are 256 texels wide; a partial tile column at the right also keeps its copied texels, since
// only whole tiles are filtered.
void blur_texture_level(const uint8_t* below, uint8_t* out, int32_t level, int32_t tile_width, int32_t tile_height,
                        int32_t rows, const uint8_t* inverse_palette, const uint8_t palette[768]) {
    // Rows of a partial tile row at the bottom stay as they were below.
    std::memcpy(out, below, static_cast<size_t>(rows) * 256);
    // Level 1 samples a texel with its right and lower neighbours; level n >= 2 reaches n - 1
    // texels each way. Corners are clamped to the tile's edges, so no tile reads another.
    const int32_t spread = level - 1;
    for (int32_t ty = 0; ty + tile_height <= rows; ty += tile_height) {
        for (int32_t tx = 0; tx + tile_width <= 256; tx += tile_width) {
            auto texel = [&](int32_t x, int32_t y) {
                return below[static_cast<size_t>(ty + y) * 256 + static_cast<size_t>(tx + x)];
            };
            for (int32_t y = 0; y < tile_height; ++y) {
                // The diffused error starts again at zero for each row of each tile.
                int32_t error[3] = {0, 0, 0};
                int32_t ya = y;
                int32_t yb = std::min(y + 1, tile_height - 1);
                if (level >= 2) {
                    ya = std::max(y - spread, 0);
                    yb = std::min(y + spread, tile_height - 1);
                }
                for (int32_t x = 0; x < tile_width; ++x) {
                    int32_t xa = x;
                    int32_t xb = std::min(x + 1, tile_width - 1);
                    if (level >= 2) {
                        xa = std::max(x - spread, 0);
                        xb = std::min(x + spread, tile_width - 1);
                    }
                    const uint8_t corners[4] = {texel(xa, ya), texel(xb, ya), texel(xa, yb), texel(xb, yb)};
                    int32_t value[3];
                    for (int32_t c = 0; c < 3; ++c) {
                        int32_t sum = 0;
                        for (uint8_t t : corners) {
                            sum += palette[3 * t + c];
                        }
                        // value is four times the average colour; the +8 is half of the 16 that
                        // the >> 4 below divides by, so it rounds. The clamp keeps each channel to
                        // 6 bits after the shift.
                        value[c] = std::clamp(sum + 8 + error[c], 0, 1023);
                    }
                    // Builds an 18-bit index from three 6-bit fields; e.g. values 408, 208 and 48
                    // give 25, 13 and 3, so the index is 25 * 4096 + 13 * 64 + 3 = 103235.
                    const uint8_t chosen =
                        inverse_palette[(value[0] >> 4) << 12 | (value[1] >> 4) << 6 | (value[2] >> 4)];
                    for (int32_t c = 0; c < 3; ++c) {
                        // Carries half the gap between the wanted value and four times the chosen
                        // colour to the next texel.
                        error[c] = (value[c] - 4 * palette[3 * chosen + c]) / 2;
                    }
                    out[static_cast<size_t>(ty + y) * 256 + static_cast<size_t>(tx + x)] = chosen;
                }
            }
        }
    }
}

int32_t build_texture_levels(int32_t set, const uint8_t* pages, int32_t levels, int32_t tile_width,
                             int32_t tile_height, int32_t rows, const uint8_t* inverse_palette,
                             const uint8_t palette[768]) {
    // The limit on rows keeps rows * 256 inside int32: 2^22 * 256 is 2^30.
    if (engine_tables() == nullptr || set < 0 || set >= kTextureSetCount || rows < 0 || rows > (1 << 22)) {
        return -1;
    }
    auto* array = static_cast<TextureLevels*>(engine_alloc(sizeof(TextureLevels), alignof(TextureLevels)));
    if (array == nullptr) {
        return -1;
    }
    new (array) TextureLevels{};
    for (const uint8_t*& slot : array->level) {
        slot = pages;
    }
    array->bytes = rows * 256;
    // The array is stored before the later checks, so a later -1 still leaves the set pointing at
    // the unblurred pages.
    texture_set_store(set, array);
    // With one level, no rows or no pages, every slot is the pages themselves.
    if (levels <= 1 || rows == 0 || pages == nullptr) {
        return 0;
    }
    if (inverse_palette == nullptr || palette == nullptr || tile_width <= 0 || tile_width > 256 || tile_height <= 0 ||
        tile_height > rows) {
        return -1;
    }
    const uint8_t* below = pages;
    for (int32_t level = 1; level < levels; ++level) {
        // A failed allocation breaks the loop, yet 0 is still returned with the levels built so
        // far.
        auto* out = static_cast<uint8_t*>(engine_alloc(static_cast<size_t>(rows) * 256, kTexturePageBytes));
        if (out == nullptr) {
            break;
        }
        blur_texture_level(below, out, level, tile_width, tile_height, rows, inverse_palette, palette);
        // E.g. with levels = 3, slot 0 is the pages, slot 1 is the first blur, and slot 2 and up
        // are the second.
        for (int32_t slot = level; slot < kTextureLevelSlots; ++slot) {
            array->level[slot] = out;
        }
        set_texture_levels_exist(true);
        below = out;
    }
    return 0;
}

}  // namespace zv
