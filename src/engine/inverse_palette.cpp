/*
 * Maps any colour with six bits per channel to its nearest palette index through one table, cached
 * on disk under a name made from a palette checksum. build_inverse_palette reads that file when it
 * exists with the right size; otherwise it computes the table by trying every palette entry for
 * each colour and writes the file back. inverse_palette then answers the table.
 */
#include "engine/inverse_palette.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/data_file.h"

namespace zv {
namespace {

std::vector<uint8_t> g_inverse(kInversePaletteSize);

}  // namespace

uint32_t palette_checksum(const uint8_t palette[768]) {
    uint32_t sum = 0;
    for (int i = 0; i < 768; ++i) {
        sum += palette[i];
        // Rotates left by one bit after each byte, so the order of the bytes changes the sum and
        // not only their total.
        sum = sum << 1 | sum >> 31;
    }
    return sum;
}

std::string inverse_palette_cache_name(const uint8_t palette[768]) {
    char name[64];
    // Only the low 16 bits of the checksum go into the name, so two palettes can share one cache
    // file name.
    std::snprintf(name, sizeof name, ".\\levels\\%xconv.tab", palette_checksum(palette) & 0xFFFFu);
    return name;
}

void compute_inverse_palette(const uint8_t palette[768], uint8_t* out) {
    for (int32_t i = 0; i < kInversePaletteSize; ++i) {
        const int32_t r = 4 * ((i >> 12) & 63);
        const int32_t g = 4 * ((i >> 6) & 63);
        const int32_t b = 4 * (i & 63);
        int32_t best = 0;
        int32_t best_distance = INT32_MAX;
        for (int32_t c = 0; c < 256; ++c) {
            // Each difference lies within plus or minus 255, so squared distances stay below 3 x
            // 255 x 255, well inside int32.
            const int32_t dr = palette[3 * c] - r;
            const int32_t dg = palette[3 * c + 1] - g;
            const int32_t db = palette[3 * c + 2] - b;
            const int32_t distance = dr * dr + dg * dg + db * db;
            if (distance < best_distance) {  // equal distance: the lower index stays
                best_distance = distance;
                best = c;
            }
        }
        out[i] = static_cast<uint8_t>(best);
    }
}

void build_inverse_palette(const uint8_t palette[768]) {
    const std::string name = inverse_palette_cache_name(palette);
    size_t size = 0;
    if (void* cached = data_load_whole(name.c_str(), &size)) {
        const bool usable = size == static_cast<size_t>(kInversePaletteSize);
        if (usable) {
            std::memcpy(g_inverse.data(), cached, g_inverse.size());
        }
        data_free(cached);
        if (usable) {
            return;
        }
    }
    compute_inverse_palette(palette, g_inverse.data());
    data_write_whole_safely(name.c_str(), g_inverse.data(), g_inverse.size());
}

const uint8_t* inverse_palette() { return g_inverse.data(); }

}  // namespace zv
