/*
 * Defines the picture generator; building adds no files and checking reports nothing.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_pictures(DataTree&) {}

void validate_pictures(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
