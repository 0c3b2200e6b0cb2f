#pragma once

// The look of each level: its texture pages, painted to the tile plan of level_tiles.h, and its
// loading picture, both in the colours of the level's palette (palette_design.h).

#include <string>

#include "datagen/data_tree.h"
#include "datagen/tracks/level_tiles.h"
#include "datagen/pictures/picture_draw.h"
#include "engine/data_layout.h"

namespace zv::datagen {

// "LEVELS/<DIR>/<DIR>.<ext>" for a level of the track table.
std::string level_file_path(int level, const std::string& ext);

// Size of a level's .TEX file: whole pages, no header.
inline constexpr size_t kLevelTextureBytes = static_cast<size_t>(kLevelTilePages) * kTexturePageBytes;

// Tiles whose texels include the see-through index 0; faces showing them must be drawn through
// the transparent table (face codes 18 and 22). Every other tile is free of index 0.
//   Foliage: a leafy mass with a ragged see-through margin (billboards, crossed quads).
//   Chevron: a board with rounded see-through corners.
constexpr bool tile_has_holes(Tile tile) { return tile == Tile::Foliage || tile == Tile::Chevron; }

// One 64 x 64 tile of a level.
Canvas paint_level_tile(int level, Tile tile);
// The whole .TEX file of a level; the slots after the last tile of the plan repeat its ground.
Bytes level_texture_pages(int level);

// The loading picture of a level (kLoadingPictureWidth x kLoadingPictureHeight). The loading bar
// is drawn over kLoadingBarBackdrop, so that strip is kept a calm sky.
Canvas draw_loading_picture(int level);

}  // namespace zv::datagen
