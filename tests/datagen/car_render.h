#pragma once

// Draws the generated cars with the game's own renderer, for the checks and the preview pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/cars/car_files.h"

namespace zv::test {

struct CarPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// How the car is seen: the camera circles the car at `distance` units, `height` above its
// position, looking at it from `bearing` tenths of a degree (0 behind the car, 900 from its
// right, 1800 from the front).
struct CarView {
    int32_t bearing = 1350;
    double distance = 260;
    double height = 110;
};

// Race car model m of the car files (body and wheel placements, wheels moved by their pivots),
// or menu car m (one placement of kind m) when `menu` is set. Background colour 1.
CarPicture render_car(const datagen::CarFiles& files, int32_t model, bool menu, const CarView& view,
                      const std::vector<uint8_t>& palette, int32_t width, int32_t height);

void save_png(const CarPicture& picture, const std::vector<uint8_t>& palette, const std::string& path, int zoom);

}  // namespace zv::test
