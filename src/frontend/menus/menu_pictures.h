#pragma once

// The pictures the menus load on entry and the sprites cut out of them.

#include <cstdint>

namespace zv {

struct SpriteHandle;

// Reads the five menu pictures and cuts the sprites; a picture that cannot be read is logged and
// its sprites stay absent (nothing is drawn for them).
void menu_pictures_load();
void menu_pictures_release();

// Hotspot at the centre.
const SpriteHandle* menu_car_plate(int32_t car_id);
// Tile in stored order (see kTrackTileOfTrack); hotspot at the centre.
const SpriteHandle* menu_track_tile(int32_t tile);
// Hotspot at the top-left corner.
const SpriteHandle* menu_car_select_banner();
// The two logos of the credits pages, hotspot at the centre.
const SpriteHandle* menu_credits_logo(int32_t index);

}  // namespace zv
