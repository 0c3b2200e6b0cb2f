/*
 * Decodes a Windows icon file into a top-down ARGB picture and sets it as the window icon.
 * decode_icon picks a directory entry and hands its bytes to decode_dib, which checks the sizes
 * and offsets it reads against the data before reading pixels. The window setter copies the result
 * row by row into an SDL surface.
 */
#include "shell/window_icon.h"

#include <SDL3/SDL.h>

#include <cstring>

#include "platform/le_bytes.h"

namespace zv {
namespace {

struct IconEntry {
    uint32_t width;
    uint32_t offset;
    uint32_t size;
};

bool decode_dib(const uint8_t* dib, size_t size, IconImage* out) {
    if (size < 40) {
        return false;
    }
    const uint32_t header_size = read_le32(dib);
    const int32_t width = static_cast<int32_t>(read_le32(dib + 4));
    const int32_t stored_height = static_cast<int32_t>(read_le32(dib + 8));
    // The stored height covers the colour image and the mask together, so the picture has half of
    // it: 64 gives 32 rows.
    const int32_t height = stored_height / 2;
    const uint32_t bits = read_le16(dib + 14);
    uint32_t colours = read_le32(dib + 32);
    if (header_size < 40 || header_size > size || width < 1 || width > 256 || height < 1 || height > 256) {
        return false;
    }
    if (bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    if (colours > 256) {
        return false;
    }
    // A paletted image with no colour count uses the full palette, 16 entries for 4 bits;
    // true-colour images have no palette.
    if (bits <= 8 && colours == 0) {
        colours = 1u << bits;
    }
    if (bits > 8) {
        colours = 0;
    }
    const size_t palette_at = header_size;
    const size_t xor_at = palette_at + static_cast<size_t>(colours) * 4;
    // Rows are padded to whole 32-bit words: 32 pixels at 4 bits take 16 bytes, and their mask row
    // takes 4.
    const size_t xor_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t and_at = xor_at + xor_stride * static_cast<size_t>(height);
    const size_t and_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    // A 32-bit image carries its own alpha and needs no mask data.
    const bool needs_mask = bits != 32;
    const size_t end = needs_mask ? and_at + and_stride * static_cast<size_t>(height) : and_at;
    if (end > size) {
        return false;
    }

    out->width = width;
    out->height = height;
    out->argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t file_row = 0; file_row < height; ++file_row) {
        const uint8_t* row = dib + xor_at + xor_stride * static_cast<size_t>(file_row);
        const uint8_t* mask = dib + and_at + and_stride * static_cast<size_t>(file_row);
        // File rows run bottom-up, so file row 0 lands on the last output row.
        uint32_t* dst = out->argb.data() + static_cast<size_t>(height - 1 - file_row) * width;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t b;
            uint32_t g;
            uint32_t r;
            uint32_t a = 255;
            if (bits <= 8) {
                const uint32_t index =
                    bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
                // An index past the palette fails the whole decode; at 4 bits the high nibble is
                // the left pixel.
                if (index >= colours) {
                    return false;
                }
                const uint8_t* entry = dib + palette_at + index * 4;
                b = entry[0];
                g = entry[1];
                r = entry[2];
            } else {
                const uint8_t* px = row + static_cast<size_t>(x) * (bits / 8);
                b = px[0];
                g = px[1];
                r = px[2];
                if (bits == 32) {
                    a = px[3];
                }
            }
            if (needs_mask) {
                // Mask bits run from the high bit; a set bit makes the pixel fully transparent and
                // a clear one makes it opaque.
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                a = transparent ? 0 : 255;
            }
            dst[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return true;
}

}  // namespace

bool decode_icon(const uint8_t* data, size_t size, IconImage* out) {
    // The word at offset 2 must be 1, the icon type.
    if (data == nullptr || size < 6 || read_le16(data + 2) != 1) {
        return false;
    }
    const uint32_t count = read_le16(data + 4);
    bool found = false;
    IconEntry best{};
    for (uint32_t i = 0; i < count && i < 2; ++i) {
        const size_t at = 6 + static_cast<size_t>(i) * 16;
        if (at + 16 > size) {
            break;
        }
        const uint8_t* e = data + at;
        // A width byte of 0 stands for 256; offset and size come from the entry's bytes 12 and 8.
        IconEntry entry{e[0] == 0 ? 256u : e[0], read_le32(e + 12), read_le32(e + 8)};
        // Comparing the size with the room left after the offset keeps the check from overflowing.
        if (entry.offset > size || entry.size > size - entry.offset) {
            continue;
        }
        // Only a strictly wider entry replaces the best, so a tie keeps the first.
        if (!found || entry.width > best.width) {
            best = entry;
            found = true;
        }
    }
    return found && decode_dib(data + best.offset, best.size, out);
}

void window_set_embedded_icon(SDL_Window* window) {
    IconImage icon;
    if (!decode_icon(kEmbeddedIcon, kEmbeddedIconSize, &icon)) {
        return;
    }
    SDL_Surface* surface = SDL_CreateSurface(icon.width, icon.height, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return;
    }
    for (int32_t y = 0; y < icon.height; ++y) {
        // Rows are copied one at a time because the surface pitch can be wider than an icon row.
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    icon.argb.data() + static_cast<size_t>(y) * icon.width, static_cast<size_t>(icon.width) * 4);
    }
    SDL_SetWindowIcon(window, surface);
    SDL_DestroySurface(surface);
}

}  // namespace zv
