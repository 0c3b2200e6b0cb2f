/*
 * Turns an 8-bit frame and its palette into a Targa image and writes it under the next free
 * numbered name. The counter persists between calls, so each save starts looking after the last
 * number written or found taken, and screenshot_reset starts it at 0 again.
 */
#include "loading/screenshot.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/data_file.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

// The next number to try; it passes every taken name and the one just written.
int32_t g_next_screenshot = 0;

}  // namespace

std::vector<uint8_t> screenshot_targa(const uint8_t* pixels, int32_t width, int32_t height,
                                      const uint8_t* palette_rgb) {
    // The Targa header holds the width and the height in 16 bits each, hence the 0xFFFF limits.
    if (pixels == nullptr || palette_rgb == nullptr || width <= 0 || height <= 0 || width > 0xFFFF ||
        height > 0xFFFF) {
        return {};
    }
    const size_t pixel_bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The file is header, colour map and pixels: a 320 x 200 frame gives 18 + 768 + 64 000 = 64
    // 786 bytes.
    std::vector<uint8_t> file(kTargaHeaderBytes + kTargaPaletteBytes + pixel_bytes, 0);
    file[1] = 1;  // a colour map follows the header
    file[2] = 1;  // uncompressed, colour-mapped
    // A colour map of 256 entries of 24 bits each, followed by the width, the height and 8 bits
    // per pixel.
    write_le16(&file[5], 256);
    file[7] = 24;
    write_le16(&file[12], static_cast<uint32_t>(width));
    write_le16(&file[14], static_cast<uint32_t>(height));
    file[16] = 8;
    file[17] = 0x20;  // rows from the top
    uint8_t* map = &file[kTargaHeaderBytes];
    for (int i = 0; i < 256; ++i) {
        // Each palette entry's R, G, B is written in the map's B, G, R order.
        map[3 * i] = palette_rgb[3 * i + 2];
        map[3 * i + 1] = palette_rgb[3 * i + 1];
        map[3 * i + 2] = palette_rgb[3 * i];
    }
    std::copy(pixels, pixels + pixel_bytes, map + kTargaPaletteBytes);
    return file;
}

std::string screenshot_save(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette_rgb) {
    const std::vector<uint8_t> file = screenshot_targa(pixels, width, height, palette_rgb);
    if (file.empty()) {
        return {};
    }
    // The numbers of earlier runs stay taken: a screenshot never replaces a file.
    for (; g_next_screenshot < INT32_MAX; ++g_next_screenshot) {
        char name[32];
        std::snprintf(name, sizeof name, "KDR%d.TGA", static_cast<int>(g_next_screenshot));
        // A taken name moves on to the next number; any other failure gives up with an empty name.
        switch (data_write_new(name, file.data(), file.size())) {
        case SafeWrite::kWritten:
            // Steps past the written number, because the return skips the loop's own increment.
            g_next_screenshot += 1;
            return name;
        case SafeWrite::kTaken:
            continue;
        default:
            return {};
        }
    }
    return {};
}

void screenshot_reset() { g_next_screenshot = 0; }

}  // namespace zv
