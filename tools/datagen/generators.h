#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datagen/data_tree.h"

namespace zv::datagen {

// What a validator found wrong with the files on disk; empty when all is well.
struct Problems {
    std::vector<std::string> list;
    void add(const std::string& what) { list.push_back(what); }
};

// Reads a file of the written data set (empty when missing).
Bytes read_data_file(const std::filesystem::path& root, const std::string& path);

// One generator per kind of content. Each writes its files into the tree and, given the written
// data set, checks them again with its own reading of the format.
struct Generator {
    const char* name;
    void (*build)(DataTree& tree);
    void (*validate)(const std::filesystem::path& root, Problems& problems);
};

void build_palettes(DataTree& tree);
void validate_palettes(const std::filesystem::path& root, Problems& problems);
void build_colour_tables(DataTree& tree);
void validate_colour_tables(const std::filesystem::path& root, Problems& problems);
void build_pictures(DataTree& tree);
void validate_pictures(const std::filesystem::path& root, Problems& problems);
void build_fonts(DataTree& tree);
void validate_fonts(const std::filesystem::path& root, Problems& problems);
void build_cars(DataTree& tree);
void validate_cars(const std::filesystem::path& root, Problems& problems);
void build_menu_cars(DataTree& tree);
void validate_menu_cars(const std::filesystem::path& root, Problems& problems);
void build_effect_textures(DataTree& tree);
void validate_effect_textures(const std::filesystem::path& root, Problems& problems);
void build_tracks(DataTree& tree);
void validate_tracks(const std::filesystem::path& root, Problems& problems);
void build_films(DataTree& tree);
void validate_films(const std::filesystem::path& root, Problems& problems);
void build_menu_background(DataTree& tree);
void validate_menu_background(const std::filesystem::path& root, Problems& problems);
void build_sounds(DataTree& tree);
void validate_sounds(const std::filesystem::path& root, Problems& problems);
void build_engine_tables(DataTree& tree);
void validate_engine_tables(const std::filesystem::path& root, Problems& problems);
void build_music(DataTree& tree);
void validate_music(const std::filesystem::path& root, Problems& problems);
// Runs after the generators of the level and effect textures and the track, whose files it uses.
void build_menu_film(DataTree& tree);
void validate_menu_film(const std::filesystem::path& root, Problems& problems);
// Each level's palette, colour tables, loading picture and texture pages (LEVELS/<dir>/).
void build_level_looks(DataTree& tree);
void validate_level_looks(const std::filesystem::path& root, Problems& problems);

// Every generator, in build order.
const std::vector<Generator>& generators();

void build_data_set(DataTree& tree);
Problems validate_data_set(const std::filesystem::path& root);

// Installing into the game's directory (install_set.cpp), which also holds the player's files.
// Why OUTDIR cannot take a data set, empty when it can: it must be missing, empty, or hold a set
// this builder installed (its MANIFEST.txt). "out/" names "out".
std::string install_target_problem(const std::filesystem::path& out);
// Writes the tree into a fresh directory beside OUTDIR, checks it there, then renames each file
// into OUTDIR and removes the files only the previous MANIFEST.txt named. Nothing else in OUTDIR
// is touched; when the answer lists problems OUTDIR is as it was.
using SetValidator = Problems (*)(const std::filesystem::path& root);
Problems install_data_set(const DataTree& tree, const std::filesystem::path& out, SetValidator validate);

}  // namespace zv::datagen
