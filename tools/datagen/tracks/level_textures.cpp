// The level texture pages: every tile of the plan painted procedurally in the level's style.
// Tiles repeat seamlessly (all noise wraps every 64 texels) and keep their detail coarse enough to
// survive the blurred texture levels, which filter each tile on its own.
#include <array>
#include <cmath>
#include <stdexcept>

#include "datagen/tracks/level_looks.h"
#include "datagen/pictures/pictures.h"
#include "datagen/pictures/texture_noise.h"

namespace zv::datagen {
namespace {

// Tile side in texels. Passing it as the period to the noise calls makes every pattern wrap at the
// tile's edges.
constexpr int32_t N = kTileSize;
constexpr double kTau = 6.283185307179586;

using noise::fbm;
using noise::fbm2;
using noise::random01;

// Variant selectors: each value picks a branch in one painter, and look_of chooses one of each for
// every level.
enum class RoadKind { Asphalt, Dusty, Dirt, Wet, Concrete };
enum class Surface { Grass, Gravel, Sand, Snow, Moss, Dirt, Paving, Meadow };
enum class Stone { Granite, Strata, Basalt, Mossy, Concrete };
enum class WallKind { Blocks, Planks, Concrete };
enum class Leaves { Needles, Broad, Fronds, Scrub };
enum class BarkKind { Furrowed, Rings, Mossy };
enum class Facade { Logs, Boards, Stucco, Temple, Chalet, Corrugated, Concrete };
enum class RoofKind { Shingles, Tin, ClayTiles, Thatch, Turf, Slate };
enum class Backdrop { PineHills, Mesas, IslandSea, JungleHills, Peaks, Volcanoes, Skyline };
enum class BarrelKind { Wooden, Drum };
enum class BridgeKind { Planks, Steel, Stone };
enum class Special { Waterfall, GoldOre, Scales, Carving, Glacier, Lava, Neon };

// Everything that differs between levels: a variant and the Strip of palette colours for each kind
// of tile. Each painter turns a shade value t into a palette index through ink_at with one of
// these strips.
struct Look {
    RoadKind road;
    Strip line;
    Surface verge, verge_alt, ground;
    Strip verge_ink, verge_alt_ink, ground_ink;
    Stone rock;
    WallKind wall;
    Strip wall_ink;
    Strip stripe_a, stripe_b;
    Leaves leaves;
    BarkKind bark;
    Strip wood;
    Facade facade;
    Strip facade_ink;
    Strip window_frame;
    bool lit_windows;
    RoofKind roof;
    Strip roof_ink;
    Backdrop backdrop;
    Strip chevron_board, chevron_arrow;
    BarrelKind barrel;
    Strip barrel_ink;
    BridgeKind bridge;
    Special special;
    Strip sand_ink;
    Strip snow_ink;
};

// ---- Shared strips ----------------------------------------------------------------------------

Strip ramp(pal::Ramp r, int from = 0, int to = -1) { return strip_of(r, from, to); }
// Paint strips built from slices of palette ramps. ramp's from/to pick a sub-range: red_paint, for
// example, takes the red ramp from 1 to 6.
Strip white_paint() { return ramp(pal::kFontWhite, 4, 7); }
Strip yellow_paint() { return ramp(pal::kRampYellow, 2, 6); }
Strip red_paint() { return ramp(pal::kRampRed, 1, 6); }
// Mixes the darkest grey, the font outline and the next grey into one dark strip, used for stripes
// and chevrons on some levels.
Strip black_paint() { return {ink(pal::kRampGrey.at(0)), ink(pal::kFontOutline), ink(pal::kRampGrey.at(1))}; }
Strip metal() { return ramp(pal::kRampGrey, 1, 7); }
Strip tan_wood() { return by_brightness({0x90, 0xD0, 0x91, 0xD1, 0xD2, 0xD3}); }
Strip snow_white() {
    return by_brightness({pal::kFontWhite.at(3), pal::kFontWhite.at(4), pal::kFontWhite.at(5), pal::kFontWhite.at(6),
                          pal::kPaleCyan, pal::kWhite});
}
Strip ice_blue() {
    return by_brightness({pal::kRampCoolGlass.at(10), pal::kRampCoolGlass.at(12), pal::kRampCoolGlass.at(14),
                          pal::kRampCoolGlass.at(15), pal::kPaleCyan, pal::kWhite});
}
// Glaze on a road: pale greys with a cold tint.
Strip road_ice() {
    return by_brightness({pal::kFontWhite.at(3), pal::kFontWhite.at(4), pal::kRampCoolGlass.at(13), pal::kFontWhite.at(5),
                          pal::kRampCoolGlass.at(15), pal::kPaleCyan, pal::kFontWhite.at(6), pal::kWhite});
}
Strip glow_warm() {
    return by_brightness({pal::kRampOrange.at(3), pal::kRampOrange.at(5), pal::kRampYellow.at(5), pal::kRampYellow.at(7),
                          pal::kWhite});
}

// Starts from one default look and lets each level overwrite only what differs. A new Look field
// must therefore get a value in the defaults here. Level numbers outside 0 to 6 throw
// out_of_range.
Look look_of(int level) {
    using namespace pal;
    Look k;
    k.road = RoadKind::Asphalt;
    k.line = white_paint();
    k.verge = Surface::Grass;
    k.verge_alt = Surface::Gravel;
    k.ground = Surface::Grass;
    k.verge_ink = ramp(kRampVerge);
    k.verge_alt_ink = ramp(kRampVerge);
    k.ground_ink = ramp(kRampGround);
    k.rock = Stone::Granite;
    k.wall = WallKind::Blocks;
    k.wall_ink = ramp(kRampRock);
    k.stripe_a = red_paint();
    k.stripe_b = white_paint();
    k.leaves = Leaves::Broad;
    k.bark = BarkKind::Furrowed;
    k.wood = tan_wood();
    k.facade = Facade::Boards;
    k.facade_ink = tan_wood();
    k.window_frame = white_paint();
    k.lit_windows = false;
    k.roof = RoofKind::Shingles;
    k.roof_ink = ramp(kRampRock, 1, 11);
    k.backdrop = Backdrop::PineHills;
    k.chevron_board = white_paint();
    k.chevron_arrow = red_paint();
    k.barrel = BarrelKind::Wooden;
    k.barrel_ink = tan_wood();
    k.bridge = BridgeKind::Planks;
    k.special = Special::Waterfall;
    k.sand_ink = ramp(kRampTan);
    k.snow_ink = snow_white();
    switch (level) {
    case 0:  // lakes, river and pine forest
        k.verge = Surface::Gravel;
        k.verge_alt = Surface::Moss;
        k.verge_alt_ink = ramp(kRampGround);
        k.leaves = Leaves::Needles;
        k.wood = ramp(kRampVerge, 1, 12);
        k.facade = Facade::Logs;
        k.facade_ink = ramp(kRampVerge, 1, 12);
        k.roof_ink = ramp(kRampRock, 0, 9);
        break;
    case 1:  // gold-mining desert
        k.road = RoadKind::Dusty;
        k.line = yellow_paint();
        k.verge = Surface::Dirt;
        k.verge_alt = Surface::Gravel;
        k.ground = Surface::Sand;
        k.rock = Stone::Strata;
        k.wall = WallKind::Planks;
        k.wall_ink = ramp(kRampRoad, 2, 14);
        k.stripe_a = black_paint();
        k.stripe_b = yellow_paint();
        k.leaves = Leaves::Scrub;
        k.wood = ramp(kRampRoad, 2, 14);
        k.facade_ink = ramp(kRampRoad, 3, 15);
        k.window_frame = ramp(kRampVerge, 3, 10);
        k.roof = RoofKind::Tin;
        k.roof_ink = metal();
        k.backdrop = Backdrop::Mesas;
        k.chevron_board = yellow_paint();
        k.chevron_arrow = black_paint();
        k.special = Special::GoldOre;
        k.sand_ink = ramp(kRampGround);
        break;
    case 2:  // tropical island
        k.road = RoadKind::Concrete;
        k.verge_alt = Surface::Sand;
        k.verge_alt_ink = ramp(kRampGround);
        k.ground = Surface::Sand;
        k.ground_ink = ramp(kRampGround);
        k.wall = WallKind::Blocks;
        k.wall_ink = by_brightness({kFontWhite.at(3), kFontWhite.at(4), kFontWhite.at(5), kFontWhite.at(6),
                                    kRampTan.at(3), kRampTan.at(4)});
        k.leaves = Leaves::Fronds;
        k.bark = BarkKind::Rings;
        k.facade = Facade::Stucco;
        k.facade_ink = ramp(kRampYellow, 3, 7);
        k.window_frame = ramp(kRampGreen, 1, 5);
        k.roof = RoofKind::ClayTiles;
        k.roof_ink = ramp(kRampOrange, 0, 6);
        k.backdrop = Backdrop::IslandSea;
        k.chevron_arrow = ramp(kRampBlue, 1, 6);
        k.special = Special::Scales;
        k.sand_ink = ramp(kRampGround);
        break;
    case 3:  // jungle ruins
        k.road = RoadKind::Dirt;
        k.verge = Surface::Dirt;
        k.verge_alt = Surface::Moss;
        k.verge_alt_ink = ramp(kRampGround);
        k.ground = Surface::Moss;
        k.rock = Stone::Mossy;
        k.leaves = Leaves::Broad;
        k.bark = BarkKind::Mossy;
        k.wood = ramp(kRampRoad, 0, 11);
        k.facade = Facade::Temple;
        k.facade_ink = ramp(kRampRock);
        k.window_frame = ramp(kRampRock, 1, 8);
        k.roof = RoofKind::Thatch;
        k.roof_ink = by_brightness({kRampTan.at(0), kRampTan.at(1), kRampTan.at(2), kRampYellow.at(1),
                                    kRampYellow.at(2), kRampTan.at(3)});
        k.backdrop = Backdrop::JungleHills;
        k.chevron_board = yellow_paint();
        k.chevron_arrow = black_paint();
        k.bridge = BridgeKind::Stone;
        k.special = Special::Carving;
        break;
    case 4:  // alpine snow
        k.verge = Surface::Snow;
        k.verge_alt = Surface::Gravel;
        k.verge_alt_ink = ramp(kRampRock);
        k.ground = Surface::Meadow;
        k.leaves = Leaves::Needles;
        k.facade = Facade::Chalet;
        k.facade_ink = ramp(kFontWhite, 3, 7);
        k.wood = by_brightness({kRampGrey.at(0), 0x90, 0xD0, 0x91, 0xD1});
        k.window_frame = by_brightness({0x90, 0xD0, 0x91});
        k.roof_ink = by_brightness({kRampGrey.at(0), 0x90, 0xD0, 0x91, 0xD1});
        k.backdrop = Backdrop::Peaks;
        k.bridge = BridgeKind::Steel;
        k.barrel = BarrelKind::Drum;
        k.barrel_ink = red_paint();
        k.special = Special::Glacier;
        k.snow_ink = ramp(kRampVerge, 4, 15);
        break;
    case 5:  // volcanic coast
        k.verge = Surface::Moss;
        k.verge_alt = Surface::Gravel;
        k.verge_alt_ink = ramp(kRampGround);
        k.ground = Surface::Sand;
        k.rock = Stone::Basalt;
        k.wall = WallKind::Concrete;
        k.wall_ink = ramp(kRampRoad, 3, 15);
        k.leaves = Leaves::Scrub;
        k.facade = Facade::Corrugated;
        k.facade_ink = red_paint();
        k.roof = RoofKind::Turf;
        k.roof_ink = ramp(kRampVerge);
        k.backdrop = Backdrop::Volcanoes;
        k.bridge = BridgeKind::Steel;
        k.barrel = BarrelKind::Drum;
        k.barrel_ink = ramp(kRampBlue, 1, 6);
        k.special = Special::Lava;
        k.sand_ink = ramp(kRampGround);
        break;
    case 6:  // the city at night
        k.road = RoadKind::Wet;
        k.line = yellow_paint();
        k.verge_alt = Surface::Paving;
        k.verge_alt_ink = ramp(kRampGround);
        k.ground = Surface::Paving;
        k.rock = Stone::Concrete;
        k.wall = WallKind::Concrete;
        k.wall_ink = ramp(kRampGround);
        k.stripe_a = black_paint();
        k.stripe_b = yellow_paint();
        k.facade = Facade::Concrete;
        k.facade_ink = ramp(kRampGround, 1, 13);
        k.window_frame = ramp(kRampGround, 2, 8);
        k.lit_windows = true;
        k.roof = RoofKind::Slate;
        k.roof_ink = ramp(kRampGround, 0, 10);
        k.backdrop = Backdrop::Skyline;
        k.chevron_board = black_paint();
        k.chevron_arrow = yellow_paint();
        k.bridge = BridgeKind::Steel;
        k.barrel = BarrelKind::Drum;
        k.barrel_ink = yellow_paint();
        k.special = Special::Neon;
        break;
    default:
        throw std::out_of_range("no such level");
    }
    return k;
}

// ---- Helpers ----------------------------------------------------------------------------------

template <class F>
Canvas tile_of(F f) {
    // Calls f once for every texel, row by row, and stores the palette index it returns.
    Canvas c(N, N);
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            c.set(x, y, f(x, y));
        }
    }
    return c;
}

