// "MenuBkg.dat": the bands drawn behind menu labels (kind 0) and values (kind 1).
#include <algorithm>
#include <cstring>
#include <string>

#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "frontend/menu_panel_layout.h"
#include "platform/le_bytes.h"

namespace zv::datagen {

namespace {

constexpr const char* kPath = "MenuBkg.dat";

// Both kinds are drawn in the warm band colours; value panels turn cool through the remap, so
// each kind needs only the eight remap sources (and 0 where nothing is drawn).
constexpr bool remap_tables_agree() {
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        bool found = false;
        for (const pal::PanelRemap& p : pal::kPanelRemap) {
            found = found || (p.from == r.from && p.to == r.to);
        }
        if (!found) {
            return false;
        }
    }
    return pal::kPanelRemap.size() == kMenuPanelRemap.size();
}
static_assert(remap_tables_agree(), "the menu palette and the panel layout disagree on the remap");

bool allowed_colour(uint8_t c) {
    if (c == 0) {
        return true;
    }
    return std::any_of(kMenuPanelRemap.begin(), kMenuPanelRemap.end(),
                       [c](const MenuPanelRemap& r) { return r.from == c; });
}

// The menu fonts draw capitals on rows 3 to 12 of their cells; both bands centre on them.
constexpr MenuPanelKind kKinds[kMenuPanelKinds] = {
    {-1, 17, 4, 4},  // labels
    {0, 15, 3, 3},   // values: a slimmer band
};

// Line colours from the top: a bright rim, a glossy upper half, a darker lower half and a dark
// bottom edge.
uint8_t line_colour(int line, int height) {
    const float t = static_cast<float>(line) / static_cast<float>(height - 1);
    if (line == 0) {
        return pal::kPanelBandEdge;
    }
    if (line == height - 1) {
        return pal::kPanelBandDarkest;
    }
    if (t < 0.13f) {
        return pal::kPanelBandLight;
    }
    if (t < 0.2f) {
        return pal::kPanelBandLightAlt;
    }
    if (t < 0.3f) {
        return pal::kPanelBandBody2;
    }
    if (t < 0.55f) {
        return pal::kPanelBandBody1;
    }
    if (t < 0.8f) {
        return pal::kPanelBandBody0;
    }
    if (t < 0.92f) {
        return pal::kPanelBandDark;
    }
    return pal::kPanelBandDarkest;
}

// One step lighter, for the slanted stripes across the body.
uint8_t lighter(uint8_t c) {
    switch (c) {
        case pal::kPanelBandBody0: return pal::kPanelBandBody1;
        case pal::kPanelBandBody1: return pal::kPanelBandBody2;
        case pal::kPanelBandBody2: return pal::kPanelBandLight;
        case pal::kPanelBandDark: return pal::kPanelBandBody0;
        default: return c;
    }
}

uint8_t body_colour(int line, int height, int x, int phase) {
    const uint8_t c = line_colour(line, height);
    // Stripes slant like the title lettering; each phase moves them 4 columns, three phases one
    // whole period, so cycling the phases loops seamlessly.
    const bool stripe = line > 1 && line < height - 1 && (2 * x + line + 24 * 100 - phase * 8) % 24 < 5;
    return stripe ? lighter(c) : c;
}

// The slanted ends: column where the band starts (left cap) or stops (right cap) on each line.
int left_edge(int line, int height) { return 4 + (height - 1 - line) / 2; }
int right_edge(int line, int height) { return 3 + (height - 1 - line) / 2; }

void write_caps(Bytes& file, int kind) {
    const int h = kKinds[kind].height;
    for (int line = 0; line < h; ++line) {
        uint8_t* left = file.data() + menu_bkg_cap_offset(kind, line, false);
        uint8_t* right = file.data() + menu_bkg_cap_offset(kind, line, true);
        const uint8_t c = line_colour(line, h);
        const int le = left_edge(line, h);
        const int re = right_edge(line, h);
        for (int col = le; col < kMenuPanelCapWidth; ++col) {
            left[col] = c;
        }
        left[le] = pal::kPanelBandEdge;  // lit from the upper left
        for (int col = 0; col <= re; ++col) {
            right[col] = c;
        }
        right[re] = pal::kPanelBandDarkest;
        // A detached speed tick in front of and behind the band's middle lines.
        if (line >= 3 && line < h - 3) {
            left[le - 4] = left[le - 3] = pal::kPanelBandLight;
            right[re + 3] = right[re + 4] = pal::kPanelBandDark;
        }
    }
}

Bytes menu_background_file() {
    Bytes file(kMenuBkgSize, 0);
    std::copy(kMenuBkgMagic.begin(), kMenuBkgMagic.end(), file.begin());
    set_u16(file, 4, kMenuBkgVersion);
    set_u16(file, 6, kMenuPanelKinds);
    set_u16(file, 8, kMenuPanelLines);
    set_u16(file, 10, kMenuPanelCapWidth);
    set_u16(file, 12, kMenuPanelBodyWidth);
    set_u16(file, 14, kMenuPanelPhases);
    for (int kind = 0; kind < kMenuPanelKinds; ++kind) {
        const MenuPanelKind& k = kKinds[kind];
        uint8_t* rec = file.data() + kMenuBkgKindsOffset + kind * kMenuBkgKindRecordSize;
        rec[0] = static_cast<uint8_t>(k.top);
        rec[1] = k.height;
        rec[2] = k.left_margin;
        rec[3] = k.right_margin;
        write_caps(file, kind);
        for (int phase = 0; phase < kMenuPanelPhases; ++phase) {
            for (int line = 0; line < k.height; ++line) {
                uint8_t* row = file.data() + menu_bkg_body_offset(kind, phase, line);
                for (int x = 0; x < kMenuPanelBodyWidth; ++x) {
                    row[x] = body_colour(line, k.height, x, phase);
                }
            }
        }
    }
    return file;
}

}  // namespace

