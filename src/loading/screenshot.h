#pragma once

// Screenshots of a race: the 8-bit frame as an uncompressed colour-mapped Targa file.
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

constexpr int32_t kTargaHeaderBytes = 18;
constexpr int32_t kTargaPaletteBytes = 768;

// The file image of a width x height frame of palette indices (rows from the top) with its
// palette of 256 R, G, B entries: 786 + width x height bytes. Empty when the sizes do not fit a
// Targa file.
std::vector<uint8_t> screenshot_targa(const uint8_t* pixels, int32_t width, int32_t height,
                                      const uint8_t* palette_rgb);

// Writes the next screenshot "KDR%d.TGA" in the working directory under the lowest free number
// from the last one taken (0 in a new run) and answers its name, or "" when it could not be
// written. A name already there, in any letter case, is never replaced.
std::string screenshot_save(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette_rgb);
// Starts the count at 0 again, as a new run does.
void screenshot_reset();

}  // namespace zv
