#pragma once

// 64 KiB colour tables computed from a palette: 2D blend tables ([source × 256 + destination]),
// the shade table ([level × 256 + colour]) and the colour/level table ([colour × 256 + level]).
// Shade levels and blend-table rows follow the plan of palette_design.h.

#include <cstdint>
#include <vector>

#include "datagen/data_tree.h"
#include "datagen/pictures/palette_design.h"

namespace zv::datagen {

constexpr size_t kColourTableSize = 65536;

// Nearest palette entry by squared RGB distance; on equal distance the lower index wins. Index 0
// (see-through in sprites) is never an answer unless asked for by `prefer`. Candidates are kept per
// 16-level cell of the RGB cube, so a search looks at a handful of entries.
class NearestColour {
public:
    explicit NearestColour(const Bytes& palette);
    // `prefer`: an index returned as it is when its colour is exactly the target.
    uint8_t find(pal::Rgb target, int prefer = -1) const;
    pal::Rgb colour(int index) const { return colours_[index]; }

private:
    const std::vector<uint8_t>& candidates(int cell) const;

    std::vector<pal::Rgb> colours_;
    mutable std::vector<std::vector<uint8_t>> cells_;
    mutable std::vector<bool> cell_ready_;
};

// Source always wins.
Bytes make_opaque_table();
// Source wins except colour 0, which lets the destination through.
Bytes make_transparent_table();
// Colour 0 lets the destination through; every other source is mixed with the destination,
// `source_weight` of the source.
Bytes make_translucent_table(const Bytes& palette, double source_weight = 0.5);
// The 2D blend table of the plan (menu.tab, the level's .PAN): row 0 transparent, rows 1-31 the
// fade levels, glass colours half translucent, everything else opaque.
Bytes make_panel_table(const Bytes& palette);
// The same with the palette's shade table already made.
Bytes make_panel_table(const Bytes& palette, const Bytes& shade);
// .SHD: byte [level × 256 + colour].
Bytes make_shade_table(const Bytes& palette);
// .TAB: byte [colour × 256 + level], the same levels as the shade table.
Bytes make_colour_level_table(const Bytes& palette);
// The same from the palette's shade table (the one table transposed).
Bytes colour_level_table_from_shade(const Bytes& shade);

// The colour a palette colour takes at a shade level (before the nearest-entry search).
pal::Rgb shade_colour(pal::Rgb colour, int level, pal::Rgb fog);

}  // namespace zv::datagen
