/*
 * Builds every palette of the data set from one index plan. fill_shared paints the entries that
 * are the same in all palettes, design_level adds one level's seven scenery ramps from kScenery,
 * and to_bytes flattens the 256 entries into 768 R, G, B bytes. Each ramp is interpolated dark to
 * middle to light by fill_ramp on top of mix. col_file wraps those bytes in the .COL header, and
 * fog_colour reads the horizon entry back out. blend_row_kind and shade_brightness tell the table
 * builders how each index and shade level behaves.
 */
#include "datagen/pictures/palette_design.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zv::datagen::pal {
namespace {

using Palette = std::array<Rgb, 256>;

// Integer promotion makes b - a signed, so the blend works in both directions: mix(12, 124, 0.5)
// is lround(68) = 68, and mix(124, 12, 0.25) is lround(96) = 96.
uint8_t mix(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}

// Dark to light through a middle colour: the shape every ramp of the plan has.
void fill_ramp(Palette& p, Ramp ramp, Rgb dark, Rgb mid, Rgb light) {
    // Entry i sits at t = i / (count - 1); the lower half blends dark to mid and the upper half
    // mid to light, each over a doubled t. With 15 ground entries, entry 7 has t = 0.5 and is
    // exactly mid. With 8 entries, entry 3 is 86 % of the way from dark to mid and entry 4 is 14 %
    // from mid to light. A one-entry ramp takes the light colour.
    for (int i = 0; i < ramp.count; ++i) {
        const double t = ramp.count == 1 ? 1.0 : static_cast<double>(i) / (ramp.count - 1);
        p[ramp.at(i)] = t < 0.5 ? mix(dark, mid, t * 2) : mix(mid, light, t * 2 - 1);
    }
}

// Dark, middle and light of each scenery ramp, plus the two sky ends that design_level
// interpolates between.
struct Scenery {
    Rgb ground[3], verge[3], rock[3], foliage[3], water[3], road[3];
    Rgb horizon, zenith;
};

// Per-level scenery, dark / middle / light of each ramp. Each level's textures and loading
// picture are painted from these ramps, so they carry the level's whole look.
const std::array<Scenery, kLevelCount> kScenery = {{
    // CANADA: lakes, river and pine forest under rain clouds (also the menus' scenery).
    {{{14, 30, 8}, {62, 122, 34}, {168, 214, 104}},
     {{26, 16, 8}, {110, 78, 44}, {206, 176, 128}},
     {{20, 20, 24}, {110, 108, 112}, {220, 218, 214}},
     {{4, 18, 10}, {24, 80, 40}, {110, 168, 96}},
     {{4, 14, 34}, {30, 84, 132}, {170, 214, 236}},
     {{14, 14, 16}, {76, 76, 80}, {180, 180, 182}},
     {196, 222, 240}, {46, 96, 196}},
    // USA: gold-mining desert, ochre sand, red mesas, dusty road.
    {{{40, 26, 10}, {178, 140, 84}, {246, 226, 176}},
     {{36, 14, 6}, {150, 74, 38}, {232, 170, 120}},
     {{34, 12, 6}, {164, 70, 38}, {240, 178, 132}},
     {{18, 22, 8}, {96, 110, 52}, {184, 196, 132}},
     {{10, 22, 24}, {60, 110, 116}, {170, 206, 200}},
     {{24, 18, 14}, {104, 90, 78}, {204, 188, 168}},
     {246, 226, 190}, {54, 110, 204}},
    // CARIB: tropical island, white sand, palms, turquoise lagoon.
    {{{46, 36, 16}, {214, 192, 134}, {255, 246, 214}},
     {{10, 30, 6}, {70, 150, 40}, {180, 232, 120}},
     {{18, 14, 12}, {90, 78, 66}, {190, 176, 156}},
     {{4, 26, 6}, {30, 124, 36}, {150, 220, 90}},
     {{0, 28, 40}, {20, 150, 170}, {170, 240, 236}},
     {{18, 18, 20}, {100, 100, 104}, {204, 204, 206}},
     {206, 238, 250}, {20, 110, 214}},
    // BRAZIL: jungle ruins, red earth, mossy temple stone, brown river.
    {{{8, 22, 6}, {44, 100, 28}, {140, 190, 80}},
     {{30, 12, 6}, {136, 60, 28}, {220, 150, 96}},
     {{16, 20, 14}, {96, 106, 84}, {196, 204, 178}},
     {{2, 14, 4}, {18, 76, 22}, {100, 166, 60}},
     {{14, 18, 8}, {72, 88, 50}, {170, 182, 130}},
     {{24, 14, 8}, {112, 78, 52}, {204, 172, 130}},
     {220, 228, 212}, {64, 124, 170}},
    // AUSTRIA: alpine meadows and snow fields below grey limestone peaks.
    {{{12, 30, 8}, {74, 142, 46}, {188, 230, 130}},
     {{40, 46, 62}, {176, 188, 210}, {255, 255, 255}},
     {{22, 22, 24}, {128, 126, 122}, {226, 224, 218}},
     {{4, 16, 10}, {26, 72, 44}, {110, 156, 110}},
     {{6, 26, 44}, {50, 130, 180}, {190, 232, 250}},
     {{14, 14, 18}, {80, 80, 86}, {184, 184, 190}},
     {210, 230, 250}, {26, 70, 176}},
    // ICELAND: black volcanic sand, moss, basalt cliffs and a cold grey sea.
    {{{10, 9, 9}, {72, 66, 64}, {176, 166, 156}},
     {{16, 22, 8}, {92, 112, 52}, {196, 206, 136}},
     {{6, 6, 9}, {50, 50, 58}, {150, 148, 158}},
     {{8, 18, 12}, {50, 86, 56}, {150, 180, 130}},
     {{4, 12, 20}, {40, 72, 96}, {176, 204, 220}},
     {{12, 12, 12}, {70, 68, 70}, {172, 170, 172}},
     {200, 206, 214}, {66, 90, 130}},
    // JAPAN: the city at night, dark concrete, wet asphalt, a glowing horizon.
    {{{12, 12, 16}, {72, 72, 80}, {176, 176, 186}},
     {{6, 16, 10}, {34, 72, 40}, {124, 164, 104}},
     {{26, 14, 14}, {112, 72, 62}, {214, 174, 154}},
     {{4, 14, 10}, {28, 72, 44}, {112, 164, 112}},
     {{2, 6, 18}, {24, 46, 92}, {124, 164, 224}},
     {{6, 6, 10}, {48, 48, 58}, {156, 156, 170}},
     {104, 66, 112}, {6, 8, 30}},
}};

void fill_shared(Palette& p) {
    // Index 0 stays black; validate_palettes checks this in the written files.
    p[kSeeThrough] = {0, 0, 0};
    fill_ramp(p, kRampGrey, {12, 12, 12}, {124, 124, 124}, {250, 250, 250});
    fill_ramp(p, kRampRed, {40, 4, 4}, {200, 24, 20}, {255, 160, 150});
    fill_ramp(p, kRampOrange, {50, 20, 2}, {230, 110, 10}, {255, 214, 140});
    fill_ramp(p, kRampYellow, {50, 40, 2}, {236, 200, 20}, {255, 250, 184});
    fill_ramp(p, kRampGreen, {6, 36, 8}, {40, 170, 40}, {190, 255, 170});
    fill_ramp(p, kRampBlue, {4, 10, 50}, {30, 80, 210}, {170, 210, 255});
    fill_ramp(p, kRampTan, {60, 40, 20}, {196, 156, 108}, {244, 220, 178});
    fill_ramp(p, kRampPurple, {50, 10, 70}, {140, 50, 190}, {220, 160, 255});

    // Glass: the value-panel blues, each remap target about as bright as its band colour.
    fill_ramp(p, kRampCoolGlass, {2, 6, 20}, {22, 60, 118}, {150, 206, 252});
    // These overwrite five entries of the cool glass ramp just filled, so they must come after
    // that fill_ramp; 0xF4 and 0xF5 lie outside the ramp.
    p[0xB4] = {12, 32, 90};
    p[0xBB] = {22, 58, 116};
    p[0xBC] = {28, 74, 142};
    p[0xBD] = {38, 96, 170};
    p[0xBE] = {70, 150, 232};
    p[0xF4] = {8, 16, 62};
    p[0xF5] = {4, 10, 38};
    // Label-panel reds, darkest to the bright edge line (which is also the rev needle).
    p[0xC1] = {38, 6, 6};
    p[0xC2] = {62, 10, 8};
    p[0xD5] = {88, 16, 12};
    p[0xD6] = {112, 24, 16};
    p[0xFD] = {136, 34, 20};
    p[0xC0] = {160, 46, 26};
    p[0xC3] = {166, 52, 30};
    p[0xC4] = {244, 84, 40};
    p[0xC5] = {196, 76, 34};
    p[0xC6] = {216, 116, 44};
    p[0xC7] = {234, 164, 74};

    fill_ramp(p, kFontRed, {56, 6, 4}, {214, 36, 22}, {255, 156, 116});
    fill_ramp(p, kFontBlue, {6, 14, 64}, {44, 102, 232}, {176, 222, 255});
    fill_ramp(p, kFontGrey, {24, 24, 26}, {104, 104, 110}, {196, 196, 202});
    fill_ramp(p, kFontWhite, {28, 28, 32}, {150, 150, 160}, {255, 255, 255});
    fill_ramp(p, kFontGold, {48, 30, 0}, {226, 162, 18}, {255, 242, 128});
    p[kFontOutline] = {0, 0, 0};
    p[kBoostBar] = {96, 255, 64};
    p[kPaleCyan] = {190, 240, 255};
    p[kWhite] = {255, 255, 255};
}

// Throws std::out_of_range before touching kScenery when the level is outside 0 to kLevelCount -
// 1. Shared entries go in first, then the level's ramps.
Palette design_level(int level) {
    if (level < 0 || level >= kLevelCount) {
        throw std::out_of_range("no such level palette");
    }
    const Scenery& s = kScenery[level];
    Palette p{};
    fill_shared(p);
    fill_ramp(p, kRampGround, s.ground[0], s.ground[1], s.ground[2]);
    fill_ramp(p, kRampVerge, s.verge[0], s.verge[1], s.verge[2]);
    fill_ramp(p, kRampRock, s.rock[0], s.rock[1], s.rock[2]);
    fill_ramp(p, kRampFoliage, s.foliage[0], s.foliage[1], s.foliage[2]);
    fill_ramp(p, kRampWater, s.water[0], s.water[1], s.water[2]);
    fill_ramp(p, kRampRoad, s.road[0], s.road[1], s.road[2]);
    // The sky's middle colour is 60 % of the way from horizon to zenith; for the first level that
    // is {106, 146, 214}, between {196, 222, 240} and {46, 96, 196}.
    fill_ramp(p, kRampSky, s.horizon, mix(s.horizon, s.zenith, 0.6), s.zenith);
    return p;
}

// Entries go out in index order, three bytes each, so entry i starts at byte 3 * i and 256 entries
// give the 768 bytes that col_file requires.
Bytes to_bytes(const Palette& p) {
    Bytes out;
    out.reserve(768);
    for (const Rgb& c : p) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

}  // namespace

Bytes level_palette(int level) { return to_bytes(design_level(level)); }

Bytes menu_palette() { return level_palette(0); }

Bytes system_palette() { return level_palette(0); }

Rgb fog_colour(const Bytes& palette) {
    // The fog target is the horizon entry, the first sky index; at() throws std::out_of_range when
    // the palette is too short to hold it.
    const size_t at = 3 * static_cast<size_t>(kRampSky.first);
    return {palette.at(at), palette.at(at + 1), palette.at(at + 2)};
}

Bytes col_file(const Bytes& palette) {
    // Only a 768-byte palette is accepted; the result is 776 bytes, the header followed by the
    // unchanged palette.
    if (palette.size() != 768) {
        throw std::invalid_argument("a palette has 768 bytes");
    }
    Bytes out(kColFileSize, 0);
    const char header[kColHeaderSize] = {'Z', 'V', 'C', 'O', 'L', 1, 0, 0};
    std::copy(header, header + kColHeaderSize, out.begin());
    std::copy(palette.begin(), palette.end(), out.begin() + kColHeaderSize);
    return out;
}

// The checks run in order and the first match wins: index 0, then the fade range 1-31, then the
// two glass ramps, then both sides of every remap pair. The last check adds 0xD5, 0xD6, 0xFD, 0xF4
// and 0xF5, which lie outside the glass ramps.
RowKind blend_row_kind(int index) {
    if (index == kSeeThrough) {
        return RowKind::Identity;
    }
    if (index >= kShadeFadeFirst && index <= kShadeFadeLast) {
        return RowKind::Fade;
    }
    if (kRampCoolGlass.contains(index) || kRampWarmGlass.contains(index)) {
        return RowKind::Translucent;
    }
    for (const PanelRemap& r : kPanelRemap) {
        if (index == r.from || index == r.to) {
            return RowKind::Translucent;
        }
    }
    return RowKind::Opaque;
}

// Fade levels darken geometrically, so level 4 gives 0.75^4 ≈ 0.32. Shadow levels outside the mist
// fall linearly from 1 at level 32 to 0.5 at 40 and are 0 from 48 on. Mist levels, level 0 and
// every level above 63 return 1.
double shade_brightness(int level) {
    if (level >= kShadeFadeFirst && level <= kShadeFadeLast) {
        return std::pow(0.75, level);
    }
    if (level >= kShadeShadowFirst && level <= kShadeShadowLast && !shade_is_ghost_mist(level)) {
        return level >= 48 ? 0.0 : (48 - level) / 16.0;
    }
    return 1.0;
}

}  // namespace zv::datagen::pal
