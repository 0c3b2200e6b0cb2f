#pragma once

#include <string>
#include <vector>

#include "datagen/fonts/font_raster.h"

namespace zv::datagen {

// One bitmap font of the data set.
struct FontFile {
    const char* path;          // in the data set
    FontDesign design;
    std::string needed_codes;  // characters the game's texts draw with it
};

// The eight menu fonts and the nine race fonts, in the order the game loads them.
const std::vector<FontFile>& data_set_fonts();

}  // namespace zv::datagen
