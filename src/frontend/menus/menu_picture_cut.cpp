/*
 * Reads a picture file's pixels, which start right after its header, into a buffer the caller
 * owns, and turns rectangles of that buffer into sprites. The hotspot is given in whole pixels and
 * passed on in 1/256-pixel units. A failed read leaves the buffer empty. A sprite is released by
 * calling sprite_create with a null description and the handle.
 */
#include "frontend/menus/menu_picture_cut.h"

#include "engine/draw2d.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace zv {

bool menu_picture_read(PictureId id, std::vector<uint8_t>& pixels) {
    const PictureFile& file = kPictureFiles[id];
    const int32_t bytes = picture_pixel_bytes(id);
    // The buffer is sized and zeroed first so the read can write straight into it. On a short read
    // it is emptied, so callers see no partial picture.
    pixels.assign(static_cast<size_t>(bytes), 0);
    if (data_read_at(file.path, kPictureHeaderSize, pixels.data(), bytes) != bytes) {
        log_line("Menu picture %s is missing or shorter than %d x %d pixels\n", file.path, file.width, file.height);
        pixels.clear();
        return false;
    }
    return true;
}

SpriteHandle* menu_sprite_cut(const std::vector<uint8_t>& pixels, const PicRect& r, int32_t hx, int32_t hy) {
    const PictureFile& file = kPictureFiles[r.picture];
    // Example: in a 64-wide picture, x 60 with w 8 ends at 68 > 64, so the result is null. A
    // buffer smaller than width x height is also refused.
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > file.width || r.y + r.h > file.height ||
        pixels.size() < static_cast<size_t>(file.width) * file.height) {
        return nullptr;
    }
    SpriteDesc desc;
    desc.width = r.w;
    desc.height = r.h;
    // The pitch is the whole picture's width, so each sprite row steps over a full picture row.
    desc.pitch = file.width;
    desc.pixels = pixels.data() + static_cast<size_t>(r.y) * file.width + r.x;
    // For example, hx 16 becomes 4096.
    desc.hotspot_x = hx * 256;
    desc.hotspot_y = hy * 256;
    return sprite_create(&desc, nullptr);
}

void menu_sprite_free(SpriteHandle*& sprite) {
    if (sprite != nullptr) {
        sprite_create(nullptr, sprite);
        // Cleared so that a second free does nothing.
        sprite = nullptr;
    }
}

}  // namespace zv
