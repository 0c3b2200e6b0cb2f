/*
 * Builds tiny ICO files byte by byte and checks that decode_icon turns them into a top-down ARGB
 * image, rejects broken headers and short input, and reads the embedded icon. tiny_icon writes a
 * 6-byte header, one 16-byte directory entry, then a 40-byte DIB header with its palette, colour
 * rows stored bottom-up and an AND mask. The rejection test starts from a good 8-bit file and
 * changes one field per case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/window_icon.h"

namespace zv {
namespace {

void put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
    }
}

// One 2 x 2 icon image of the given depth: the bottom-left pixel is "a", the others "b".
std::vector<uint8_t> tiny_icon(uint32_t bits) {
    const uint32_t colours = bits <= 8 ? 2 : 0;
    // Each row is padded to whole 4-byte words: 4 or 8 bits give 4 bytes for two pixels, and 24 or
    // 32 bits give 8.
    const size_t xor_stride = ((2 * bits + 31) / 32) * 4;
    // The header, the palette, two colour rows and two mask rows; a 2-pixel mask row is one byte
    // padded to 4. For 8 bits this is 40 + 8 + 8 + 8 = 64.
    const size_t dib_size = 40 + colours * 4 + xor_stride * 2 + 4 * 2;
    std::vector<uint8_t> file(6 + 16 + dib_size, 0);
    // Type 1 at offset 2 and an image count of 1 at offset 4.
    put16(file, 2, 1);
    put16(file, 4, 1);
    file[6] = 2;
    file[7] = 2;
    put32(file, 6 + 8, static_cast<uint32_t>(dib_size));
    // The image starts right after the header and its one entry, at 6 + 16 = 22.
    put32(file, 6 + 12, 22);
    const size_t dib = 22;
    put32(file, dib, 40);
    put32(file, dib + 4, 2);
    // The DIB height is 4, twice the picture's height, because it covers both the colour rows and
    // the mask rows.
    put32(file, dib + 8, 4);
    put16(file, dib + 12, 1);
    put16(file, dib + 14, bits);
    put32(file, dib + 32, colours);
    size_t px = dib + 40;
    if (colours) {
        put32(file, px, 0x00112233);      // index 0: R 0x11 G 0x22 B 0x33
        put32(file, px + 4, 0x00445566);  // index 1
        px += 8;
        // Row 0 of the file is the bottom row: pixel 0 index 0, pixel 1 index 1.
        if (bits == 4) {
            // At 4 bits the high nibble is the left pixel, so 0x01 gives indices 0 and 1, and 0x11
            // gives 1 and 1.
            file[px] = 0x01;
            file[px + xor_stride] = 0x11;
        } else {
            file[px] = 0;
            file[px + 1] = 1;
            file[px + xor_stride] = 1;
            file[px + xor_stride + 1] = 1;
        }
    } else {
        const size_t bpp = bits / 8;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                uint8_t* p = &file[px + y * xor_stride + x * bpp];
                // Only file row 0, pixel 0 (the bottom-left) gets colour "a", stored as B, G, R;
                // at 32 bits its alpha is 0x80.
                const bool first = x == 0 && y == 0;
                p[0] = first ? 0x33 : 0x66;
                p[1] = first ? 0x22 : 0x55;
                p[2] = first ? 0x11 : 0x44;
                if (bpp == 4) {
                    p[3] = first ? 0x80 : 0xFF;
                }
            }
        }
    }
    // AND mask: the bottom-right pixel is see-through.
    file[px + xor_stride * 2] = 0x40;
    return file;
}

TEST(WindowIcon, DecodesEachDepthBottomUp) {
    for (uint32_t bits : {4u, 8u, 24u, 32u}) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> file = tiny_icon(bits);
        IconImage icon;
        ASSERT_TRUE(decode_icon(file.data(), file.size(), &icon));
        ASSERT_EQ(icon.width, 2);
        ASSERT_EQ(icon.height, 2);
        const uint32_t a_alpha = bits == 32 ? 0x80u : 0xFFu;
        // Rows come out top-down in a row-major array of width 2, so the bottom-left pixel is
        // index 2 and the bottom-right is index 3.
        EXPECT_EQ(icon.argb[2], a_alpha << 24 | 0x112233u) << "bottom-left";
        EXPECT_EQ(icon.argb[0], 0xFF445566u) << "top-left";
        // A 32-bit image keeps its own alpha of 0xFF where the mask is set, while the other depths
        // get alpha 0 there.
        const uint32_t masked_alpha = bits == 32 ? 0xFFu : 0x00u;
        EXPECT_EQ(icon.argb[3], masked_alpha << 24 | 0x445566u) << "bottom-right, masked";
    }
}

TEST(WindowIcon, RejectsMalformedFiles) {
    const std::vector<uint8_t> good = tiny_icon(8);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int width;  // 1, 2 or 4 bytes
    };
    // Offsets 6 + 12 hold the entry's image offset, and 22 onward hold the DIB header's size,
    // width, bit count and palette count. Offset 2 holds the file type, set here to 2 instead of
    // 1.
    const Case cases[] = {
        {"image beyond the file", 6 + 12, 4000, 4},
        {"header smaller than 40", 22, 12, 4},
        {"zero width", 22 + 4, 0, 4},
        {"width over 256", 22 + 4, 300, 4},
        {"depth 16", 22 + 14, 16, 2},
        {"palette over 256", 22 + 32, 257, 4},
        {"not an icon", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        if (c.width == 4) {
            put32(bad, c.at, c.value);
        } else {
            put16(bad, c.at, c.value);
        }
        IconImage icon;
        EXPECT_FALSE(decode_icon(bad.data(), bad.size(), &icon));
    }
    IconImage icon;
    // One byte short of the image, then shorter than the 6-byte header.
    EXPECT_FALSE(decode_icon(good.data(), good.size() - 1, &icon)) << "truncated";
    EXPECT_FALSE(decode_icon(good.data(), 5, &icon));
}

TEST(WindowIcon, EmbeddedIconIsTheWiderOfItsTwoPictures) {
    EXPECT_EQ(kEmbeddedIconSize, 1079u);
    IconImage icon;
    ASSERT_TRUE(decode_icon(kEmbeddedIcon, kEmbeddedIconSize, &icon));
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    // Index 0 is the top-left corner, and 16 * 32 + 16 is the centre pixel.
    EXPECT_EQ(icon.argb[0] >> 24, 0u) << "rounded corner is see-through";
    EXPECT_EQ(icon.argb[16 * 32 + 16] >> 24, 0xFFu);
}

}  // namespace
}  // namespace zv