// Passes the texel position to shade along with t.
uint8_t ink_at(const Strip& s, double t, int32_t x, int32_t y) { return shade(s, t, x, y); }
// random01 minus 0.5, used as a small per-texel jitter on t.
double grain(int32_t x, int32_t y, uint32_t seed) { return random01(x, y, seed) - 0.5; }
// fbm with the tile side as its period, so the noise wraps at the tile edges.
double tile_fbm(double x, double y, int32_t cell, int32_t octaves, uint32_t seed) {
    return fbm(x, y, cell, octaves, seed, N);
}
// Thin crack lines where a noise field crosses its middle.
bool crack(int32_t x, int32_t y, uint32_t seed, double width = 0.014) {
    return std::abs(tile_fbm(x, y, 32, 4, seed) - 0.5) < width;
}

// ---- Road -------------------------------------------------------------------------------------

double road_t(const Look& k, int32_t x, int32_t y, uint32_t seed) {
    // Builds a road shade in steps: a base tone for the road kind, then patches and grain, then a
    // darkening on cracks, then details that only one kind has.
    const double patch = tile_fbm(x, y, 16, 3, seed);
    double t = 0.0;
    switch (k.road) {
    case RoadKind::Asphalt: t = 0.42; break;
    case RoadKind::Dusty: t = 0.5; break;
    case RoadKind::Dirt: t = 0.5; break;
    case RoadKind::Wet: t = 0.34; break;
    case RoadKind::Concrete: t = 0.6; break;
    }
    t += 0.24 * (patch - 0.5) + 0.2 * grain(x, y, seed + 1);
    if (crack(x, y, seed + 2)) {
        t -= 0.2;
    }
    switch (k.road) {
    case RoadKind::Dusty:
        if (fbm2(x, y, 8, 32, 3, seed + 3, N) > 0.6) {
            t += 0.16;  // sand blown across
        }
        break;
    case RoadKind::Dirt: {
        // Two wheel ruts along the road and scattered pebbles.
        const double rut = std::exp(-std::pow(std::min(std::abs(x - 18), std::abs(x - 46)), 2) / 28.0);
        // A dip centred on columns 18 and 46. At x = 18, rut is 1 and t drops by 0.16. At x = 23
        // the distance is 5, so rut is exp(-25/28), about 0.41.
        t -= 0.16 * rut;
        const double p = random01(x, y, seed + 4);
        t += p > 0.975 ? 0.25 : (p < 0.02 ? -0.2 : 0.0);
        break;
    }
    case RoadKind::Wet: {
        const double sheen = fbm2(x, y, 4, 32, 2, seed + 5, N);
        if (sheen > 0.6) {
            t += 0.6 * (sheen - 0.6);
        }
        break;
    }
    case RoadKind::Concrete:
        // Joint rows at y = 0 and 32. As the tile repeats, this gives a joint every 32 texels
        // along the road.
        if (y % 32 == 0) {
            t -= 0.25;  // slab joints
        }
        break;
    case RoadKind::Asphalt:
        break;
    }
    return t;
}

Canvas paint_road(const Look& k, uint32_t seed) {
    const Strip road = ramp(pal::kRampRoad);
    return tile_of([&](int32_t x, int32_t y) { return ink_at(road, road_t(k, x, y, seed), x, y); });
}

// Paints a broken line in columns 3 to 8 over the plain road. Road texels stay wherever the noise
// is at or below 0.28, so the paint looks worn.
Canvas paint_road_edge(const Look& k, uint32_t seed) {
    Canvas c = paint_road(k, seed);
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 3; x < 9; ++x) {
            if (tile_fbm(x, y, 4, 2, seed + 9) > 0.28) {
                c.set(x, y, ink_at(k.line, 0.55 + 0.4 * grain(x, y, seed + 10) + 0.3, x, y));
            }
        }
    }
    return c;
}

Canvas paint_start_line(const Look& k, uint32_t seed) {
    Canvas c = paint_road(k, seed);
    const Strip white = white_paint();
    const Strip black = black_paint();
    for (int32_t y = 16; y < 48; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            if (random01(x, y, seed + 11) < 0.05) {
                continue;  // worn by tyres
            }
            // Checks of 8 by 8 texels in rows 16 to 47. (x/8 + (y-16)/8) is even on light squares,
            // so x = 0, y = 16 is light and x = 8, y = 16 is dark.
            const bool light = ((x / 8) + (y - 16) / 8) % 2 == 0;
            const double g = 0.5 + grain(x, y, seed + 12);
            c.set(x, y, light ? ink_at(white, 0.4 + 0.5 * g, x, y) : ink_at(black, 0.3 * g, x, y));
        }
    }
    return c;
}

// Where the sheet noise exceeds 0.45, the texel is ice streaked by a second noise. Elsewhere it is
// the level's road shade lowered by 0.1, so the ice patches sit on a darker road.
Canvas paint_road_ice(const Look& k, uint32_t seed) {
    const Strip road = ramp(pal::kRampRoad);
    const Strip ice = road_ice();
    return tile_of([&](int32_t x, int32_t y) {
        const double sheet = fbm2(x, y, 16, 32, 3, seed + 13, N);
        if (sheet > 0.45) {
            const double streak = fbm2(x, y, 2, 16, 2, seed + 14, N);
            return ink_at(ice, 0.1 + 0.6 * streak + 0.4 * (sheet - 0.45) + 0.15 * grain(x, y, seed), x, y);
        }
        return ink_at(road, road_t(k, x, y, seed) - 0.1, x, y);
    });
}

// ---- Ground surfaces --------------------------------------------------------------------------