void build_menu_background(DataTree& tree) { tree.add(kPath, menu_background_file()); }

void validate_menu_background(const std::filesystem::path& root, Problems& problems) {
    const Bytes file = read_data_file(root, kPath);
    const auto fail = [&](const std::string& what) { problems.add(std::string(kPath) + ": " + what); };
    if (file.size() != kMenuBkgSize) {
        fail("size " + std::to_string(file.size()) + ", expected " + std::to_string(kMenuBkgSize));
        return;
    }
    const auto u16 = [&](size_t at) { return read_le16(file.data() + at); };
    if (!std::equal(kMenuBkgMagic.begin(), kMenuBkgMagic.end(), file.begin()) || u16(4) != kMenuBkgVersion ||
        u16(6) != kMenuPanelKinds || u16(8) != kMenuPanelLines || u16(10) != kMenuPanelCapWidth ||
        u16(12) != kMenuPanelBodyWidth || u16(14) != kMenuPanelPhases) {
        fail("header does not match the panel layout");
        return;
    }
    for (int kind = 0; kind < kMenuPanelKinds; ++kind) {
        const uint8_t* rec = file.data() + kMenuBkgKindsOffset + kind * kMenuBkgKindRecordSize;
        const int top = static_cast<int8_t>(rec[0]);
        const int height = rec[1];
        const std::string where = "kind " + std::to_string(kind) + ": ";
        if (height < 1 || height > kMenuPanelLines || top < -kMenuPanelLines || top > kMenuPanelLines) {
            fail(where + "band top " + std::to_string(top) + " or height " + std::to_string(height) + " out of range");
            continue;
        }
        for (int line = 0; line < kMenuPanelLines; ++line) {
            const uint8_t* caps = file.data() + menu_bkg_cap_offset(kind, line, false);
            for (int col = 0; col < 2 * kMenuPanelCapWidth; ++col) {
                if (!allowed_colour(caps[col]) || (line >= height && caps[col] != 0)) {
                    fail(where + "cap colour " + std::to_string(caps[col]) + " on line " + std::to_string(line));
                    return;
                }
            }
            for (int phase = 0; phase < kMenuPanelPhases; ++phase) {
                const uint8_t* row = file.data() + menu_bkg_body_offset(kind, phase, line);
                for (int x = 0; x < kMenuPanelBodyWidth; ++x) {
                    // A band line is solid; lines below the band are empty.
                    if (!allowed_colour(row[x]) || (line < height) != (row[x] != 0)) {
                        fail(where + "body colour " + std::to_string(row[x]) + " at line " + std::to_string(line) +
                             ", column " + std::to_string(x) + ", phase " + std::to_string(phase));
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace zv::datagen
