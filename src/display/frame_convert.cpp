#include "display/frame_convert.h"

#include <cstring>

namespace zv {

void convert_frame(const uint8_t* frame, const uint32_t palette[256], uint32_t* image, size_t count) {
    // Eight pixels per pass from one 64-bit load: the table lookups stay independent, which lets
    // the processor overlap them.
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, frame + i, sizeof bytes);
        image[i + 0] = palette[bytes & 0xFF];
        image[i + 1] = palette[(bytes >> 8) & 0xFF];
        image[i + 2] = palette[(bytes >> 16) & 0xFF];
        image[i + 3] = palette[(bytes >> 24) & 0xFF];
        image[i + 4] = palette[(bytes >> 32) & 0xFF];
        image[i + 5] = palette[(bytes >> 40) & 0xFF];
        image[i + 6] = palette[(bytes >> 48) & 0xFF];
        image[i + 7] = palette[bytes >> 56];
    }
    for (; i < count; ++i) {
        image[i] = palette[frame[i]];
    }
}

}  // namespace zv