Canvas paint_surface(Surface kind, const Strip& s, uint32_t seed) {
    // kind chooses the pattern and s chooses the colours, so one surface kind can be painted in
    // different strips. The Snow and Sand tiles reuse this function with their own strips.
    return tile_of([&](int32_t x, int32_t y) {
        const double patch = tile_fbm(x, y, 16, 3, seed);
        const double g = grain(x, y, seed + 1);
        double t = 0.5;
        switch (kind) {
        case Surface::Grass:
        case Surface::Meadow: {
            const double blade = noise::value(x, y, 1, 4, seed + 2, N);
            t = 0.22 + 0.5 * patch + 0.36 * (blade - 0.5);
            const double r = random01(x, y, seed + 3);
            if (r > 0.97) {
                t += 0.25;
            }
            // Flowers return a palette index directly instead of going through s, so they stay
            // white or yellow whatever the level's strip. r below 0.006 gives white and 0.006 to
            // 0.012 gives yellow. These values never overlap the r > 0.97 highlight.
            if (kind == Surface::Meadow && r < 0.012) {
                // Flowers: the odd white or yellow dot.
                return r < 0.006 ? ink(pal::kWhite) : ink(pal::kRampYellow.at(6));
            }
            break;
        }
        case Surface::Gravel: {
            // Each gravel cell takes one tone from its cell coordinates, so a whole stone shares a
            // shade. Texels where d2 - d1 is small are darkened as seams between stones.
            const noise::Cellular c = noise::cellular(x, y, 4, seed + 4, N);
            const double tone = random01(c.cell_x, c.cell_y, seed + 5);
            t = 0.3 + 0.45 * tone + 0.12 * g + 0.1 * (patch - 0.5);
            if (c.d2 - c.d1 < 0.14) {
                t -= 0.28;
            }
            break;
        }
        case Surface::Sand: {
            // Three whole sine cycles down the tile keep the ripples seamless vertically. The fbm
            // term bends them, and it wraps as well.
            const double ripple = std::sin(kTau * 3.0 * y / N + 5.0 * tile_fbm(x, y, 32, 2, seed + 6));
            t = 0.55 + 0.12 * ripple + 0.14 * g + 0.14 * (patch - 0.5);
            break;
        }
        case Surface::Snow: {
            t = 0.62 + 0.4 * (patch - 0.5) + 0.08 * g;
            if (random01(x, y, seed + 7) > 0.985) {
                t = 1.0;  // glints
            }
            break;
        }
        case Surface::Moss: {
            const noise::Cellular c = noise::cellular(x, y, 8, seed + 8, N);
            t = 0.2 + 0.45 * std::max(0.0, 1.0 - c.d1) + 0.25 * (patch - 0.5) + 0.15 * g;
            break;
        }
        case Surface::Dirt: {
            t = 0.45 + 0.35 * (patch - 0.5) + 0.16 * g;
            const double r = random01(x, y, seed + 9);
            t += r > 0.97 ? 0.25 : (r < 0.03 ? -0.22 : 0.0);
            break;
        }
        case Surface::Paving: {
            // Slabs 16 texels square. Joint rows and columns at multiples of 16 are dark, and the
            // row and column just inside get a 0.08 highlight. Each slab takes one tone from its
            // slab coordinates x/16, y/16.
            if (x % 16 == 0 || y % 16 == 0) {
                t = 0.12;
            } else {
                t = 0.5 + 0.2 * (random01(x / 16, y / 16, seed + 10) - 0.5) + 0.1 * g + 0.14 * (patch - 0.5);
                if (x % 16 == 1 || y % 16 == 1) {
                    t += 0.08;
                }
            }
            break;
        }
        }
        return ink_at(s, t, x, y);
    });
}

// ---- Rock and walls ---------------------------------------------------------------------------

Canvas paint_rock(const Look& k, uint32_t seed) {
    // The base rock strip, plus a moss strip used only by the Mossy variant.
    const Strip rock = ramp(pal::kRampRock);
    const Strip moss = ramp(pal::kRampFoliage, 2, 12);
    return tile_of([&](int32_t x, int32_t y) {
        const double big = tile_fbm(x, y, 32, 5, seed);
        const double g = grain(x, y, seed + 1);
        double t = 0.5;
        switch (k.rock) {
        case Stone::Granite:
        case Stone::Mossy:
            t = 0.22 + 0.6 * big + 0.12 * g;
            if (crack(x, y, seed + 2, 0.018)) {
                t -= 0.3;
            } else if (random01(x, y, seed + 3) > 0.96) {
                t += 0.2;
            }
            // Mossy stone is Granite with moss patches where a second noise exceeds 0.56. Those
            // texels switch to the foliage strip.
            if (k.rock == Stone::Mossy && tile_fbm(x, y, 16, 3, seed + 4) > 0.56) {
                return ink_at(moss, 0.3 + 0.8 * (tile_fbm(x, y, 4, 2, seed + 5) - 0.3) + 0.1 * g, x, y);
            }
            break;
        case Stone::Strata: {
            // Four sine bands down the tile, warped by noise, make the layers. Near the crest of
            // each band (above 0.92) a dark seam is drawn.
            const double band = std::sin(kTau * 4.0 * y / N + 3.0 * tile_fbm(x, y, 32, 3, seed + 6));
            t = 0.48 + 0.2 * band + 0.25 * (tile_fbm(x, y, 8, 3, seed + 7) - 0.5) + 0.1 * g;
            if (band > 0.92) {
                t -= 0.22;
            }
            break;
        }
        case Stone::Basalt: {
            // Five columns across the tile, each split by its own horizontal joints.
            const double cx = x * 5.0 / N;
            // cx spreads five columns over 64 texels, each 12.8 wide. x = 13 gives cx = 1.015:
            // column 1 with u = 0.015, which is below 0.07 and so falls on the dark joint between
            // columns.
            const int32_t col = static_cast<int32_t>(cx);
            const double u = cx - col;
            const double tone = random01(col, 0, seed + 8);
            t = 0.3 + 0.25 * tone + 0.25 * std::sin(3.14159 * u) + 0.1 * g + 0.1 * (big - 0.5);
            // Each column draws its own joint row from its index, plus a second joint 29 rows
            // lower that wraps past the bottom.
            const int32_t joint = static_cast<int32_t>(random01(col, 1, seed + 8) * N);
            if (u < 0.07 || y == joint || y == (joint + 29) % N) {
                t = 0.05;
            }
            break;
        }
        case Stone::Concrete: {
            t = 0.55 + 0.14 * (big - 0.5) + 0.08 * g;
            if (noise::value(x, y, 2, 32, seed + 9, N) > 0.72) {
                t -= 0.16;  // rain streaks
            }
            if (y % 32 == 0) {
                t -= 0.22;
            }
            // The holes sit at the centre of each 16 by 32 cell, at x = 8, 24, 40, 56 and y = 16,
            // 48. hx² + hy² ≤ 2 covers a 3 by 3 square including its corners, since (1, 1) gives
            // 2.
            const int32_t hx = x % 16 - 8;
            const int32_t hy = y % 32 - 16;
            if (hx * hx + hy * hy <= 2) {
                t = 0.1;  // form-tie holes
            }
            break;
        }
        }
        return ink_at(rock, t, x, y);
    });
}

// Running-bond blocks, course texels high and width wide, with odd rows shifted by half a block.
// The first two rows and columns of each block are mortar, the next row and column are lit and the
// last ones shaded. With course 16 and width 32, rows 16 to 31 are shifted by 16, so x = 0 there
// falls in the middle of a block.
Canvas paint_blocks(const Strip& s, uint32_t seed, int32_t course, int32_t width, bool mossy) {
    const Strip moss = ramp(pal::kRampFoliage, 2, 12);
    return tile_of([&](int32_t x, int32_t y) {
        const int32_t row = y / course;
        const int32_t bx = (x + (row % 2) * width / 2) % N;
        const int32_t id = bx / width;
        const int32_t in_y = y % course;
        const int32_t in_x = bx % width;
        if (in_y < 2 || in_x < 2) {
            return ink_at(s, 0.1 + 0.1 * grain(x, y, seed), x, y);  // mortar
        }
        double t = 0.35 + 0.3 * random01(id, row, seed + 1) + 0.2 * (tile_fbm(x, y, 8, 3, seed + 2) - 0.5) +
                   0.1 * grain(x, y, seed + 3);
        if (in_y == 2 || in_x == 2) {
            t += 0.14;
        } else if (in_y == course - 1 || in_x == width - 1) {
            t -= 0.14;
        }
        // With mossy set, texels where the noise exceeds 0.6 switch to the moss strip but keep
        // half of the block's light and shade.
        if (mossy && tile_fbm(x, y, 16, 3, seed + 4) > 0.6) {
            return ink_at(moss, 0.35 + 0.5 * (t - 0.35), x, y);
        }
        return ink_at(s, t, x, y);
    });
}

// Planks run along x when vertical is false and along y when it is true. across picks the plank
// and in is the position within it. Each plank's first texel is the dark seam, the next is lit and
// the last is shaded, and each plank gets its own fibre seed and tone.
Canvas paint_planks(const Strip& wood, uint32_t seed, bool vertical, int32_t width) {
    return tile_of([&](int32_t x, int32_t y) {
        const int32_t across = vertical ? x : y;
        const int32_t along = vertical ? y : x;
        const int32_t id = across / width;
        const int32_t in = across % width;
        if (in == 0) {
            return ink_at(wood, 0.02, x, y);
        }
        const double fibre = vertical ? fbm2(x, y, 2, 32, 3, seed + id, N) : fbm2(x, y, 32, 2, 3, seed + id, N);
        double t = 0.35 + 0.25 * random01(id, 0, seed + 1) + 0.4 * (fibre - 0.5) + 0.08 * grain(x, y, seed + 2);
        if (in == 1) {
            t += 0.15;
        } else if (in == width - 1) {
            t -= 0.15;
        }
        const int32_t nail = along % 32;
        // Nails at along = 6 and 26 in every 32 texels, on the plank's middle texel, drawn
        // straight from the grey ramp.
        if ((nail == 6 || nail == 26) && in == width / 2) {
            return ink(pal::kRampGrey.at(2));
        }
        return ink_at(wood, t, x, y);
    });
}

