/*
 * Loads the two system pictures and the palette at start, keeping pointers just past their
 * headers, and cuts the system sprites out of the first picture. system_graphics_load must have
 * loaded the first picture before system_sprites_cut reads pixels from it. system_sprites_free
 * returns every cut sprite to the sprite pool.
 */
#include "engine/system_graphics.h"

#include <array>
#include <cstddef>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "platform/engine_file.h"

namespace zv {
namespace {

// The palette file has an 8-byte header followed by 768 bytes, three per colour for 256 colours.
constexpr int32_t kPaletteHeader = 8;
constexpr int32_t kPaletteBytes = 768;

struct SystemGraphics {
    const uint8_t* sysgfx = nullptr;
    const uint8_t* sysg2 = nullptr;
    const uint8_t* palette = nullptr;
    std::array<SpriteHandle*, kSystemSpriteCount> sprites{};
};

SystemGraphics g_system;

// Loads a picture into the "DEFAULT" pool; nullptr unless it holds all the pixels its layout
// promises.
const uint8_t* load_picture(PictureId id) {
    int32_t size = 0;
    const auto* data = static_cast<const uint8_t*>(engine_load_file(kPictureFiles[id].path, &size));
    // A file shorter than its header plus its pixels counts as missing.
    if (data == nullptr || size < kPictureHeaderSize + picture_pixel_bytes(id)) {
        return nullptr;
    }
    return data + kPictureHeaderSize;
}

}  // namespace

// Stops at the first file that fails and names it; pointers set before the failure stay set, and
// later ones keep their earlier values.
SystemLoad system_graphics_load() {
    g_system.sysgfx = load_picture(kPicSystem);
    if (g_system.sysgfx == nullptr) {
        return SystemLoad::kMissingSysgfx;
    }
    g_system.sysg2 = load_picture(kPicSystem2);
    if (g_system.sysg2 == nullptr) {
        return SystemLoad::kMissingSysg2;
    }
    int32_t size = 0;
    const auto* palette = static_cast<const uint8_t*>(engine_load_file("SYS.COL", &size));
    if (palette == nullptr || size < kPaletteHeader + kPaletteBytes) {
        return SystemLoad::kMissingPalette;
    }
    g_system.palette = palette + kPaletteHeader;
    return SystemLoad::kOk;
}

const uint8_t* system_picture_pixels(int32_t picture_id) {
    if (picture_id == kPicSystem) {
        return g_system.sysgfx;
    }
    if (picture_id == kPicSystem2) {
        return g_system.sysg2;
    }
    return nullptr;
}

const uint8_t* system_palette() { return g_system.palette; }

// Each sprite points into sysgfx at row r.y, column r.x, with the picture's width as pitch; a
// sprite the pool cannot supply is stored as null.
void system_sprites_cut() {
    const int32_t pitch = kPictureFiles[kPicSystem].width;
    for (int32_t i = 0; i < kSystemSpriteCount; ++i) {
        const PicRect& r = kSystemSprites[static_cast<size_t>(i)];
        SpriteDesc desc;
        desc.width = r.w;
        desc.height = r.h;
        desc.pixels = g_system.sysgfx + r.y * pitch + r.x;
        desc.pitch = pitch;
        g_system.sprites[static_cast<size_t>(i)] = sprite_create(&desc, nullptr);
    }
}

// Nulling each entry after freeing it makes a second call do nothing.
void system_sprites_free() {
    for (SpriteHandle*& sprite : g_system.sprites) {
        if (sprite != nullptr) {
            sprite_create(nullptr, sprite);
            sprite = nullptr;
        }
    }
}

SpriteHandle* system_sprite(int32_t index) {
    return index >= 0 && index < kSystemSpriteCount ? g_system.sprites[static_cast<size_t>(index)] : nullptr;
}

}  // namespace zv
