#include <gtest/gtest.h>

#include <vector>

#include "display/frame_convert.h"

namespace zv {
namespace {

// Odd lengths exercise the tail after the eight-pixel blocks.
TEST(ConvertFrame, MatchesThePlainLookupForAnyLength) {
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i] = 0xFF000000u | (i * 0x010203u & 0xFFFFFFu);
    }
    for (size_t count : {0u, 1u, 7u, 8u, 9u, 64003u}) {
        std::vector<uint8_t> frame(count);
        for (size_t i = 0; i < count; ++i) {
            frame[i] = static_cast<uint8_t>(i * 37 + i / 256);
        }
        std::vector<uint32_t> image(count + 1, 0xDEADBEEF);
        convert_frame(frame.data(), palette, image.data(), count);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(image[i], palette[frame[i]]) << "pixel " << i << " of " << count;
        }
        EXPECT_EQ(image[count], 0xDEADBEEFu) << "wrote past the end";
    }
}

}  // namespace
}  // namespace zv
