#include <algorithm>
#include <stdexcept>
#include <filesystem>
#include <set>
#include <array>
#include <string>
#include <vector>

#include "datagen/fonts/font_raster.h"
#include "datagen/fonts/fonts.h"
#include "datagen/generators.h"
#include "platform/le_bytes.h"

namespace zv::datagen {
namespace {

// Narrowed letters for the menu and message texts, which must fit 320 columns.
constexpr double kNarrow = 0.88;

// Race fonts show times, positions and speeds: signs, digits and capitals are enough.
bool race_code(int code) { return code > 32 && code < 0x60; }

// The glyph box holds accented capitals, the Spanish signs and the comma; taller or deeper signs
// (brackets, the cursor bar, the tails of J and Q in the race fonts) are cut to it.
constexpr const char* kMenuBoxCodes =
    "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789,;!?abcefghij\xC8\xD3";
constexpr const char* kRaceBoxCodes = "ABCDEFGHIKLMNOPRSTUVWXYZ0123456789:-.";

// Every character the texts, names and key names of the game draw with the menu fonts.
std::string menu_text_codes() {
    std::string s;
    for (int c = 33; c < 0x60; ++c) {
        s += static_cast<char>(c);
    }
    s += "abcefghij|";
    s += static_cast<char>(0xB4);
    s += static_cast<char>(0xC8);
    s += static_cast<char>(0xD3);
    return s;
}

// The menu and message fonts hold glyphs for the printable ASCII codes (lower-case letters fall
// back to capitals) and the Windows-1252 letters the texts use, no more: the game keeps every glyph
// of every loaded font as a sprite, and a race needs its own fonts' glyphs beside them.
bool menu_code(int code) {
    static constexpr std::array<int, 11> kLetters = {0xA1, 0xB4, 0xBF, 0xC4, 0xC5, 0xC8, 0xC9, 0xD1, 0xD3, 0xD6, 0xDC};
    return (code > 32 && code < 127) || std::find(kLetters.begin(), kLetters.end(), code) != kLetters.end();
}

const std::vector<FontFile>& font_files() {
    using pal::kFontBlue;
    using pal::kFontGold;
    using pal::kFontGrey;
    using pal::kFontRed;
    using pal::kFontWhite;
    using pal::kRampOrange;
    static const std::string bold = ZV_FONT_FILE;
    static const std::string menu_needs = menu_text_codes();
    static const std::string race_needs = "0123456789:-/.";
    constexpr auto shadow = GlyphEdge::Shadow;
    constexpr auto outline = GlyphEdge::Outline;
    auto text_font = [&](double width_scale, int size, pal::Ramp ramp, int core, int top, GlyphEdge edge) {
        FontDesign d;
        d.ttf = bold;
        d.pixel_size = size;
        d.width_scale = width_scale;
        d.ramp = ramp;
        d.core = core;
        d.top_core = top;
        d.edge = edge;
        d.box_codes = kMenuBoxCodes;
        d.has_code = menu_code;
        return d;
    };
    auto menu_font = [&](pal::Ramp ramp, int core, int top) {
        return text_font(kNarrow, 12, ramp, core, top, shadow);
    };
    auto mini_font = [&] {
        FontDesign d = text_font(1.0, 8, kFontWhite, 7, 7, shadow);
        d.pixel_accents = true;
        d.ink_threshold = 40;
        return d;
    };
    auto race_font = [&](int size, pal::Ramp ramp, int core, int top) {
        FontDesign d = text_font(1.0, size, ramp, core, top, outline);
        d.has_code = race_code;
        d.fixed_cells = true;
        d.box_codes = kRaceBoxCodes;
        return d;
    };
    static const std::vector<FontFile> files = {
        // Menu labels, values and disabled entries, on rows 19 pixels apart. The highlighted entry
        // changes hue, not only brightness: gold labels and white values stand out of a list of
        // dark red and blue ones at a glance.
        {"quorvath/data/red_dark.lft", menu_font(kFontRed, 3, 5), menu_needs},
        {"quorvath/data/red_lite.lft", menu_font(kFontGold, 5, 6), menu_needs},
        {"quorvath/data/bluedark.lft", menu_font(kFontBlue, 3, 5), menu_needs},
        {"quorvath/data/bluelite.lft", menu_font(kFontWhite, 7, 7), menu_needs},
        {"quorvath/data/red_grey.lft", menu_font(kFontGrey, 5, 7), menu_needs},
        {"quorvath/data/bluegrey.lft", menu_font(kFontGrey, 6, 7), menu_needs},
        // Messages: 8 rows apart at 320 x 200, 16 rows apart otherwise.
        {"FONTS/mini.lft", mini_font(), menu_needs},
        {"FONTS/small.lft", text_font(kNarrow, 13, kFontWhite, 7, 7, outline), menu_needs},
        // Race display: times, position and speed in the small, normal and high sets.
        {"FONTS/yellow_s.lft", race_font(8, kFontGold, 5, 6), race_needs},
        {"FONTS/pos_s.lft", race_font(24, kRampOrange, 7, 7), race_needs},
        {"FONTS/speed_s.lft", race_font(8, kFontWhite, 7, 7), race_needs},
        {"FONTS/yellow.lft", race_font(14, kFontGold, 5, 6), race_needs},
        {"FONTS/pos.lft", race_font(48, kRampOrange, 6, 7), race_needs},
        {"FONTS/speed.lft", race_font(20, kFontWhite, 6, 7), race_needs},
        {"FONTS/yellow_h.lft", race_font(30, kFontGold, 5, 6), race_needs},
        {"FONTS/pos_h.lft", race_font(96, kRampOrange, 6, 7), race_needs},
        {"FONTS/speed_h.lft", race_font(40, kFontWhite, 6, 7), race_needs},
    };
    return files;
}

constexpr const char* kKalderonPath = "FONTS/KALDERON.FNT";
constexpr const char* kKalderonSource = "FONTS/small.lft";

int16_t read_s16(const Bytes& b, size_t at) { return static_cast<int16_t>(read_le16(b.data() + at)); }
int32_t read_s32(const Bytes& b, size_t at) { return static_cast<int32_t>(read_le32(b.data() + at)); }

}  // namespace

const std::vector<FontFile>& data_set_fonts() { return font_files(); }

void build_fonts(DataTree& tree) {
    for (const FontFile& entry : font_files()) {
        tree.add(entry.path, encode_lft(rasterise_font(entry.design)));
    }
    // Read whole by the race loader and never drawn: a tagged copy of a font.
    const Bytes* small = tree.find(kKalderonSource);
    if (small == nullptr) {
        throw std::logic_error("KALDERON.FNT needs FONTS/small.lft first");
    }
    Bytes kalderon = {'Z', 'V', 'F', 'N', 'T', 0, 1, 0};
    kalderon.insert(kalderon.end(), small->begin(), small->end());
    tree.add(kKalderonPath, std::move(kalderon));
}

void validate_fonts(const std::filesystem::path& root, Problems& problems) {
    for (const FontFile& entry : font_files()) {
        const Bytes f = read_data_file(root, entry.path);
        const std::string name = entry.path;
        if (f.size() < kLftGlyphBase || f[0] != 'L' || f[1] != 'F' || f[2] != 'T' || f[3] != 0) {
            problems.add(name + ": not a font file (size or magic)");
            continue;
        }
        if (read_s16(f, 0x004) != kLftVersion) {
            problems.add(name + ": version is not 100");
            continue;
        }
        const int height = static_cast<uint16_t>(read_s16(f, 0x00A));
        if (height <= 0 || read_s16(f, 0x008) <= 0) {
            problems.add(name + ": empty cell or height");
            continue;
        }
        std::set<int> colours = {pal::kSeeThrough, pal::kFontOutline};
        for (int i = 0; i < entry.design.ramp.count; ++i) {
            colours.insert(entry.design.ramp.at(i));
        }
        const size_t room = f.size() - kLftGlyphBase;
        for (int n = 0; n < kLftCodeCount; ++n) {
            const int code = kLftFirstCode + n;
            const int32_t offset = read_s32(f, 0x00C + 4 * n);
            const int width = read_s16(f, 0x68C + 2 * n);
            const bool needed = entry.needed_codes.find(static_cast<char>(code)) != std::string::npos;
            if (offset == -1) {
                if (needed) {
                    problems.add(name + ": no glyph for code " + std::to_string(code));
                }
                continue;
            }
            if (offset < 0 || width < 0 ||
                static_cast<size_t>(offset) + static_cast<size_t>(height) * width > room) {
                problems.add(name + ": glyph " + std::to_string(code) + " lies outside the file");
                break;
            }
            if (needed && width == 0) {
                problems.add(name + ": empty glyph for code " + std::to_string(code));
            }
            const size_t start = kLftGlyphBase + static_cast<size_t>(offset);
            for (size_t i = 0; i < static_cast<size_t>(height) * width; ++i) {
                if (!colours.count(f[start + i])) {
                    problems.add(name + ": glyph " + std::to_string(code) + " uses colour " +
                                 std::to_string(f[start + i]) + " outside its ramp");
                    break;
                }
            }
        }
    }
    const Bytes kalderon = read_data_file(root, kKalderonPath);
    if (kalderon.size() < 8 || std::string(kalderon.begin(), kalderon.begin() + 5) != "ZVFNT") {
        problems.add(std::string(kKalderonPath) + ": missing or without its header");
    }
}

}  // namespace zv::datagen
