#pragma once

// The colour plan of the whole data set. Every palette (SYS.COL, menu.col and the seven level
// palettes) uses the same index plan, so fonts, panels and shared pictures look the same whatever
// palette is loaded; only the scenery ramps 0x01-0x7F change from level to level.
//
//   index      use                                        2D blend-table row (menu.tab, .PAN)
//   0x00       black, see-through in sprites              identity (destination shows)
//   0x01-0x0F  level ramp: ground        (15)             fade levels 1-31: darken what is
//   0x10-0x1F  level ramp: verge         (16)               below (iris, menu bands, overlays)
//   0x20-0x2F  level ramp: rock          (16)             opaque
//   0x30-0x3F  level ramp: foliage       (16)             opaque
//   0x40-0x4F  level ramp: water         (16)             opaque
//   0x50-0x5F  level ramp: road          (16)             opaque
//   0x60-0x7F  level ramp: sky, horizon to zenith (32)    opaque
//   0x80-0xAF  shared ramps grey, red, orange, yellow,    opaque
//              green, blue (8 each, dark to light)
//   0xB0-0xBF  cool glass ramp (panel remap targets)      translucent (50 %)
//   0xC0-0xC7  warm glass ramp (panel band colours)       translucent (50 %)
//   0xC8-0xCF  red font ramp                              opaque
//   0xD0-0xD4  tan ramp                                   opaque
//   0xD5, 0xD6 warm panel band colours                    translucent (50 %)
//   0xD7       boost bar                                  opaque
//   0xD8-0xDF  blue font ramp                             opaque
//   0xE0-0xE7  grey font ramp (disabled entries)          opaque
//   0xE8-0xEF  white font ramp                            opaque
//   0xF0       font outline (near black)                  opaque
//   0xF1-0xF3  purple ramp                                opaque
//   0xF4, 0xF5 cool panel remap targets                   translucent (50 %)
//   0xF6-0xFC  gold font ramp                             opaque
//   0xFD       warm panel band colour                     translucent (50 %)
//   0xFE       pale cyan                                  opaque
//   0xFF       white                                      opaque
//
// Pictures drawn as sprites (system sprites, race panels, signs, menu pictures) must use only
// indices whose row is opaque or translucent, i.e. 0 for see-through and 0x20-0xFF for colours;
// `sprite_colour_usable` says which. Full-screen pictures copied as they are and textures may use
// every index but 0 (0 is see-through in sprites and transparent faces).
//
// Shade levels (.SHD rows, .TAB columns; the same levels in both):
//   0          identity
//   1-31       fade: brightness 0.75^level (1 = ghost silhouette, 20 = black; the iris mask uses
//              0-5 and 20). The 2D blend tables hold the same rows 1-31.
//   32-43      shadow: brightness (48 - level) / 16 (40 = car shadow, half light)
//   44-54      ghost: what is behind seen through a pale blue mist, (level - 39) / 20 of the way
//              (the ghost car shimmers between 46 and 52, 49 = half way)
//   55-63      shadow again: black
//   64-127     glow: towards white by (level - 63) / 64
//   128-191    fog: towards the palette's fog colour by (level - 127) / 64
//   192-223    fire: towards orange-yellow by (level - 191) / 32
//   224-255    smoke: towards mid grey by (level - 223) / 32

#include <array>
#include <cstdint>

#include "datagen/data_tree.h"
#include "game_facts.h"

