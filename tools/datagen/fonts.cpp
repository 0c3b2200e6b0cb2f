/*
 * Font entry points whose bodies are empty: the tree gains nothing and no problem is reported.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_fonts(DataTree&) {}

void validate_fonts(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
