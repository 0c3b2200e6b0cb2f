// The per-level look files: palette, blend, shade and colour/level tables, loading picture and
// texture pages of each of the seven levels.
#include <algorithm>
#include <string>

#include "datagen/pictures/colour_tables.h"
#include "datagen/generators.h"
#include "datagen/tracks/level_looks.h"
#include "datagen/pictures/palette_design.h"
#include "datagen/pictures/pictures.h"

namespace zv::datagen {

// For each level the palette is built first and the shade table is derived from it. The panel
// table needs both, and the colour/level table is computed from the shade table. A loading picture
// of the wrong size throws before that level's picture and textures are written.
void build_level_looks(DataTree& tree) {
    for (int level = 0; level < pal::kLevelCount; ++level) {
        const Bytes palette = pal::level_palette(level);
        const Bytes shade = make_shade_table(palette);
        tree.add(level_file_path(level, "COL"), pal::col_file(palette));
        tree.add(level_file_path(level, "PAN"), make_panel_table(palette, shade));
        tree.add(level_file_path(level, "SHD"), shade);
        tree.add(level_file_path(level, "TAB"), colour_level_table_from_shade(shade));
        const Canvas picture = draw_loading_picture(level);
        if (picture.width() != kLoadingPictureWidth || picture.height() != kLoadingPictureHeight) {
            throw std::logic_error("loading picture drawn at the wrong size: level " + std::to_string(level));
        }
        tree.add(level_file_path(level, "PIC"), picture_file(picture));
        tree.add(level_file_path(level, "TEX"), level_texture_pages(level));
    }
}

// Reads back the six files of each level and reports any size, header, table relation or tile
// transparency that differs from what build_level_looks writes.
void validate_level_looks(const std::filesystem::path& root, Problems& problems) {
    const Bytes reference = pal::col_file(pal::system_palette());
    // Offset of the first shared colour: the header plus three bytes for each colour before
    // kRampGrey.first. Every byte from there to the end of the file must match the system
    // palette's file.
    const size_t shared = pal::kColHeaderSize + 3 * static_cast<size_t>(pal::kRampGrey.first);
    for (int level = 0; level < pal::kLevelCount; ++level) {
        // A wrong size is reported once and returns empty bytes. Each later check tests for empty
        // bytes and skips that file.
        auto sized = [&](const std::string& ext, size_t expected) {
            const std::string path = level_file_path(level, ext);
            Bytes bytes = read_data_file(root, path);
            if (bytes.size() != expected) {
                problems.add(path + ": " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected));
                bytes.clear();
            }
            return bytes;
        };
        const Bytes col = sized("COL", pal::kColFileSize);
        if (!col.empty()) {
            // Checks the five-byte tag, and checks that bytes 8 to 10, the first colour's three
            // components, are zero.
            if (std::string(col.begin(), col.begin() + 5) != "ZVCOL" || col[8] != 0 || col[9] != 0 || col[10] != 0) {
                problems.add(level_file_path(level, "COL") + ": bad header or colour 0 not black");
            }
            // Fonts, panels and shared pictures are drawn with whichever palette is loaded.
            if (!std::equal(col.begin() + shared, col.end(), reference.begin() + shared)) {
                problems.add(level_file_path(level, "COL") + ": shared colours 0x80-0xFF differ from SYS.COL");
            }
        }
        const Bytes pan = sized("PAN", kColourTableSize);
        const Bytes shd = sized("SHD", kColourTableSize);
        const Bytes tab = sized("TAB", kColourTableSize);
        for (int c = 0; c < 256 && !pan.empty(); ++c) {
            // In the first row, entry c must be c. In each row that blend_row_kind calls Opaque,
            // entry 7 must be the row's own colour. Only the first bad row is reported.
            if (pan[c] != c || (pal::blend_row_kind(c) == pal::RowKind::Opaque && pan[c * 256 + 7] != c)) {
                problems.add(level_file_path(level, "PAN") + ": row " + std::to_string(c) + " breaks the blend plan");
                break;
            }
        }
        for (int c = 0; c < 256 && !shd.empty() && !tab.empty(); ++c) {
            bool ok = shd[c] == c;
            for (int l = 0; l < 256 && ok; ++l) {
                // Besides shd[c] == c, the .TAB file must be the shade table transposed: tab at
                // row c, column l equals shd at row l, column c.
                ok = tab[c * 256 + l] == shd[l * 256 + c];
            }
            if (!ok) {
                problems.add(level_file_path(level, "SHD") + ": colour " + std::to_string(c) +
                             " disagrees with level 0 or with the .TAB file");
                break;
            }
        }
        const Bytes pic = sized("PIC", kPictureHeaderSize + static_cast<size_t>(kLoadingPictureWidth) * kLoadingPictureHeight);
        if (!pic.empty() && std::string(pic.begin(), pic.begin() + 5) != "ZVPIC") {
            problems.add(level_file_path(level, "PIC") + ": header is not ZVPIC");
        }
        const Bytes tex = sized("TEX", kLevelTextureBytes);
        // Counts index-0 texels inside each tile's square at tile_origin, in pages with rows 256
        // bytes wide. A Foliage tile with no holes fails, a Road tile with a single hole fails,
        // and any tile made entirely of index 0 fails.
        for (int t = 0; t < static_cast<int>(Tile::Count) && !tex.empty(); ++t) {
            const TileOrigin o = tile_origin(static_cast<Tile>(t));
            int holes = 0;
            for (int y = 0; y < kTileSize; ++y) {
                for (int x = 0; x < kTileSize; ++x) {
                    holes += tex[static_cast<size_t>(o.page) * kTexturePageBytes +
                                 static_cast<size_t>(o.y + y) * 256 + static_cast<size_t>(o.x + x)] == 0;
                }
            }
            const bool want_holes = tile_has_holes(static_cast<Tile>(t));
            if (want_holes != (holes > 0) || holes == kTileSize * kTileSize) {
                problems.add(level_file_path(level, "TEX") + ": tile " + std::to_string(t) + " has " +
                             std::to_string(holes) + " see-through texels");
            }
        }
    }
}

}  // namespace zv::datagen