namespace zv::datagen::pal {

struct Ramp {
    int first;
    int count;
    constexpr int last() const { return first + count - 1; }
    constexpr int at(int i) const { return first + i; }
    constexpr bool contains(int index) const { return index >= first && index <= last(); }
};

constexpr int kSeeThrough = 0x00;

// Scenery ramps: the same roles in every level palette, dark to light, with level colours.
constexpr Ramp kRampGround{0x01, 15};
constexpr Ramp kRampVerge{0x10, 16};
constexpr Ramp kRampRock{0x20, 16};
constexpr Ramp kRampFoliage{0x30, 16};
constexpr Ramp kRampWater{0x40, 16};
constexpr Ramp kRampRoad{0x50, 16};
constexpr Ramp kRampSky{0x60, 32};  // 0x60 horizon ... 0x7F zenith

// Shared ramps, dark to light, identical in every palette.
constexpr Ramp kRampGrey{0x80, 8};
constexpr Ramp kRampRed{0x88, 8};
constexpr Ramp kRampOrange{0x90, 8};
constexpr Ramp kRampYellow{0x98, 8};
constexpr Ramp kRampGreen{0xA0, 8};
constexpr Ramp kRampBlue{0xA8, 8};
constexpr Ramp kRampCoolGlass{0xB0, 16};
constexpr Ramp kRampWarmGlass{0xC0, 8};
constexpr Ramp kRampTan{0xD0, 5};
constexpr Ramp kRampPurple{0xF1, 3};

// Font ramps: entry 0 darkest, last entry the brightest glyph colour.
constexpr Ramp kFontRed{0xC8, 8};
constexpr Ramp kFontBlue{0xD8, 8};
constexpr Ramp kFontGrey{0xE0, 8};
constexpr Ramp kFontWhite{0xE8, 8};
constexpr Ramp kFontGold{0xF6, 7};
constexpr int kFontOutline = 0xF0;
constexpr int kPaleCyan = 0xFE;
constexpr int kWhite = 0xFF;

// In-race display colours.
constexpr int kNeedle = 0xC4;
constexpr int kBoostBar = 0xD7;

// Menu text panels: the band colours of label panels and their remapped value-panel colours,
// darkest first (the line colours the panel file gives its bands).
struct PanelRemap {
    int from;
    int to;
};
constexpr std::array<PanelRemap, 8> kPanelRemap = {{
    {0xC1, 0xF5}, {0xC2, 0xF4}, {0xD5, 0xB4}, {0xD6, 0xBB},
    {0xFD, 0xBC}, {0xC0, 0xBD}, {0xC3, 0xBD}, {0xC4, 0xBE},
}};
constexpr int kPanelBandDarkest = 0xC1;
constexpr int kPanelBandDark = 0xC2;
constexpr int kPanelBandBody0 = 0xD5;
constexpr int kPanelBandBody1 = 0xD6;
constexpr int kPanelBandBody2 = 0xFD;
constexpr int kPanelBandLight = 0xC0;
constexpr int kPanelBandLightAlt = 0xC3;  // same shade as kPanelBandLight
constexpr int kPanelBandEdge = 0xC4;      // brightest line; also the rev needle

// Overhead-view fill colours of the seven tracks, fixed by the game: two land on the cool glass
// blues, three on the sky ramp, one on rock and one on the grey font ramp.
constexpr std::array<int, 7> kTrackBackground = {189, 41, 121, 103, 114, 190, 229};
// The island track fills the top of its views with this sky entry.
constexpr int kIslandSkyFill = 0x72;

// Shade levels.
constexpr int kShadeIdentity = 0;
constexpr int kShadeFadeFirst = 1;
constexpr int kShadeFadeLast = 31;
constexpr int kShadeGhost = 1;
constexpr int kShadeMenuBand = 2;  // the darker band behind menu items
constexpr int kShadeBlack = 20;    // what the iris leaves outside its ellipse
constexpr int kShadeShadowFirst = 32;
constexpr int kShadeShadowLast = 63;
constexpr int kShadeCarShadow = 40;
constexpr int kShadeGhostMistFirst = 44;
constexpr int kShadeGhostMist = 49;  // the middle of the ghost car's shimmer, 49 +- 3
constexpr int kShadeGhostMistLast = 54;
constexpr int kShadeGlowFirst = 64;
constexpr int kShadeGlowLast = 127;
constexpr int kShadeFogFirst = 128;
constexpr int kShadeFogLast = 191;
constexpr int kShadeFireFirst = 192;
constexpr int kShadeFireLast = 223;
constexpr int kShadeSmokeFirst = 224;
constexpr int kShadeSmokeLast = 255;

// Level order of the track table: CANADA, USA, CARIB, BRAZIL, AUSTRIA, ICELAND, JAPAN.
constexpr int kLevelCount = kTrackCount;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Palettes as 768 bytes (R, G, B per entry). The menu palette carries the first level's scenery
// because the menu background film is drawn with that level's textures and shade table.
Bytes system_palette();
Bytes menu_palette();
Bytes level_palette(int level);

// The colour the fog levels of a palette fade towards (its horizon).
Rgb fog_colour(const Bytes& palette);

// A .COL file: an 8-byte header ("ZVCOL" + version + kind) and the 768 palette bytes.
constexpr size_t kColHeaderSize = 8;
constexpr size_t kColFileSize = kColHeaderSize + 768;
Bytes col_file(const Bytes& palette);

// How a 2D blend table (menu.tab, .PAN) treats a source colour.
enum class RowKind { Identity, Fade, Opaque, Translucent };
RowKind blend_row_kind(int index);
// True when a sprite pixel of this colour is drawn as itself (or blended, for glass colours).
inline bool sprite_colour_usable(int index) {
    const RowKind k = blend_row_kind(index);
    return index == kSeeThrough || k == RowKind::Opaque || k == RowKind::Translucent;
}

// Brightness factor (0..1) of the fade and shadow levels; 1 for other levels.
double shade_brightness(int level);

// True for the ghost mist levels, which tint instead of darkening.
inline bool shade_is_ghost_mist(int level) { return level >= kShadeGhostMistFirst && level <= kShadeGhostMistLast; }
// How far (0..1) a ghost mist level takes a colour towards the mist.
inline double ghost_mist_share(int level) { return (level - kShadeGhostMistFirst + 5) / 20.0; }

}  // namespace zv::datagen::pal
