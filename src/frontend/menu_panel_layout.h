#pragma once

// Byte layout of "MenuBkg.dat", the graphics of the panels drawn behind menu texts. Written by
// the data-set builder, read by the menu engine. All offsets in bytes from the file's start;
// colours are menu-palette indices, 0 = see-through.
//
//   0      4      magic "MBKG"
//   4      2      version (1)
//   6      2      kind count (2: kind 0 behind labels, kind 1 behind values)
//   8      2      lines per band (19, the text row pitch)
//   10     2      cap width (16)
//   12     2      body width (320, one entry per frame column)
//   14     2      body phases (3)
//   16     4 x 2  per kind (MenuPanelKind below): top, height, left margin, right margin
//   24     1216   caps [kind][line][32]: left cap columns 0-15, then right cap columns 0-15
//   1240   36480  bodies [kind][phase][line][320]: colour of each line at each frame column
//   37720         end of file
//
// A panel of text at frame row ty (the text's top, item y + 100) spanning columns left..right-1
// is drawn as follows: the body covers columns left - left margin .. right + right margin - 1,
// taking the colour at [line][column] of the body; the left cap's column c lands on column
// body start - 16 + c, the right cap's column c on body end + c; band line j lands on frame row
// ty + top + j for j = 0 .. height - 1. The panel list gives row = y div 19 and
// offset = y mod 19 - 12, so y = row * 19 + offset + 12. Kind 1 colours go through the eight-entry
// value-panel remap before they are drawn. Phase 0 is the still picture; stepping through the
// phases makes the stripes of the body crawl.

#include <array>
#include <cstdint>

namespace zv {

constexpr uint32_t kMenuBkgSize = 37720;
constexpr std::array<uint8_t, 4> kMenuBkgMagic = {'M', 'B', 'K', 'G'};
constexpr uint16_t kMenuBkgVersion = 1;

constexpr int kMenuPanelKinds = 2;
constexpr int kMenuPanelLines = 19;
constexpr int kMenuPanelCapWidth = 16;
constexpr int kMenuPanelBodyWidth = 320;
constexpr int kMenuPanelPhases = 3;

constexpr uint32_t kMenuBkgKindsOffset = 16;
constexpr uint32_t kMenuBkgKindRecordSize = 4;
constexpr uint32_t kMenuBkgCapsOffset = kMenuBkgKindsOffset + kMenuPanelKinds * kMenuBkgKindRecordSize;
constexpr uint32_t kMenuBkgCapLineSize = 2 * kMenuPanelCapWidth;
constexpr uint32_t kMenuBkgBodiesOffset =
    kMenuBkgCapsOffset + kMenuPanelKinds * kMenuPanelLines * kMenuBkgCapLineSize;
constexpr uint32_t kMenuBkgBodyPhaseSize = kMenuPanelLines * kMenuPanelBodyWidth;
constexpr uint32_t kMenuBkgBodyKindSize = kMenuPanelPhases * kMenuBkgBodyPhaseSize;

// The per-kind record at kMenuBkgKindsOffset + kind * 4.
struct MenuPanelKind {
    int8_t top;            // frame row of band line 0, relative to the text's top row
    uint8_t height;        // band lines drawn, 1..19
    uint8_t left_margin;   // body columns left of the text
    uint8_t right_margin;  // body columns right of the text
};

constexpr uint32_t menu_bkg_cap_offset(int kind, int line, bool right) {
    return kMenuBkgCapsOffset + static_cast<uint32_t>(kind * kMenuPanelLines + line) * kMenuBkgCapLineSize +
           (right ? kMenuPanelCapWidth : 0);
}

constexpr uint32_t menu_bkg_body_offset(int kind, int phase, int line) {
    return kMenuBkgBodiesOffset + static_cast<uint32_t>(kind) * kMenuBkgBodyKindSize +
           static_cast<uint32_t>(phase) * kMenuBkgBodyPhaseSize + static_cast<uint32_t>(line) * kMenuPanelBodyWidth;
}

static_assert(menu_bkg_body_offset(kMenuPanelKinds, 0, 0) == kMenuBkgSize, "MenuBkg.dat layout must fill the file");

// Value panels (kind 1) show each colour through this remap; other indices stay as they are.
struct MenuPanelRemap {
    uint8_t from;
    uint8_t to;
};
constexpr std::array<MenuPanelRemap, 8> kMenuPanelRemap = {{
    {0xC1, 0xF5}, {0xC3, 0xBD}, {0xC4, 0xBE}, {0xD5, 0xB4},
    {0xD6, 0xBB}, {0xFD, 0xBC}, {0xC0, 0xBD}, {0xC2, 0xF4},
}};

}  // namespace zv