Canvas paint_concrete_panels(const Strip& s, uint32_t seed) {
    return tile_of([&](int32_t x, int32_t y) {
        double t = 0.55 + 0.16 * (tile_fbm(x, y, 16, 4, seed) - 0.5) + 0.08 * grain(x, y, seed + 1);
        if (noise::value(x, y, 2, 16, seed + 2, N) > 0.74) {
            t -= 0.14;
        }
        // Panel joints every 32 texels override all the noise, and the texel just after a joint is
        // lightened as an edge.
        if (x % 32 == 0 || y % 32 == 0) {
            t = 0.18;
        } else if (x % 32 == 1 || y % 32 == 1) {
            t += 0.1;
        }
        return ink_at(s, t, x, y);
    });
}

// Picks the wall painter for the level. The block and plank sizes are fixed here.
Canvas paint_wall(const Look& k, uint32_t seed) {
    switch (k.wall) {
    case WallKind::Blocks: return paint_blocks(k.wall_ink, seed, 16, 32, false);
    case WallKind::Planks: return paint_planks(k.wall_ink, seed, true, 16);
    case WallKind::Concrete: return paint_concrete_panels(k.wall_ink, seed);
    }
    return Canvas(N, N, 1);
}

// Steel rails fill the top and bottom five rows, lighter towards the middle as r goes from 0 to 4.
// Between the rails, diagonal bands alternate stripe_a and stripe_b, since (x + y) % 32 < 16 flips
// every 16 texels. Dirt darkens the stripes where the noise exceeds 0.6.
Canvas paint_wall_stripe(const Look& k, uint32_t seed) {
    const Strip steel = metal();
    return tile_of([&](int32_t x, int32_t y) {
        const double g = 0.5 + grain(x, y, seed);
        if (y < 5 || y >= N - 5) {
            // Rails along the top and bottom edges.
            const int32_t r = y < 5 ? y : N - 1 - y;
            return ink_at(steel, 0.25 + 0.12 * r + 0.15 * g, x, y);
        }
        const double dirt = tile_fbm(x, y, 16, 3, seed + 1);
        const bool first = ((x + y) % 32) < 16;
        const double t = 0.55 + 0.3 * (g - 0.5) - 0.4 * std::max(0.0, dirt - 0.6);
        return ink_at(first ? k.stripe_a : k.stripe_b, t, x, y);
    });
}

// ---- Water ------------------------------------------------------------------------------------

struct Wave {
    int kx, ky;     // whole cycles across the tile, so every frame tiles
    int speed;      // whole cycles per loop of four frames, so frame 3 leads back to frame 0
    double amplitude;
    double phase;
};
// Five wave trains. Because their amplitudes add up to 1, the summed height never goes beyond -1
// to 1, which the crest mapping below relies on.
constexpr std::array<Wave, 5> kWaves = {{
    {1, 2, 1, 0.34, 0.3},
    {3, -1, -1, 0.24, 1.7},
    {-2, 3, 1, 0.2, 4.1},
    {5, 4, 2, 0.12, 2.2},
    {-6, 2, -1, 0.1, 5.3},
}};

// One of four animation frames. Each frame moves every wave by speed quarter-turns, so with whole
// speeds a fifth frame would repeat frame 0. Only level 6 swaps the crest colours.
Canvas paint_water(int level, int frame, uint32_t seed) {
    const Strip water = ramp(pal::kRampWater);
    const Strip crest = level == 6 ? by_brightness({pal::kRampPurple.at(1), pal::kFontRed.at(4), pal::kRampPurple.at(2),
                                                    pal::kPaleCyan})
                                   : by_brightness({pal::kRampWater.at(13), pal::kRampWater.at(15), pal::kPaleCyan,
                                                    pal::kWhite});
    // A quarter turn per frame: frame 2 gives π.
    const double step = kTau * frame / 4.0;
    return tile_of([&](int32_t x, int32_t y) {
        // A fixed wobble keeps the wave fronts from looking ruled.
        const double wobble = 1.2 * (tile_fbm(x, y, 16, 2, seed) - 0.5);
        double h = 0.0;
        for (const Wave& w : kWaves) {  // the amplitudes sum to 1
            h += w.amplitude * std::sin(kTau * (w.kx * x + w.ky * y) / N + w.phase + w.speed * step + wobble);
        }
        const double t = 0.5 + 0.42 * h + 0.06 * grain(x, y, seed + 1);
        // Crests appear where h exceeds 0.62 and a per-frame random draw passes, so the foam
        // texels change between frames. (h - 0.62) / 0.38 maps the crest range, up to h = 1, onto
        // 0 to 1.
        if (h > 0.62 && random01(x, y, seed + 2 + static_cast<uint32_t>(frame)) > 0.35) {
            return ink_at(crest, (h - 0.62) / 0.38, x, y);
        }
        return ink_at(water, t, x, y);
    });
}

// ---- Plants -----------------------------------------------------------------------------------

Canvas paint_foliage(const Look& k, uint32_t seed) {
    const Strip leaf = ramp(pal::kRampFoliage);
    return tile_of([&](int32_t x, int32_t y) -> uint8_t {
        // Ragged see-through margin around the leafy mass.
        const int32_t margin = std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y));
        // margin is the distance to the nearest tile edge. Texels nearer than the noisy ragged
        // width return index 0, the see-through colour that validate_level_looks expects on this
        // tile.
        const double ragged = 1.0 + 5.0 * fbm(x, y, 8, 2, seed + 11, N);
        if (margin < ragged) {
            return 0;
        }
        const double cluster = tile_fbm(x, y, 16, 2, seed);
        const double g = grain(x, y, seed + 1);
        double t = 0.4;
        bool gap = false;
        switch (k.leaves) {
        case Leaves::Needles: {
            // The skewed coordinate x + 0.5y slants the needle streaks.
            const double needle = noise::value(x + 0.5 * y, y, 1, 4, seed + 2, 0);
            t = 0.25 + 0.6 * cluster + 0.4 * (needle - 0.5);
            gap = cluster < 0.28;
            break;
        }
        case Leaves::Broad:
        case Leaves::Scrub: {
            const noise::Cellular c = noise::cellular(x, y, k.leaves == Leaves::Broad ? 8 : 4, seed + 3, N);
            // Broad leaves use larger cells than Scrub. Texels far from their cell's point become
            // gaps.
            gap = c.d1 > 0.62;
            t = 0.18 + 0.5 * cluster + 0.4 * (0.62 - c.d1) + 0.1 * g;
            if (k.leaves == Leaves::Scrub) {
                t -= 0.08;
            }
            break;
        }
        case Leaves::Fronds: {
            // 4 and 8 whole cycles across the tile keep the frond stripes seamless, and the lowest
            // troughs become gaps.
            const double leaflet = std::sin(kTau * (4 * x + 8 * y) / N + 2.0 * cluster);
            t = 0.3 + 0.35 * cluster + 0.25 * leaflet + 0.08 * g;
            gap = leaflet < -0.75;
            break;
        }
        }
        // Gaps within two texels of the ragged edge open to see-through. Deeper gaps stay opaque
        // at the darkest leaf shade, so the canopy's interior has no holes.
        if (gap) {
            if (margin < ragged + 2) {
                return 0;
            }
            t = 0.04;
        }
        return ink_at(leaf, t, x, y);
    });
}

Canvas paint_bark(const Look& k, uint32_t seed) {
    const Strip moss = ramp(pal::kRampFoliage, 2, 12);
    return tile_of([&](int32_t x, int32_t y) {
        const double g = grain(x, y, seed);
        // Rings is painted from rings and notches. The other two kinds share furrowed ridges, and
        // Mossy adds moss patches on top.
        if (k.bark == BarkKind::Rings) {
            // Palm trunk: leaf-scar rings with a lattice of notches.
            const int32_t ring = y % 8;
            double t = 0.55 + 0.2 * (tile_fbm(x, y, 8, 3, seed + 1) - 0.5) + 0.1 * g;
            // In every 8 rows, two dark rows are followed by one lit row.
            if (ring < 2) {
                t -= 0.35;
            } else if (ring == 2) {
                t += 0.15;
            }
            // Notches 2 texels wide repeat every 8 texels and shift by 4 on each ring, so they
            // form a lattice.
            if ((x + (y / 8) * 4) % 8 < 2) {
                t -= 0.15;
            }
            return ink_at(k.wood, t, x, y);
        }
        // ridge is 0 where the stretched noise crosses 0.5 and grows towards 1 away from it. Below
        // 0.12 it becomes a dark furrow.
        const double ridge = std::abs(fbm2(x, y, 4, 32, 3, seed + 2, N) - 0.5) * 2.0;
        double t = 0.15 + 0.75 * ridge + 0.1 * g;
        if (ridge < 0.12) {
            t = 0.02;
        }
        if (k.bark == BarkKind::Mossy && tile_fbm(x, y, 16, 3, seed + 3) > 0.58) {
            return ink_at(moss, 0.25 + 0.5 * ridge, x, y);
        }
        return ink_at(k.wood, t, x, y);
    });
}

// ---- Buildings --------------------------------------------------------------------------------

