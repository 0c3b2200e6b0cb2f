/*
 * Loads and checks the panel file, keeps the label and value placements of each item, and draws
 * them. menu_place fills placements. menu_placements_draw draws every band first and every text
 * after, so no band covers a neighbour's text. A band is sized by measuring its text in its menu
 * font (menu_panel_of), then painted line by line from the file's body and cap pictures through
 * the current blend table. With no file loaded, only the texts appear.
 */
#include "frontend/menu_panels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_panel_layout.h"
#include "platform/data_file.h"
#include "platform/le_bytes.h"
#include "platform/log.h"

namespace zv {
namespace {

constexpr const char* kMenuBkgFile = "MenuBkg.dat";

// The file is kept whole as read; the remap is built at load from kMenuPanelRemap, and placements
// are indexed [item][layer].
struct Panels {
    std::vector<uint8_t> file;  // empty: no bands
    std::array<uint8_t, 256> remap{};
    std::array<std::array<MenuPlacement, 2>, kMenuPlacementItems> placements{};
};

Panels g_panels;

// Answers the first failed check or nullptr. Size is checked first so that every fixed-offset read
// after it stays inside the vector; heights are limited to 1..19 so line reads stay within one
// phase.
const char* check_file(const std::vector<uint8_t>& f) {
    if (f.size() != kMenuBkgSize) {
        return "wrong size";
    }
    if (!std::equal(kMenuBkgMagic.begin(), kMenuBkgMagic.end(), f.begin())) {
        return "not a panel file";
    }
    if (read_le16(&f[4]) != kMenuBkgVersion) {
        return "unknown version";
    }
    if (read_le16(&f[6]) != kMenuPanelKinds || read_le16(&f[8]) != kMenuPanelLines ||
        read_le16(&f[10]) != kMenuPanelCapWidth || read_le16(&f[12]) != kMenuPanelBodyWidth ||
        read_le16(&f[14]) != kMenuPanelPhases) {
        return "unexpected dimensions";
    }
    for (int kind = 0; kind < kMenuPanelKinds; ++kind) {
        const uint8_t height = f[kMenuBkgKindsOffset + kind * kMenuBkgKindRecordSize + 1];
        if (height < 1 || height > kMenuPanelLines) {
            return "band height out of range";
        }
    }
    return nullptr;
}

// Byte 0 is reread as signed, so top can place the band above the text's row.
MenuPanelKind kind_record(int kind) {
    const uint8_t* p = &g_panels.file[kMenuBkgKindsOffset + static_cast<uint32_t>(kind) * kMenuBkgKindRecordSize];
    return {static_cast<int8_t>(p[0]), p[1], p[2], p[3]};
}

// Colour 0 and off-frame pixels are dropped. Value colours are remapped, then mixed with the pixel
// below through the blend table row of that colour, or written plainly without a table.
void put(uint8_t* frame, int32_t x, int32_t y, uint8_t colour, int kind) {
    if (colour == 0 || x < 0 || x >= kMenuFrameWidth || y < 0 || y >= kMenuFrameHeight) {
        return;
    }
    if (kind == 1) {
        colour = g_panels.remap[colour];
    }
    uint8_t& d = frame[y * kMenuFrameWidth + x];
    const uint8_t* table = blend_table();
    d = table != nullptr ? table[colour * 256 + d] : colour;
}

}  // namespace

// The identity remap is rebuilt and the old file dropped before reading, so a failed reload leaves
// no bands.
bool menu_panels_load() {
    for (int i = 0; i < 256; ++i) {
        g_panels.remap[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        g_panels.remap[r.from] = r.to;
    }
    g_panels.file.clear();
    size_t size = 0;
    void* data = data_load_whole(kMenuBkgFile, &size);
    if (data == nullptr) {
        return false;
    }
    std::vector<uint8_t> file(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    data_free(data);
    if (const char* problem = check_file(file)) {
        log_line("%s: %s, the menu bands are not drawn\n", kMenuBkgFile, problem);
        return false;
    }
    g_panels.file = std::move(file);
    return true;
}

bool menu_panels_loaded() { return !g_panels.file.empty(); }

void menu_panels_unload() { g_panels.file.clear(); }

// Searches the eight pairs directly, so it answers the same before and without menu_panels_load.
uint8_t menu_panel_remap(uint8_t colour) {
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        if (r.from == colour) {
            return r.to;
        }
    }
    return colour;
}

void menu_placements_clear() {
    for (auto& item : g_panels.placements) {
        item = {};
    }
}

// The stored copy is marked used and both strings are cut at their last byte, so an unterminated
// caller text stays inside its array.
void menu_place(int32_t item, int32_t layer, const MenuPlacement& placement) {
    if (item < 0 || item >= kMenuPlacementItems || layer < 0 || layer > 1) {
        return;
    }
    MenuPlacement& p = g_panels.placements[static_cast<size_t>(item)][static_cast<size_t>(layer)];
    p = placement;
    p.used = true;
    p.text.back() = '\0';
    p.panel_text.back() = '\0';
}

void menu_unplace(int32_t item, int32_t layer) {
    if (item >= 0 && item < kMenuPlacementItems && layer >= 0 && layer <= 1) {
        g_panels.placements[static_cast<size_t>(item)][static_cast<size_t>(layer)] = {};
    }
}

// An out-of-range item or layer yields one shared empty placement whose used is false.
const MenuPlacement& menu_placement(int32_t item, int32_t layer) {
    static const MenuPlacement none;
    if (item < 0 || item >= kMenuPlacementItems || layer < 0 || layer > 1) {
        return none;
    }
    return g_panels.placements[static_cast<size_t>(item)][static_cast<size_t>(layer)];
}

// Width comes from panel_text when set, else the shown text; an unknown font gives width 0, which
// menu_panel_draw skips. For example, y = 10 gives frame row 110: row 5, offset 110 % 19 - 12 = 3,
// and 5 * 19 + 3 + 12 = 110 again.
MenuPanel menu_panel_of(const MenuPlacement& placement, int32_t layer) {
    const char* sized = placement.panel_text[0] != '\0' ? placement.panel_text.data() : placement.text.data();
    const int32_t font = menu_font(placement.font);
    const int32_t width = font >= 0 ? text_measure(sized, font) : 0;
    MenuPanel panel;
    panel.left = kMenuOriginX + placement.x;
    panel.right = panel.left + width;
    const int32_t frame_y = kMenuOriginY + placement.y;
    // Rows and offsets of the frame row; negative rows stay consistent with the reconstruction.
    panel.row = frame_y / kMenuRowPitch;
    panel.offset = frame_y % kMenuRowPitch - 12;
    panel.kind = layer;
    return panel;
}

void menu_panel_draw(uint8_t* frame, const MenuPanel& panel, int32_t phase) {
    if (g_panels.file.empty() || panel.right <= panel.left) {
        return;
    }
    // Any kind other than 1 is drawn as a label band.
    const int kind = panel.kind == 1 ? 1 : 0;
    const MenuPanelKind k = kind_record(kind);
    const int32_t top = panel.row * kMenuRowPitch + panel.offset + 12 + k.top;
    const int32_t body_left = panel.left - k.left_margin;
    const int32_t body_right = panel.right + k.right_margin;
    // Wraps negative phases too: -1 gives ((-1 % 3) + 3) % 3 = 2.
    const int32_t body_phase = ((phase % kMenuPanelPhases) + kMenuPanelPhases) % kMenuPanelPhases;
    const uint8_t* f = g_panels.file.data();
    for (int line = 0; line < k.height; ++line) {
        const int32_t y = top + line;
        const uint8_t* body = f + menu_bkg_body_offset(kind, body_phase, line);
        // The body is clipped to the frame here, and the frame column itself indexes the body
        // picture.
        for (int32_t x = std::max(body_left, 0); x < std::min(body_right, kMenuFrameWidth); ++x) {
            put(frame, x, y, body[x], kind);
        }
        const uint8_t* left_cap = f + menu_bkg_cap_offset(kind, line, false);
        const uint8_t* right_cap = f + menu_bkg_cap_offset(kind, line, true);
        // Caps are not clipped here; put drops their off-frame columns.
        for (int c = 0; c < kMenuPanelCapWidth; ++c) {
            put(frame, body_left - kMenuPanelCapWidth + c, y, left_cap[c], kind);
            put(frame, body_right + c, y, right_cap[c], kind);
        }
    }
}

void menu_placements_draw(uint8_t* frame, int32_t now_ms, MenuRows covered) {
    // Changes every 120 ms: 0-119 ms gives 0, 120 ms gives 1, 360 ms wraps to 0; only highlighted
    // bands use it, others stay on phase 0.
    const int32_t crawl = (now_ms / 120) % kMenuPanelPhases;
    // A message over the list (a refused key) would otherwise be drawn across item texts.
    auto hidden = [&](const MenuPlacement& p) {
        const Font* slot = font_slot(menu_font(p.font));
        const int32_t top = kMenuOriginY + p.y;
        const int32_t bottom = top + (slot != nullptr ? slot->height : 0) - 1;
        // Rows from the text's top through top + font height - 1 are tested against the covered
        // rows; bottom below top covers nothing.
        return covered.bottom >= covered.top && top <= covered.bottom && bottom >= covered.top;
    };
    for (const auto& item : g_panels.placements) {
        for (int32_t layer = 0; layer < 2; ++layer) {
            const MenuPlacement& p = item[static_cast<size_t>(layer)];
            // A placement with only panel_text still gets its band, though no text is drawn.
            if (p.used && (p.text[0] != '\0' || p.panel_text[0] != '\0') && !hidden(p)) {
                menu_panel_draw(frame, menu_panel_of(p, layer), p.highlighted ? crawl : 0);
            }
        }
    }
    for (const auto& item : g_panels.placements) {
        for (const MenuPlacement& p : item) {
            const int32_t font = menu_font(p.font);
            if (p.used && p.text[0] != '\0' && font >= 0 && !hidden(p)) {
                Font* slot = font_slot(font);
                const int32_t alignment = slot->alignment;
                // Texts are drawn left-aligned at their offset, with the slot's own alignment
                // restored afterwards.
                slot->alignment = 0;
                text_draw(p.text.data(), font, kMenuOriginX + p.x, kMenuOriginY + p.y);
                slot->alignment = alignment;
            }
        }
    }
}

}  // namespace zv
