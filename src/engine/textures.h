#pragma once

#include <cstdint>

namespace zv {

// Texture sets: the 256 x 256 pages of one texture file, 64 KB-aligned, and up to four blurred
// copies of them with the same layout. The engine's table of 1000 sets holds one level array per
// set; a world object names its set by number.

inline constexpr int32_t kTexturePageBytes = 256 * 256;
inline constexpr int32_t kTextureLevelSlots = 5;

struct TextureLevels {
    const uint8_t* level[kTextureLevelSlots];  // slots past the last level built repeat it
    int32_t bytes;                             // size of every level
};

// The set's level array; null for a number outside the table, a slot never filled, or before
// engine_init.
const TextureLevels* texture_set(int32_t number);
// Fills a slot of the table; false outside the table or before engine_init.
bool texture_set_store(int32_t number, TextureLevels* levels);

// Set once blurred levels have been built; the face routines pick a level per face only then.
bool texture_levels_exist();
void set_texture_levels_exist(bool exist);

}  // namespace zv