double facade_t(const Look& k, int32_t x, int32_t y, uint32_t seed, const Strip** strip) {
    // Returns the shade and, through strip, the Strip to shade it with; strip must not be null.
    // strip starts as facade_ink, and only the rust and beam cases change it.
    const double g = grain(x, y, seed);
    const double patch = tile_fbm(x, y, 16, 3, seed + 1);
    *strip = &k.facade_ink;
    switch (k.facade) {
    case Facade::Logs: {
        const int32_t v = y % 16;
        if (v == 0) {
            return 0.02;
        }
        // Logs are 16 rows high, and row 0 of each is the gap. sin(π v / 16) rounds each log,
        // brightest at v = 8, and each log's fibre seed shifts with y / 16.
        const double fibre = fbm2(x, y, 32, 2, 3, seed + 2 + static_cast<uint32_t>(y / 16), N);
        return 0.2 + 0.55 * std::sin(3.14159 * v / 16.0) + 0.3 * (fibre - 0.5) + 0.06 * g;
    }
    case Facade::Boards: {
        const int32_t v = y % 8;
        if (v == 7) {
            return 0.05;
        }
        // Clapboards 8 rows high, lighter at the top (v = 0 gives 0.72, v = 6 gives 0.42), with a
        // shadow row at v = 7.
        double t = 0.72 - 0.05 * v + 0.2 * (patch - 0.5) + 0.08 * g;
        if (random01(x / 3, y, seed + 3) > 0.93) {
            t -= 0.3;  // flaking paint
        }
        return t;
    }
    case Facade::Stucco: {
        double t = 0.55 + 0.25 * (patch - 0.5) + 0.1 * g;
        if (y >= 56) {
            t -= 0.35;  // painted plinth
        }
        if (crack(x, y, seed + 4, 0.01)) {
            t -= 0.2;
        }
        return t;
    }
    // These four fall through to the code after the switch. Temple would reach the concrete panels
    // there, but paint_building_wall paints Temple as blocks before calling this.
    case Facade::Temple:
    case Facade::Concrete:
    case Facade::Corrugated:
    case Facade::Chalet:
        break;
    }
    if (k.facade == Facade::Corrugated) {
        double t = 0.5 + 0.28 * std::sin(kTau * x / 8.0) + 0.08 * g;
        if (tile_fbm(x, y, 16, 3, seed + 5) > 0.62) {
            // static, so the pointer stored in *strip still points at a live object after this
            // function returns. It is built only once.
            static const Strip rust = ramp(pal::kRampOrange, 0, 4);
            *strip = &rust;
            return 0.3 + 0.4 * (t - 0.22);
        }
        return t;
    }
    if (k.facade == Facade::Chalet) {
        // Whitewashed plaster in a frame of dark beams.
        if (y < 6 || x < 5) {
            *strip = &k.wood;
            // Beams cover the top 6 rows and the left 5 columns, with fibre running along each
            // beam and a highlight on row 1 or column 1. Row 6 and column 5 of the plaster are
            // darkened as the edge of the beam.
            const double fibre = y < 6 ? fbm2(x, y, 32, 2, 2, seed + 6, N) : fbm2(x, y, 2, 32, 2, seed + 6, N);
            return 0.3 + 0.5 * (fibre - 0.5) + 0.15 * ((y < 6 ? y : x) == 1);
        }
        return 0.6 + 0.2 * (patch - 0.5) + 0.08 * g - 0.2 * (y == 6 || x == 5);
    }
    // Concrete facade panels with floor lines.
    double t = 0.5 + 0.16 * (patch - 0.5) + 0.08 * g;
    // A floor line every 16 rows, plus streaks where the value noise exceeds 0.75.
    if (y % 16 == 15) {
        t -= 0.25;
    }
    if (noise::value(x, y, 2, 16, seed + 7, N) > 0.75) {
        t -= 0.12;
    }
    return t;
}

// Temple facades are mossy blocks 21 rows high and 32 columns wide. Every other kind shades each
// texel with the strip that facade_t hands back.
Canvas paint_building_wall(const Look& k, uint32_t seed) {
    if (k.facade == Facade::Temple) {
        return paint_blocks(k.facade_ink, seed, 21, 32, true);
    }
    return tile_of([&](int32_t x, int32_t y) {
        const Strip* s = nullptr;
        const double t = facade_t(k, x, y, seed, &s);
        return ink_at(*s, t, x, y);
    });
}

// Paints the plain facade for this seed, then overwrites the window areas.
Canvas paint_windows(const Look& k, uint32_t seed) {
    Canvas c = paint_building_wall(k, seed);
    const Strip glass = by_brightness({pal::kRampCoolGlass.at(2), pal::kRampCoolGlass.at(5), pal::kRampCoolGlass.at(8),
                                       pal::kRampCoolGlass.at(11), pal::kRampCoolGlass.at(14)});
    const Strip warm = glow_warm();
    const Strip cold = by_brightness({pal::kRampBlue.at(4), pal::kRampBlue.at(6), pal::kPaleCyan, pal::kWhite});
    if (k.lit_windows) {
        // Office floors: a grid of small windows, most of them lit.
        for (int32_t y = 0; y < N; ++y) {
            for (int32_t x = 0; x < N; ++x) {
                // Lit grid: cells 16 texels square, with a window on columns 3 to 13 and rows 3 to
                // 12 of each. One draw per cell decides: below 0.3 gives dark glass, above 0.85
                // cold light, anything else warm light. Lit panes grow darker towards the bottom.
                const int32_t cx = x / 16, cy = y / 16, ix = x % 16, iy = y % 16;
                if (ix < 3 || ix >= 14 || iy < 3 || iy >= 13) {
                    continue;
                }
                const double r = random01(cx, cy, seed + 20);
                if (r < 0.3) {
                    c.set(x, y, ink_at(glass, 0.1 + 0.2 * (iy - 3) / 10.0, x, y));
                } else {
                    const Strip& light = r > 0.85 ? cold : warm;
                    double t = 0.85 - 0.5 * (iy - 3) / 10.0 + 0.1 * grain(x, y, seed + 21);
                    // Silhouettes: each group of 4 columns in a window may go dark on its lower
                    // rows, 8 to 12.
                    if (random01(cx * 16 + ix / 4, cy, seed + 22) > 0.8 && iy > 7) {
                        t = 0.05;  // someone at the window
                    }
                    c.set(x, y, ink_at(light, t, x, y));
                }
            }
        }
        return c;
    }
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            // Unlit windows: one per 32-texel cell, on columns 7 to 25 and rows 5 to 27. The outer
            // two texels, column 16 and row 15 form the frame; the rest is glass.
            const int32_t ix = x % 32, iy = y % 32;
            if (ix < 7 || ix >= 26 || iy < 5 || iy >= 28) {
                continue;
            }
            const bool frame = ix < 9 || ix >= 24 || iy < 7 || iy >= 26 || ix == 16 || iy == 15;
            if (frame) {
                // The top rows of the frame are 0.2 lighter and the bottom rows 0.3 darker.
                c.set(x, y, ink_at(k.window_frame, 0.6 + 0.2 * (iy < 7) - 0.3 * (iy >= 26) + 0.1 * grain(x, y, seed), x, y));
            } else {
                // Sky reflected in the pane, brightest across a diagonal band.
                const double band = std::exp(-std::pow((ix - 9) - (iy - 7) * 0.8 - 4.0, 2) / 6.0);
                // The band peaks where (ix - 9) - 0.8 (iy - 7) = 4. On the top glass row it is
                // brightest at ix = 13, and it moves right further down, while the pane as a whole
                // darkens downwards.
                c.set(x, y, ink_at(glass, 0.15 + 0.3 * (1.0 - (iy - 7) / 19.0) + 0.6 * band, x, y));
            }
        }
    }
    return c;
}

Canvas paint_roof(const Look& k, uint32_t seed) {
    return tile_of([&](int32_t x, int32_t y) {
        const double g = grain(x, y, seed);
        const double patch = tile_fbm(x, y, 16, 3, seed + 1);
        double t = 0.5;
        switch (k.roof) {
        case RoofKind::Shingles:
        case RoofKind::Slate: {
            const int32_t row = y / 8;
            const int32_t w = k.roof == RoofKind::Slate ? 16 : 8;
            // Shingles and slate: rows 8 high, units 8 wide (shingles) or 16 wide (slate),
            // alternate rows offset by half a unit. Each unit has its own tone, with dark lines on
            // the row's last line and on each unit's first column.
            const int32_t sx = (x + (row % 2) * w / 2) % N;
            const int32_t v = y % 8;
            t = 0.35 + 0.3 * random01(sx / w, row, seed + 2) + 0.15 * (patch - 0.5) + 0.08 * g + 0.03 * v;
            if (v == 7 || sx % w == 0) {
                t = 0.04;
            }
            break;
        }
        case RoofKind::Tin: {
            // Built once and reused across calls and texels.
            static const Strip rust = ramp(pal::kRampOrange, 0, 4);
            t = 0.45 + 0.3 * std::sin(kTau * x / 8.0) + 0.08 * g;
            // Rust patches replace the metal's corrugated light and shade. Other texels keep the
            // corrugation, plus a seam on rows 0 and 32.
            if (tile_fbm(x, y, 16, 3, seed + 3) > 0.6) {
                return ink_at(rust, 0.3 + 0.5 * (t - 0.15), x, y);
            }
            if (y % 32 == 0) {
                t = 0.1;
            }
            break;
        }
        case RoofKind::ClayTiles: {
            const int32_t v = (y / 8) % 2;
            // u runs from 0 to 1 across each 8-texel tile, offset by half on alternate rows. sin(π
            // u) rounds the tile, and along darkens its lower part.
            const double u = std::fmod(x / 8.0 + (v ? 0.5 : 0.0), 1.0);
            const double along = (y % 8) / 8.0;
            t = 0.25 + 0.55 * std::sin(3.14159 * u) - 0.25 * along + 0.08 * g + 0.1 * (patch - 0.5);
            break;
        }
        case RoofKind::Thatch: {
            const double straw = fbm2(x, y, 1, 16, 3, seed + 4, N);
            t = 0.2 + 0.7 * straw + 0.1 * g;
            if (y % 16 == 15) {
                t -= 0.3;
            }
            break;
        }
        case RoofKind::Turf: {
            const double blade = noise::value(x, y, 1, 4, seed + 5, N);
            t = 0.25 + 0.45 * patch + 0.35 * (blade - 0.5);
            break;
        }
        }
        return ink_at(k.roof_ink, t, x, y);
    });
}

