/*
 * Defines the menu background generator; building adds no files and checking reports nothing.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_menu_background(DataTree&) {}

void validate_menu_background(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
