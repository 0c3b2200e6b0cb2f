#pragma once

// The builder's pictures: one drawing function per picture file of the layout table.

#include <string>

#include "datagen/data_tree.h"
#include "datagen/pictures/picture_draw.h"
#include "engine/data_layout.h"

namespace zv::datagen {

// Draws a picture at the size its layout entry gives.
Canvas draw_picture(PictureId id);

// The data-set path of a picture ('/' separated).
std::string picture_path(PictureId id);

// The whole file: an identifying header padded to kPictureHeaderSize bytes, then the pixels.
Bytes picture_file(const Canvas& canvas);

Canvas draw_system_sheet();
Canvas draw_loading_strips();
Canvas draw_car_plates();
Canvas draw_track_tiles();
Canvas draw_logo();
Canvas draw_car_select();
Canvas draw_flags();
Canvas draw_panel_sheet(PictureId id);
Canvas draw_sign_sheet(PictureId id);
Canvas draw_trophy_sheet();

// Shared styles.

// Palette entries ordered from dark to light by their colour in the shared part of the palettes.
Strip by_brightness(std::vector<int> indices);
// Translucent glass, dark to light: cool blue and warm red.
const Strip& cool_glass();
const Strip& warm_glass();
inline uint8_t ink(int index) {
    return static_cast<uint8_t>(index);
}

// Chrome lettering: sky-to-sunset fill, dark outline and a soft shadow, with the fill gradient
// spanning the mask's height. (x, y) is the top-left of the mask's ink.
void paint_chrome(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, int32_t outline = 2);
// Lettering in one ramp, lighter at the top, with a dark outline.
void paint_lettering(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, Ramp ramp,
                     int32_t outline = 1);
// A bevelled metal plate: light top-left edges, dark bottom-right edges, ramp body.
void paint_plate(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, Ramp ramp,
                 double t_top = 0.75, double t_bottom = 0.35);

}  // namespace zv::datagen
