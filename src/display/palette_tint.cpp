/*
 * Moves each unmasked palette colour a fraction t toward one target colour, in a copy.
 */
#include <cstring>

#include "display/display.h"

namespace zv {

const uint8_t* palette_tint(const uint8_t rgb[768], int32_t r, int32_t g, int32_t b, double t,
                            const int32_t mask[256]) {
    // One static buffer, so each call overwrites the last result.
    static uint8_t tinted[768];
    std::memcpy(tinted, rgb, sizeof tinted);
    const int32_t target[3] = {r, g, b};
    for (int i = 0; i < 256; ++i) {
        // Nonzero mask entries keep their colour; a null mask tints all 256.
        if (mask != nullptr && mask[i] != 0) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const int32_t from = tinted[3 * i + c];
            // Truncates toward zero: from 100 toward 0 at t 0.25 gives 75.
            const int32_t step = static_cast<int32_t>((target[c] - from) * t);
            tinted[3 * i + c] = static_cast<uint8_t>(from + step);
        }
    }
    return tinted;
}

}  // namespace zv
