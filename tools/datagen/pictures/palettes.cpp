/*
 * Writes the system and menu palettes as .COL files and later checks the written files against
 * freshly designed bytes. Both passes walk the same kPaletteFiles table, so an entry added there
 * is written and validated alike.
 */
#include <string>

#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"

namespace zv::datagen {
namespace {

// A file path paired with the function that makes its 768 palette bytes.
struct PaletteFile {
    const char* path;
    Bytes (*design)();
};

// The level palettes are written with the rest of each level's look (level_files.cpp).
const PaletteFile kPaletteFiles[] = {
    {"SYS.COL", pal::system_palette},
    {"quorvath/data/menu.col", pal::menu_palette},
};

}  // namespace

void build_palettes(DataTree& tree) {
    for (const PaletteFile& f : kPaletteFiles) {
        tree.add(f.path, pal::col_file(f.design()));
    }
}

void validate_palettes(const std::filesystem::path& root, Problems& problems) {
    // Each file is compared with SYS.COL bytes built afresh, not with the SYS.COL on disk.
    const Bytes reference = pal::col_file(pal::system_palette());
    for (const PaletteFile& f : kPaletteFiles) {
        const std::string path = f.path;
        const Bytes col = read_data_file(root, path);
        // A wrong size ends the checks for that file, since the fixed offsets below would not
        // hold; each later check reports and goes on.
        if (col.size() != pal::kColFileSize) {
            problems.add(path + ": " + std::to_string(col.size()) + " bytes, a palette file has 776");
            continue;
        }
        if (std::string(col.begin(), col.begin() + 5) != "ZVCOL") {
            problems.add(path + ": header is not ZVCOL");
        }
        // Bytes 8-10 are entry 0, right after the 8-byte header.
        if (col[8] != 0 || col[9] != 0 || col[10] != 0) {
            problems.add(path + ": colour 0 is not black");
        }
        // Fonts and shared pictures are drawn with whichever palette is loaded.
        const size_t shared = pal::kColHeaderSize + 3 * static_cast<size_t>(pal::kRampGrey.first);
        if (!std::equal(col.begin() + shared, col.end(), reference.begin() + shared)) {
            problems.add(path + ": shared colours 0x80-0xFF differ from SYS.COL");
        }
    }
}

}  // namespace zv::datagen
