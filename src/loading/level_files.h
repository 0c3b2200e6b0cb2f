#pragma once

// Where a race finds its files. Level files sit in the level's directory under LEVELS and carry
// the level's name: the JAPAN palette is "LEVELS\JAPAN\JAPAN.COL".
#include <cstdint>
#include <string>

namespace zv {

// The legacy path of a level file of `track` with `extension` ("COL", "PAN", ...); empty for a
// track outside the table.
std::string level_file_path(int32_t track, const char* extension);

}  // namespace zv
