/*
 * Parses a .lft font file into per-glyph widths and pixel bytes, and returns nothing when the
 * header or any glyph's offset and size do not fit the file.
 */
#pragma once

// A minimal .lft reader of the tests' own, so the font files are checked against the file layout
// and not against the writer that made them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace zv::test {

struct LftGlyph {
    bool present = false;
    int width = 0;
    std::vector<uint8_t> pixels;
};

struct LftFont {
    int cell_width = 0;
    int height = 0;
    std::vector<LftGlyph> glyphs;  // codes 32-255
    // Codes below 32 or above 255 throw from at().
    const LftGlyph& glyph(int code) const { return glyphs.at(static_cast<size_t>(code - 32)); }
};

inline std::optional<LftFont> read_lft(const std::vector<uint8_t>& f) {
    // Pixel data starts here: the offset table at 0x0C (224 four-byte entries) and the width table
    // at 0x68C (224 two-byte entries) end exactly at 0x68C + 448 = 0x84C.
    constexpr size_t kBase = 0x84C;
    auto u16 = [&](size_t at) { return f[at] | (f[at + 1] << 8); };
    auto s32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(f[at]) | (static_cast<uint32_t>(f[at + 1]) << 8) |
                                    (static_cast<uint32_t>(f[at + 2]) << 16) |
                                    (static_cast<uint32_t>(f[at + 3]) << 24));
    };
    if (f.size() < kBase || f[0] != 'L' || f[1] != 'F' || f[2] != 'T' || f[3] != 0 || u16(4) != 100) {
        return std::nullopt;
    }
    LftFont font;
    font.cell_width = static_cast<int16_t>(u16(8));
    font.height = u16(10);
    for (int n = 0; n < 224; ++n) {
        LftGlyph g;
        const int32_t offset = s32(0x0C + 4 * static_cast<size_t>(n));
        g.width = static_cast<int16_t>(u16(0x68C + 2 * static_cast<size_t>(n)));
        // An offset of -1 marks an absent glyph, which keeps its width but has no pixels.
        if (offset != -1) {
            const size_t size = static_cast<size_t>(font.height) * static_cast<size_t>(std::max(g.width, 0));
            // Each glyph is height x width bytes and must end inside the data after kBase.
            if (offset < 0 || g.width < 0 || static_cast<size_t>(offset) + size > f.size() - kBase) {
                return std::nullopt;
            }
            g.present = true;
            g.pixels.assign(f.begin() + static_cast<ptrdiff_t>(kBase + offset),
                            f.begin() + static_cast<ptrdiff_t>(kBase + offset + size));
        }
        font.glyphs.push_back(std::move(g));
    }
    return font;
}

}  // namespace zv::test
