/*
 * Loads the menu pictures into one file-wide store, cuts the car plates, track tiles, car-select
 * banner and credits logos out of them, and hands the sprites out by index. menu_pictures_load
 * first releases everything, so it may be called again. A picture that fails to read keeps an
 * empty pixel vector; picture() then gives null, and cut() gives null sprites for it. The logos
 * are cut from the system picture's pixels, which are not held in this store. Release frees every
 * sprite and returns the pixel memory.
 */
#include "frontend/menus/menu_pictures.h"

#include <array>
#include <cstddef>
#include <vector>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/system_graphics.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace zv {
namespace {

// Only these pictures are read; every other slot of `pixels` stays empty.
constexpr std::array<PictureId, 5> kMenuPictures = {kPicCarPlates, kPicTrackTiles, kPicLogo, kPicCarSelect, kPicFlags};

struct MenuPictures {
    std::array<std::vector<uint8_t>, kPictureCount> pixels;
    std::array<SpriteHandle*, kCarPlateCount> plates{};
    std::array<SpriteHandle*, kTrackTileCount> tiles{};
    SpriteHandle* banner = nullptr;
    std::array<SpriteHandle*, 2> logos{};
};

MenuPictures g_pictures;

// With `centred` the hotspot is half the size in 1/256 pixels: a 40-wide rectangle gives 40 x 128
// = 5120, which is 20 pixels. Otherwise the hotspot is the top-left corner.
SpriteHandle* cut(const uint8_t* pixels, int32_t picture_width, const PicRect& r, bool centred) {
    if (pixels == nullptr) {
        return nullptr;
    }
    SpriteDesc desc;
    desc.width = r.w;
    desc.height = r.h;
    desc.pitch = picture_width;
    desc.pixels = pixels + static_cast<size_t>(r.y) * picture_width + r.x;
    desc.hotspot_x = centred ? r.w * 128 : 0;
    desc.hotspot_y = centred ? r.h * 128 : 0;
    return sprite_create(&desc, nullptr);
}

const uint8_t* picture(PictureId id) {
    const std::vector<uint8_t>& p = g_pictures.pixels[id];
    // An empty vector means the read failed or nothing is loaded yet, so the caller gets null.
    return p.empty() ? nullptr : p.data();
}

void free_sprite(SpriteHandle*& handle) {
    if (handle != nullptr) {
        sprite_create(nullptr, handle);
        handle = nullptr;
    }
}

}  // namespace

void menu_pictures_load() {
    menu_pictures_release();
    for (PictureId id : kMenuPictures) {
        const PictureFile& file = kPictureFiles[id];
        std::vector<uint8_t>& pixels = g_pictures.pixels[id];
        pixels.assign(static_cast<size_t>(picture_pixel_bytes(id)), 0);
        if (data_read_at(file.path, kPictureHeaderSize, pixels.data(), picture_pixel_bytes(id)) != picture_pixel_bytes(id)) {
            log_line("Error while loading %s\n", file.path);
            pixels.clear();
        }
    }
    for (int32_t car = 0; car < kCarPlateCount; ++car) {
        g_pictures.plates[static_cast<size_t>(car)] =
            cut(picture(kPicCarPlates), kCarPlateWidth, car_plate_rect(car), true);
    }
    for (int32_t tile = 0; tile < kTrackTileCount; ++tile) {
        g_pictures.tiles[static_cast<size_t>(tile)] =
            cut(picture(kPicTrackTiles), kTrackTileWidth, track_tile_rect(tile), true);
    }
    g_pictures.banner =
        cut(picture(kPicCarSelect), kCarSelectWidth, {kPicCarSelect, 0, 0, kCarSelectWidth, kCarSelectHeight}, false);
    // The logos use the system picture's own width as their pitch.
    const int32_t system_width = kPictureFiles[kPicSystem].width;
    for (size_t i = 0; i < kCreditsLogos.size(); ++i) {
        g_pictures.logos[i] = cut(system_picture_pixels(kPicSystem), system_width, kCreditsLogos[i], true);
    }
}

void menu_pictures_release() {
    for (SpriteHandle*& h : g_pictures.plates) {
        free_sprite(h);
    }
    for (SpriteHandle*& h : g_pictures.tiles) {
        free_sprite(h);
    }
    free_sprite(g_pictures.banner);
    for (SpriteHandle*& h : g_pictures.logos) {
        free_sprite(h);
    }
    for (std::vector<uint8_t>& p : g_pictures.pixels) {
        p.clear();
        // shrink_to_fit gives the memory back instead of only emptying the vector.
        p.shrink_to_fit();
    }
}

const SpriteHandle* menu_car_plate(int32_t car_id) {
    // An index out of range gives null, the same as a sprite that could not be cut.
    return car_id >= 0 && car_id < kCarPlateCount ? g_pictures.plates[static_cast<size_t>(car_id)] : nullptr;
}

const SpriteHandle* menu_track_tile(int32_t tile) {
    return tile >= 0 && tile < kTrackTileCount ? g_pictures.tiles[static_cast<size_t>(tile)] : nullptr;
}

const SpriteHandle* menu_car_select_banner() { return g_pictures.banner; }

const SpriteHandle* menu_credits_logo(int32_t index) {
    // The bound 2 matches the size of `logos`.
    return index >= 0 && index < 2 ? g_pictures.logos[static_cast<size_t>(index)] : nullptr;
}

}  // namespace zv
