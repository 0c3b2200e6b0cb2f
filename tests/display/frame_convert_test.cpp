#include <gtest/gtest.h>

#include <random>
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

using ConvertFn = void (*)(const uint8_t*, const uint32_t*, uint32_t*, size_t);

// Random frames and palettes in which every byte of an entry varies, so a swapped or dropped
// channel shows. The lengths cover the 64-pixel blocks, their tail and the race resolutions;
// the buffers start one element past an aligned address so no path may rely on alignment.
void expect_plain_lookup(ConvertFn convert) {
    std::mt19937 random(2024);
    for (size_t count : {0u, 1u, 63u, 64u, 65u, 127u, 320u * 200u, 800u * 600u}) {
        uint32_t palette[256];
        for (uint32_t& entry : palette) {
            entry = static_cast<uint32_t>(random());
        }
        std::vector<uint8_t> frame(count + 1);
        for (uint8_t& index : frame) {
            index = static_cast<uint8_t>(random());
        }
        std::vector<uint32_t> image(count + 2, 0xDEADBEEF);
        convert(frame.data() + 1, palette, image.data() + 1, count);
        EXPECT_EQ(image[0], 0xDEADBEEFu) << "wrote before the start, length " << count;
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(image[i + 1], palette[frame[i + 1]]) << "pixel " << i << " of " << count;
        }
        EXPECT_EQ(image[count + 1], 0xDEADBEEFu) << "wrote past the end, length " << count;
    }
}

TEST(ConvertFrame, PortablePathGivesThePlainLookup) {
    expect_plain_lookup(convert_frame_portable);
}

TEST(ConvertFrame, DispatchGivesThePlainLookup) {
    expect_plain_lookup(convert_frame);
}

TEST(ConvertFrame, VbmiPathGivesThePlainLookup) {
    if (!convert_frame_has_vbmi()) {
        GTEST_SKIP() << "this processor lacks AVX-512 VBMI";
    }
    expect_plain_lookup(convert_frame_vbmi);
}

}  // namespace
}  // namespace zv
