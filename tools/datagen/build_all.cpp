/*
 * Lists the data generators and runs them as one set. Building adds an empty GHOSTS directory,
 * then hands the same tree to each generator's build step in list order. Validation runs each
 * generator's check against a written data root and gathers every problem into one list.
 */
#include <fstream>
#include <iterator>

#include "datagen/generators.h"

namespace zv::datagen {

Bytes read_data_file(const std::filesystem::path& root, const std::string& path) {
    std::ifstream in(root / path, std::ios::binary);
    // A file that cannot be opened reads as no bytes, so callers see an empty result rather than
    // an error.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<Generator>& generators() {
    // The list is built once, on first use, and shared by building and validation, so both see the
    // generators in the same order.
    static const std::vector<Generator> list = {
        {"palettes", build_palettes, validate_palettes},
        {"colour tables", build_colour_tables, validate_colour_tables},
        {"level looks", build_level_looks, validate_level_looks},
        {"pictures", build_pictures, validate_pictures},
        {"fonts", build_fonts, validate_fonts},
        {"cars", build_cars, validate_cars},
        {"menu cars", build_menu_cars, validate_menu_cars},
        {"effect textures", build_effect_textures, validate_effect_textures},
        {"tracks", build_tracks, validate_tracks},
        {"films", build_films, validate_films},
        {"menu background", build_menu_background, validate_menu_background},
        {"sounds", build_sounds, validate_sounds},
        {"engine tables", build_engine_tables, validate_engine_tables},
        {"music", build_music, validate_music},
        {"menu film", build_menu_film, validate_menu_film},
    };
    return list;
}

void build_data_set(DataTree& tree) {
    tree.add_directory("GHOSTS");
    for (const Generator& g : generators()) {
        g.build(tree);
    }
}

Problems validate_data_set(const std::filesystem::path& root) {
    Problems problems;
    for (const Generator& g : generators()) {
        g.validate(root, problems);
    }
    // GHOSTS is checked after the generators, so its problem comes last in the list.
    if (!std::filesystem::is_directory(root / "GHOSTS")) {
        problems.add("GHOSTS: directory missing");
    }
    return problems;
}

}  // namespace zv::datagen
