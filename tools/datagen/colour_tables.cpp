/*
 * Builds and validates nothing: both entry points ignore their arguments.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_colour_tables(DataTree&) {}

void validate_colour_tables(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