// ---- Backdrop ---------------------------------------------------------------------------------

// A silhouette height (texels up from the tile's bottom) that wraps across the tile.
double profile(double x, uint32_t seed, int32_t cell, double lo, double hi) {
    // Noise along x only, with the tile period, so the silhouette height at x = 0 matches the one
    // at x = 64.
    return lo + (hi - lo) * fbm(x, 0.0, cell, 3, seed, N);
}

// Each backdrop returns early with land or water, or breaks out to the sky gradient after the
// switch.
Canvas paint_backdrop(const Look& k, uint32_t seed) {
    const Strip sky = ramp(pal::kRampSky, 0, 14);
    const Strip foliage = ramp(pal::kRampFoliage, 1, 9);
    const Strip far_foliage = ramp(pal::kRampFoliage, 4, 12);
    const Strip rock = ramp(pal::kRampRock, 1, 13);
    const Strip far_rock = ramp(pal::kRampRock, 6, 15);
    const Strip snow = snow_white();
    const Strip water = ramp(pal::kRampWater, 3, 12);
    const Strip lights = glow_warm();
    return tile_of([&](int32_t x, int32_t y) {
        // up runs from 63.5 on the top row to 0.5 on the bottom row.
        const double up = N - 0.5 - y;  // texels above the bottom edge
        const double g = grain(x, y, seed);
        switch (k.backdrop) {
        case Backdrop::PineHills: {
            const double far = profile(x, seed + 1, 32, 24, 40);
            double near = profile(x, seed + 2, 16, 12, 24);
            // A pine every 6 or 7 texels pokes above the near hills.
            const double tree = std::fmod(x + 64.0, 64.0 / 10.0);
            // A tree every 6.4 texels, ten across the tile. Each is a triangle peaking at 7 in the
            // middle of its span (tree = 3.2), scaled by a factor drawn from the tree's index
            // x*10/N.
            near += std::max(0.0, 7.0 - 2.2 * std::abs(tree - 3.2)) * (0.6 + 0.6 * random01(static_cast<int32_t>(x * 10 / N), 0, seed + 3));
            if (up < near) {
                return ink_at(foliage, 0.1 + 0.35 * (up / near) + 0.12 * g, x, y);
            }
            if (up < far) {
                return ink_at(far_foliage, 0.25 + 0.3 * (up / far) + 0.08 * g, x, y);
            }
            break;
        }
        case Backdrop::Mesas: {
            const double m = profile(x, seed + 1, 16, 0, 1);
            // m above 0.5 gives a flat mesa top at 40. m from 0.42 to 0.5 gives a steep wall from
            // 16 up to 40, so m = 0.46 gives 28. Below 0.42 lies a low plain starting at 14.
            const double h = m > 0.5 ? 40 : (m > 0.42 ? 16 + 24 * (m - 0.42) / 0.08 : 14 + 4 * m);
            if (up < h) {
                const double band = std::sin(kTau * up / 7.0);
                return ink_at(far_rock, 0.3 + 0.3 * (up / 40.0) + 0.12 * band + 0.08 * g, x, y);
            }
            break;
        }
        case Backdrop::IslandSea: {
            // Island heights below 12 stay hidden, because the sea band is tested first.
            const double island = profile(x, seed + 1, 32, -6, 30);
            if (up < 12) {
                return ink_at(water, 0.3 + 0.5 * (up / 12.0) + 0.1 * std::sin(x * 1.7 + y * 3.0), x, y);
            }
            if (up < island) {
                return ink_at(far_foliage, 0.15 + 0.4 * ((up - 12) / 18.0) + 0.1 * g, x, y);
            }
            break;
        }
        case Backdrop::JungleHills: {
            const double far = profile(x, seed + 1, 16, 30, 46);
            const double near = profile(x, seed + 2, 8, 14, 28);
            if (up < near) {
                const double canopy = tile_fbm(x, y, 4, 2, seed + 4);
                return ink_at(foliage, 0.1 + 0.5 * canopy, x, y);
            }
            if (up < far) {
                return ink_at(far_foliage, 0.45 + 0.3 * (up / far) + 0.06 * g, x, y);
            }
            break;
        }
        case Backdrop::Peaks: {
            // ridge is 0 at x = 16 and 48, the peaks, and 1 at x = 0 and 32, the saddles. Snow
            // covers rock above 36 plus a noisy margin. The first 16 columns of each 32 are the
            // lit face and the rest the shaded face.
            const double ridge = std::abs(std::fmod(x / 32.0 + 2.0, 1.0) - 0.5) * 2.0;
            const double h = 18 + 40 * (1.0 - ridge) * (0.7 + 0.3 * fbm(x, 0, 8, 2, seed + 1, N));
            if (up < h) {
                if (up > 36 + 4 * fbm(x, y, 8, 2, seed + 2, N)) {
                    return ink_at(snow, 0.5 + 0.4 * (1.0 - ridge) + 0.1 * g, x, y);
                }
                const double face = std::fmod(x / 32.0 + 2.0, 1.0) < 0.5 ? 0.55 : 0.3;
                return ink_at(far_rock, face + 0.15 * g + 0.1 * (up / h), x, y);
            }
            break;
        }
        case Backdrop::Volcanoes: {
            // d falls to 0 at x = 32. Within d = 0.12 the cone has its flat rim at 44; beyond that
            // it drops 46 per unit of d. At x = 0 (d = 1) this would give 3.5, so the floor of 10
            // applies.
            const double d = std::abs(std::fmod(x / 64.0 + 2.0, 1.0) - 0.5) * 2.0;  // 0 at the summit
            const double h = d < 0.12 ? 44 : 44 - (d - 0.12) * 46;
            if (up < std::max(10.0, h)) {
                // Snow caps everything above 40 except the crater itself, where d ≤ 0.04.
                if (up > 40 && d > 0.04) {
                    return ink_at(snow, 0.45 + 0.3 * g, x, y);
                }
                return ink_at(rock, 0.12 + 0.25 * (up / 44.0) + 0.1 * g, x, y);
            }
            if (d < 0.1 && up < 60) {
                // A thin plume of steam above the crater.
                if (fbm(x, y, 8, 2, seed + 3, N) > 0.45) {
                    return ink_at(snow, 0.2 + 0.3 * fbm(x, y, 4, 2, seed + 4, N), x, y);
                }
            }
            break;
        }
        case Backdrop::Skyline: {
            // Each 8-texel slot draws a front tower height and a back tower height. Windows sit on
            // odd columns away from the slot's edges and off every third row, and they are lit
            // where their draw exceeds 0.55.
            const int32_t slot = x / 8;
            const double h = 14 + 42 * random01(slot, 0, seed + 1);
            const double h2 = 10 + 26 * random01(slot, 1, seed + 1);
            if (up < h) {
                const bool window = x % 2 == 1 && y % 3 != 0 && x % 8 != 0 && x % 8 != 7;
                if (window && random01(x, y / 3, seed + 2) > 0.55) {
                    return ink_at(lights, 0.2 + 0.6 * random01(x, y, seed + 3), x, y);
                }
                return ink_at(rock, 0.02 + 0.08 * (up / h), x, y);
            }
            // Back towers show only in columns 4 to 7 and 0 of each slot, between the front
            // towers.
            if (up < h2 + 20 && (x + 4) % 8 < 5 && up < 20 + h2 * random01(slot, 2, seed + 1)) {
                return ink_at(rock, 0.12, x, y);
            }
            break;
        }
        }
        // Sky: horizon at the bottom, fading up towards the zenith.
        return ink_at(sky, 0.05 + 0.9 * up / N, x, y);
    });
}

// ---- Signs and props --------------------------------------------------------------------------

Canvas paint_chevron(const Look& k, uint32_t seed) {
    Canvas board(N, N);
    // A rounded board covering the whole tile. Texels outside its corners stay 0; these are the
    // see-through texels expected on this tile.
    mask_round_rect(board, 0, 0, N, N, 6);
    const Canvas rim = border(dilate(border(board), 1));
    return tile_of([&](int32_t x, int32_t y) -> uint8_t {
        if (board.at(x, y) == 0) {
            return 0;
        }
        const double g = 0.5 + grain(x, y, seed);
        if (rim.at(x, y) != 0 || x < 2 || y < 2 || x > N - 3 || y > N - 3) {
            return ink(pal::kFontOutline);
        }
        // Three arrows pointing to the tile's right (u grows); mirror u for the other way.
        const double phase = std::fmod(x + 0.8 * std::abs(y - 31.5) + 200.0, 20.0);
        // phase repeats every 20 texels along x and bends by 0.8 per row away from the middle row
        // 31.5, which makes V shapes. The first 9 texels of each 20 are arrow, inside a margin of
        // about 7 texels.
        const bool arrow = x > 6 && x < N - 6 && y > 6 && y < N - 7 && phase < 9.0;
        return arrow ? ink_at(k.chevron_arrow, 0.45 + 0.4 * g, x, y) : ink_at(k.chevron_board, 0.5 + 0.4 * g, x, y);
    });
}

