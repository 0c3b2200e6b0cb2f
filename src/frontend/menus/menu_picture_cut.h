#pragma once

#include <cstdint>
#include <vector>

#include "engine/data_layout.h"

namespace zv {

struct SpriteHandle;

// The pixels of a picture file (read from the end of its header, width x height of the layout
// table). False, with a log line naming the file, when it is missing or short.
bool menu_picture_read(PictureId id, std::vector<uint8_t>& pixels);

// A sprite of the rectangle `r` of the picture's pixels, its hotspot (whole pixels) at (hx, hy)
// from the rectangle's top-left; null when the rectangle is not inside the picture or no handle
// is left.
SpriteHandle* menu_sprite_cut(const std::vector<uint8_t>& pixels, const PicRect& r, int32_t hx, int32_t hy);
// Frees the sprite and clears the pointer.
void menu_sprite_free(SpriteHandle*& sprite);

}  // namespace zv
