#pragma once

// The tile plan of every level texture file (LEVELS/<dir>/<dir>.TEX). Each level paints the same
// tiles in its own style, so the track geometry can name a tile without knowing the level's look.
// A page is 256 x 256 texels holding 4 x 4 tiles of 64 x 64; tile t lies on page t / 16, in
// column t % 4 and row (t / 4) % 4 of that page.
#include <cstdint>

namespace zv::datagen {

enum class Tile : int {
    Road,          // plain surface of the road
    RoadEdge,      // road with a painted edge line along the tile's left side
    StartLine,     // chequered start and finish line across the road
    RoadIce,       // icy road (surface code 9)
    Verge,         // ground right beside the road (grass, sand, snow ...)
    VergeAlt,      // second verge pattern, for variety and gravel traps
    Ground,        // open terrain away from the road
    Rock,          // cliffs, boulders, tunnel walls
    Wall,          // barriers that close the road
    WallStripe,    // striped crash barrier (bends)
    Water0,        // water, four frames of one animation (kind-250 strip)
    Water1,
    Water2,
    Water3,
    Foliage,       // tree crowns, bushes
    Bark,          // trunks, wooden posts, planks
    BuildingWall,  // plain facade
    Windows,       // facade with windows (lit at night on the city track)
    Roof,
    Backdrop,      // distant hills or skyline for the backdrop ring
    Chevron,       // bend warning boards
    Crate,         // obstacles that can be knocked away
    Barrel,
    Bridge,        // bridge deck and rails
    Special,       // the level's own feature: lava, gold ore, ruins carving, neon ...
    Snow,
    Sand,
    Count,
};

inline constexpr int kTileSize = 64;
inline constexpr int kTilesPerPage = 16;
inline constexpr int kLevelTilePages = (static_cast<int>(Tile::Count) + kTilesPerPage - 1) / kTilesPerPage;
inline constexpr int kTexturePageBytes = 65536;

struct TileOrigin {
    int page;  // page number within the level's texture file
    int x;     // texel column of the tile's left edge within its page
    int y;     // texel row of the tile's top edge within its page
};

constexpr TileOrigin tile_origin(Tile tile) {
    const int t = static_cast<int>(tile);
    return {t / kTilesPerPage, (t % 4) * kTileSize, ((t / 4) % 4) * kTileSize};
}

// A face record's texture coordinate (1/256 texel) of the point (s, t) of a tile, s and t in
// 0..1 across the tile. 0 and 1 land on the tile's first and last texel so that neighbouring
// tiles never bleed in.
struct TileUv {
    int32_t u;
    int32_t v;
};
constexpr TileUv tile_uv(Tile tile, double s, double t) {
    const TileOrigin o = tile_origin(tile);
    const double span = (kTileSize - 1) * 256.0;
    return {static_cast<int32_t>(o.x * 256 + s * span + 0.5), static_cast<int32_t>(o.y * 256 + t * span + 0.5)};
}
// The face record's texture offset word of a tile: its page's byte offset in the file.
constexpr int32_t tile_page_offset(Tile tile) { return tile_origin(tile).page * kTexturePageBytes; }

}  // namespace zv::datagen