Canvas paint_crate(const Look& k, uint32_t seed) {
    Canvas planks = paint_planks(k.wood, seed, false, 13);
    return tile_of([&](int32_t x, int32_t y) {
        // A frame 7 texels wide round the edge, and a diagonal brace where diag < 4. diag is 0 on
        // the line from (3, 60) to (60, 3).
        const bool rim = x < 7 || y < 7 || x >= N - 7 || y >= N - 7;
        const double diag = std::abs((x - 3.5) - (N - 4.5 - y));
        const double g = 0.5 + grain(x, y, seed + 1);
        if (rim || diag < 4.0) {
            const int32_t in = rim ? std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y)) : static_cast<int32_t>(diag);
            const bool corner = (x < 7 || x >= N - 7) && (y < 7 || y >= N - 7);
            // Nails at the four points (3, 3), (3, 60), (60, 3) and (60, 60): x % 57 == 3 holds
            // for x = 3 and x = 60.
            if (corner && (x % (N - 7) == 3) && (y % (N - 7) == 3)) {
                return ink(pal::kRampGrey.at(5));
            }
            // On the frame the outermost texel is dark and the next one lit. On the brace, texels
            // with diag above 3 are dark.
            const double edge = rim ? (in == 0 ? -0.3 : (in == 1 ? 0.15 : 0.0)) : (diag > 3.0 ? -0.25 : 0.0);
            return ink_at(k.wood, 0.62 + edge + 0.25 * (g - 0.5) + 0.2 * (fbm2(x, y, 16, 2, 2, seed + 2, N) - 0.5), x, y);
        }
        return planks.at(x, y);
    });
}

Canvas paint_barrel(const Look& k, uint32_t seed) {
    const Strip steel = metal();
    const Strip rust = ramp(pal::kRampOrange, 0, 3);
    return tile_of([&](int32_t x, int32_t y) {
        const double g = 0.5 + grain(x, y, seed);
        if (k.barrel == BarrelKind::Wooden) {
            // Wooden barrel: steel hoops on rows 8 to 12 and 51 to 55, each with a lit first row.
            // Staves are 8 texels wide, with a dark first column and their own tone and fibre.
            if ((y >= 8 && y < 13) || (y >= 51 && y < 56)) {
                return ink_at(steel, 0.25 + 0.3 * g + (y == 8 || y == 51 ? 0.2 : 0.0), x, y);
            }
            const int32_t stave = x / 8;
            if (x % 8 == 0) {
                return ink_at(k.barrel_ink, 0.02, x, y);
            }
            const double fibre = fbm2(x, y, 2, 32, 2, seed + static_cast<uint32_t>(stave), N);
            return ink_at(k.barrel_ink, 0.35 + 0.25 * random01(stave, 0, seed + 1) + 0.35 * (fibre - 0.5), x, y);
        }
        // A painted steel drum: rims, two rolling ribs, scuffs and rust.
        if (y < 3 || y >= N - 3) {
            // Drum: rims on the first and last three rows. The ribs are lit on rows 20 and 43 and
            // shaded two rows lower.
            return ink_at(steel, 0.3 + 0.3 * g, x, y);
        }
        double t = 0.55 + 0.2 * (g - 0.5);
        if (y == 20 || y == 43) {
            t += 0.3;
        } else if (y == 22 || y == 45) {
            t -= 0.35;
        }
        if (tile_fbm(x, y, 8, 3, seed + 2) > 0.66) {
            return ink_at(rust, 0.3 + 0.5 * g, x, y);
        }
        return ink_at(k.barrel_ink, t, x, y);
    });
}

Canvas paint_bridge(const Look& k, uint32_t seed) {
    switch (k.bridge) {
    case BridgeKind::Planks: {
        // Plank bridge: planks 8 texels wide, lying across the tile, in the level's wood.
        Canvas c = paint_planks(k.wood, seed, false, 8);
        return c;
    }
    case BridgeKind::Steel: {
        const Strip steel = metal();
        return tile_of([&](int32_t x, int32_t y) {
            // Tread plate: raised bars alternating in direction, rivets along the girders.
            const int32_t cx = x / 8, cy = y / 8, ix = x % 8, iy = y % 8;
            // Tread plate: in 8 by 8 cells the bar runs along one diagonal or the other,
            // alternating like a chequerboard.
            const bool bar = (cx + cy) % 2 == 0 ? (std::abs(ix - iy) <= 1 && ix > 1 && ix < 7)
                                                : (std::abs(ix + iy - 7) <= 1 && ix > 1 && ix < 7);
            double t = 0.42 + 0.12 * (tile_fbm(x, y, 16, 3, seed) - 0.5) + 0.08 * grain(x, y, seed + 1);
            if (bar) {
                t += 0.22;
            }
            // Columns 0 and 1 of each 32 are dark girders, with a bright rivet at column 4 every 8
            // rows. Both override the bars.
            if (x % 32 < 2) {
                t = 0.15;
            }
            if (x % 32 == 4 && y % 8 == 4) {
                t = 0.85;
            }
            return ink_at(steel, t, x, y);
        });
    }
    case BridgeKind::Stone: {
        const Strip rock = ramp(pal::kRampRock);
        return tile_of([&](int32_t x, int32_t y) {
            // Cobbles: each cell is one stone with its own tone, lighter nearer its point, with
            // mortar where d2 - d1 is below 0.12.
            const noise::Cellular c = noise::cellular(x, y, 8, seed, N);
            double t = 0.3 + 0.35 * random01(c.cell_x, c.cell_y, seed + 1) + 0.25 * (0.5 - c.d1) +
                       0.1 * grain(x, y, seed + 2);
            if (c.d2 - c.d1 < 0.12) {
                t = 0.06;
            }
            return ink_at(rock, t, x, y);
        });
    }
    }
    return Canvas(N, N, 1);
}

// ---- The level's own feature ------------------------------------------------------------------

