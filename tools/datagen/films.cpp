/*
 * Both functions ignore their arguments: they add no files to the tree and report no problems.
 */
#include "datagen/generators.h"

namespace zv::datagen {

void build_films(DataTree&) {}

void validate_films(const std::filesystem::path&, Problems&) {}

}  // namespace zv::datagen
