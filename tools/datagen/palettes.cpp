/*
 * Defines the palette generator; building adds no files and checking reports nothing.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_palettes(DataTree&) {}

void validate_palettes(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