Canvas paint_special(const Look& k, uint32_t seed) {
    switch (k.special) {
    case Special::Waterfall: {
        const Strip water = ramp(pal::kRampWater, 4, 15);
        const Strip foam = snow_white();
        return tile_of([&](int32_t x, int32_t y) {
            // Foam where the stretched noise exceeds 0.55, getting brighter from there upwards.
            // Below that threshold, the water strip is used.
            const double fall = fbm2(x, y, 2, 32, 4, seed, N);
            if (fall > 0.55) {
                return ink_at(foam, 0.2 + 1.6 * (fall - 0.55), x, y);
            }
            return ink_at(water, 0.3 + 0.8 * fall + 0.08 * grain(x, y, seed + 1), x, y);
        });
    }
    case Special::GoldOre: {
        const Strip rock = ramp(pal::kRampRock, 0, 10);
        const Strip gold = ramp(pal::kFontGold);
        return tile_of([&](int32_t x, int32_t y) {
            const double vein = std::abs(tile_fbm(x, y, 32, 4, seed) - 0.5);
            const noise::Cellular c = noise::cellular(x, y, 16, seed + 1, N);
            const double g = grain(x, y, seed + 2);
            // Gold lies on thin veins, where the noise is within 0.03 of 0.5, and in spots near
            // each cell's point. A spot is brightest at d1 = 0 and fades to 0.5 at d1 = 0.14,
            // before grain is added.
            if (vein < 0.03 || c.d1 < 0.14) {
                return ink_at(gold, 0.5 + 0.5 * (0.14 - std::min(c.d1, 0.14)) / 0.14 + 0.4 * g, x, y);
            }
            return ink_at(rock, 0.25 + 0.4 * tile_fbm(x, y, 16, 3, seed + 3) + 0.12 * g, x, y);
        });
    }
    case Special::Scales: {
        const Strip skin = by_brightness({pal::kRampGreen.at(0), pal::kRampGreen.at(1), pal::kRampGreen.at(2),
                                          pal::kRampGreen.at(3), pal::kRampYellow.at(3), pal::kRampYellow.at(5)});
        return tile_of([&](int32_t x, int32_t y) {
            const int32_t row = y / 8;
            // Scales in rows 8 high, with alternate rows offset by half a scale. d is the
            // distance, in scale units, from a point near the top of the scale (v = 0.1). Beyond
            // 0.5 lies the dark gap between scales.
            const double u = std::fmod(x / 8.0 + (row % 2) * 0.5, 1.0) - 0.5;
            const double v = (y % 8) / 8.0;
            const double d = std::hypot(u, v - 0.1);
            const bool band = ((x / 8 + row / 2) % 6) == 0;  // a row of lighter markings
            double t = 0.75 - 0.9 * d + 0.08 * grain(x, y, seed) + (band ? 0.2 : 0.0);
            if (d > 0.5) {
                t = 0.05;
            }
            return ink_at(skin, t, x, y);
        });
    }
    case Special::Carving: {
        const Strip rock = ramp(pal::kRampRock);
        // A relief glyph: a stepped spiral in a square frame, raised from the block.
        Canvas relief(N, N);
        // A raised square frame (the outer rounded rectangle minus the inner one) and a spiral of
        // 5-texel lines together make the relief mask.
        mask_round_rect(relief, 4, 4, 56, 56, 3);
        const Canvas inner = [] {
            Canvas m(N, N);
            mask_round_rect(m, 9, 9, 46, 46, 2);
            return m;
        }();
        Canvas glyph(N, N);
        const std::vector<Vec2> spiral = {{16, 48}, {16, 16}, {48, 16}, {48, 40}, {26, 40}, {26, 26}, {38, 26}, {38, 32}};
        for (size_t i = 0; i + 1 < spiral.size(); ++i) {
            mask_line(glyph, spiral[i], spiral[i + 1], 5.0);
        }
        Canvas raised = subtract(relief, inner);
        raised.blit(glyph, 0, 0);
        // lit and shadow are the relief's edges on opposite sides, at offsets (-1, -1) and (1, 1),
        // which gives a light from one corner.
        const Canvas lit = edge(raised, -1, -1);
        const Canvas shadow = edge(raised, 1, 1);
        return tile_of([&](int32_t x, int32_t y) {
            double t = 0.35 + 0.25 * tile_fbm(x, y, 16, 3, seed) + 0.1 * grain(x, y, seed + 1);
            if (raised.at(x, y) != 0) {
                t += 0.15;
                if (lit.at(x, y) != 0) {
                    t += 0.25;
                } else if (shadow.at(x, y) != 0) {
                    t -= 0.35;
                }
            } else if (raised.at(x - 1, y - 1) != 0) {
                t -= 0.3;  // cast shadow down-right of the relief
            }
            return ink_at(rock, t, x, y);
        });
    }
    case Special::Glacier: {
        const Strip ice = ice_blue();
        const Strip deep = by_brightness({pal::kRampCoolGlass.at(4), pal::kRampCoolGlass.at(7), pal::kRampCoolGlass.at(10)});
        return tile_of([&](int32_t x, int32_t y) {
            const noise::Cellular c = noise::cellular(x, y, 16, seed, N);
            if (c.d2 - c.d1 < 0.08) {
                return ink_at(deep, 0.2 + 0.5 * (c.d2 - c.d1) / 0.08, x, y);
            }
            return ink_at(ice, 0.3 + 0.5 * tile_fbm(x, y, 16, 3, seed + 1) + 0.1 * grain(x, y, seed + 2), x, y);
        });
    }
    case Special::Lava: {
        const Strip crust = ramp(pal::kRampRock, 0, 8);
        const Strip glow = by_brightness({pal::kRampRed.at(2), pal::kRampRed.at(4), pal::kRampOrange.at(4),
                                          pal::kRampOrange.at(6), pal::kRampYellow.at(6), pal::kRampYellow.at(7)});
        return tile_of([&](int32_t x, int32_t y) {
            const noise::Cellular c = noise::cellular(x, y, 16, seed, N);
            // gap is near 0 on cell borders. The glow is brightest there and fades out at gap
            // 0.16, so gap 0.08 gives 0.5. Crust deep inside a cell (gap above 0.5) is darker.
            const double gap = c.d2 - c.d1;
            if (gap < 0.16) {
                return ink_at(glow, 1.0 - gap / 0.16 + 0.1 * grain(x, y, seed + 1), x, y);
            }
            return ink_at(crust, 0.2 + 0.45 * tile_fbm(x, y, 8, 3, seed + 2) + 0.1 * grain(x, y, seed + 3) -
                                     0.15 * (gap > 0.5),
                          x, y);
        });
    }
    case Special::Neon: {
        const Strip panel = ramp(pal::kRampRoad, 0, 5);
        const std::array<Strip, 3> tubes = {
            by_brightness({pal::kRampPurple.at(0), pal::kRampPurple.at(1), pal::kRampPurple.at(2), pal::kWhite}),
            by_brightness({pal::kFontRed.at(1), pal::kFontRed.at(4), pal::kFontRed.at(7), pal::kWhite}),
            by_brightness({pal::kRampBlue.at(2), pal::kRampBlue.at(5), pal::kPaleCyan, pal::kWhite})};
        // Three glowing tube shapes: a ring, a zigzag and a bar.
        std::array<Canvas, 3> shape = {Canvas(N, N), Canvas(N, N), Canvas(N, N)};
        mask_arc(shape[0], 20, 22, 9, 12, 0, kTau);
        const std::vector<Vec2> zig = {{36, 12}, {44, 26}, {50, 12}, {58, 26}};
        for (size_t i = 0; i + 1 < zig.size(); ++i) {
            mask_line(shape[1], zig[i], zig[i + 1], 3.0);
        }
        mask_line(shape[2], {10, 46}, {54, 46}, 3.0);
        mask_line(shape[2], {10, 54}, {40, 54}, 3.0);
        // Halos grow each shape by 3 texels, and the rims mark each shape's outline.
        const std::array<Canvas, 3> halo = {dilate(shape[0], 3), dilate(shape[1], 3), dilate(shape[2], 3)};
        const std::array<Canvas, 3> rim = {border(shape[0]), border(shape[1]), border(shape[2])};
        return tile_of([&](int32_t x, int32_t y) {
            // Tubes are tested before any halo, so a tube is never covered by another tube's halo.
            // Tube interiors get 1.0 and their rims 0.75.
            for (size_t i = 0; i < 3; ++i) {
                if (shape[i].at(x, y) != 0) {
                    return ink_at(tubes[i], 0.75 + 0.25 * (rim[i].at(x, y) == 0), x, y);
                }
            }
            for (size_t i = 0; i < 3; ++i) {
                if (halo[i].at(x, y) != 0) {
                    // Halo texels flicker between 0.1 and 0.3 by a draw per texel.
                    return ink_at(tubes[i], 0.1 + 0.2 * (random01(x, y, seed) > 0.5), x, y);
                }
            }
            return ink_at(panel, 0.3 + 0.3 * tile_fbm(x, y, 16, 2, seed + 1) + 0.15 * grain(x, y, seed + 2), x, y);
        });
    }
    }
    return Canvas(N, N, 1);
}

}  // namespace

// Example: a level whose level_dir is "X" gives "LEVELS/X/X.COL" for ext "COL".
std::string level_file_path(int level, const std::string& ext) {
    if (level < 0 || level >= pal::kLevelCount) {
        throw std::out_of_range("no such level");
    }
    const std::string dir = kTrackTable[static_cast<size_t>(level)].level_dir;
    return "LEVELS/" + dir + "/" + dir + "." + ext;
}

Canvas paint_level_tile(int level, Tile tile) {
    const Look k = look_of(level);
    // The seed changes with both level and tile, so each level's tiles draw different noise, and
    // repeated runs paint the same texels.
    const uint32_t seed = 0x1E7E1u + 7919u * static_cast<uint32_t>(level) + 131u * static_cast<uint32_t>(tile);
    switch (tile) {
    case Tile::Road: return paint_road(k, seed);
    case Tile::RoadEdge: return paint_road_edge(k, seed);
    case Tile::StartLine: return paint_start_line(k, seed);
    case Tile::RoadIce: return paint_road_ice(k, seed);
    case Tile::Verge: return paint_surface(k.verge, k.verge_ink, seed);
    case Tile::VergeAlt: return paint_surface(k.verge_alt, k.verge_alt_ink, seed);
    case Tile::Ground: return paint_surface(k.ground, k.ground_ink, seed);
    case Tile::Rock: return paint_rock(k, seed);
    case Tile::Wall: return paint_wall(k, seed);
    case Tile::WallStripe: return paint_wall_stripe(k, seed);
    // The frame is tile - Water0, so Water0 to Water3 must stay consecutive in Tile.
    case Tile::Water0:
    case Tile::Water1:
    case Tile::Water2:
    case Tile::Water3:
        // One seed for all four frames: they differ only in the waves' phase.
        return paint_water(level, static_cast<int>(tile) - static_cast<int>(Tile::Water0),
                           0xA7E4u + 7919u * static_cast<uint32_t>(level));
    case Tile::Foliage: return paint_foliage(k, seed);
    case Tile::Bark: return paint_bark(k, seed);
    case Tile::BuildingWall: return paint_building_wall(k, seed);
    case Tile::Windows: return paint_windows(k, seed - 131u);  // the plain facade's seed: the two match
    case Tile::Roof: return paint_roof(k, seed);
    case Tile::Backdrop: return paint_backdrop(k, seed);
    case Tile::Chevron: return paint_chevron(k, seed);
    case Tile::Crate: return paint_crate(k, seed);
    case Tile::Barrel: return paint_barrel(k, seed);
    case Tile::Bridge: return paint_bridge(k, seed);
    case Tile::Special: return paint_special(k, seed);
    case Tile::Snow: return paint_surface(Surface::Snow, k.snow_ink, seed);
    case Tile::Sand: return paint_surface(Surface::Sand, k.sand_ink, seed);
    case Tile::Count: break;
    }
    // Reached for Tile::Count and for any value outside the enum.
    throw std::out_of_range("no such tile");
}

Bytes level_texture_pages(int level) {
    Bytes pages(kLevelTextureBytes, 0);
    // Slot layout: the page is slot / kTilesPerPage, then tiles of 64 texels in a 4 by 4 grid with
    // rows 256 bytes wide. Slot 5 lands at x0 = 64, y0 = 64.
    auto put = [&](int slot, const Canvas& c) {
        const int page = slot / kTilesPerPage;
        const int x0 = (slot % 4) * kTileSize;
        const int y0 = ((slot / 4) % 4) * kTileSize;
        for (int32_t y = 0; y < kTileSize; ++y) {
            for (int32_t x = 0; x < kTileSize; ++x) {
                pages[static_cast<size_t>(page) * kTexturePageBytes + static_cast<size_t>(y0 + y) * 256 + x0 + x] =
                    c.at(x, y);
            }
        }
    };
    for (int t = 0; t < static_cast<int>(Tile::Count); ++t) {
        put(t, paint_level_tile(level, static_cast<Tile>(t)));
    }
    // Slots after the last tile repeat the Ground tile, which is painted once and copied into each
    // of them.
    const Canvas spare = paint_level_tile(level, Tile::Ground);
    for (int t = static_cast<int>(Tile::Count); t < kLevelTilePages * kTilesPerPage; ++t) {
        put(t, spare);
    }
    return pages;
}

}  // namespace zv::datagen
