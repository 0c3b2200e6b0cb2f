#pragma once

// Small menu files made in the test: the car plates, banner and track sheet pictures with one
// plain colour per plate or tile, and menu car files with one little wedge-shaped car per model.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data_layout.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/settings.h"
#include "platform/hidden_features.h"
#include "platform/input.h"
#include "support/temp_dir.h"

namespace zv::test {

// The frontend as the menus find it once the intro was seen: default settings, no hidden
// features, no keys held, the idle and message timers at rest.
inline FrontendState& fresh_frontend() {
    hidden_features_clear();
    input_reset_for_tests();
    FrontendState& f = frontend_state();
    settings_defaults(f.settings);
    f.intro_pending = false;
    f.idle = 0.0;
    f.key_assigned = 0.0;
    return f;
}

// Colours of the fixture pictures.
inline constexpr uint8_t plate_colour(int32_t car) { return static_cast<uint8_t>(100 + car); }
inline constexpr uint8_t tile_colour(int32_t tile) { return static_cast<uint8_t>(200 + tile); }
inline constexpr uint8_t kBannerColour = 30;
// Flat faces of car model m have this colour; its one textured face shows kTexelColour.
inline constexpr uint8_t car_colour(int32_t model) { return static_cast<uint8_t>(50 + model); }
inline constexpr uint8_t kTexelColour = 77;

inline std::string words_bytes(const std::vector<int32_t>& words) {
    std::string bytes;
    for (int32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>(static_cast<uint32_t>(w) >> (8 * i));
        }
    }
    return bytes;
}

inline std::string picture_bytes(PictureId id, uint8_t (*colour_at)(int32_t x, int32_t y)) {
    const PictureFile& f = kPictureFiles[id];
    std::string bytes(static_cast<size_t>(kPictureHeaderSize), '\0');
    for (int32_t y = 0; y < f.height; ++y) {
        for (int32_t x = 0; x < f.width; ++x) {
            bytes += static_cast<char>(colour_at(x, y));
        }
    }
    return bytes;
}

inline std::string legacy(const char* path) {
    std::string p = path;
    for (char& c : p) {
        c = c == '\\' ? '/' : c;
    }
    return p;
}

inline void write_menu_pictures(const TempDir& dir) {
    dir.write(legacy(kPictureFiles[kPicCarPlates].path),
              picture_bytes(kPicCarPlates, [](int32_t, int32_t y) { return plate_colour(y / kCarPlateHeight); }));
    dir.write(legacy(kPictureFiles[kPicCarSelect].path),
              picture_bytes(kPicCarSelect, [](int32_t, int32_t) { return kBannerColour; }));
    dir.write(legacy(kPictureFiles[kPicTrackTiles].path),
              picture_bytes(kPicTrackTiles, [](int32_t, int32_t y) { return tile_colour(y / kTrackTileHeight); }));
}

// A wedge 40 wide, 100 long and up to 30 tall, standing on its origin; every triangle is stored in
// both windings so it shows from either side.
inline std::vector<int32_t> car_shape(int32_t model) {
    const std::vector<int32_t> vertices = {
        -20, 0, -50, 20, 0, -50, 20, 0, 50, -20, 0, 50,  // floor
        -20, -30, -50, 20, -30, -50,                     // the tall back edge
    };
    const int32_t c = car_colour(model);
    const std::vector<std::vector<int32_t>> tris = {
        {0, 1, 4}, {1, 5, 4}, {4, 5, 2}, {4, 2, 3}, {0, 4, 3}, {1, 2, 5}, {0, 3, 2}, {0, 2, 1},
    };
    std::vector<int32_t> w = {6, static_cast<int32_t>(tris.size() * 2 + 2)};
    w.insert(w.end(), vertices.begin(), vertices.end());
    for (const auto& t : tris) {
        w.insert(w.end(), {15, t[0], t[1], t[2], c});
        w.insert(w.end(), {15, t[0], t[2], t[1], c});
    }
    // The sloping top once more as a textured face, both windings, u and v inside page 0.
    for (const auto& t : {std::vector<int32_t>{4, 5, 2}, std::vector<int32_t>{4, 2, 5}}) {
        w.insert(w.end(), {17, t[0], t[1], t[2], 0, 0, 63 * 256, 0, 63 * 256, 63 * 256, 0});
    }
    return w;
}

// Placement i is car model i; `models` of them.
inline void write_menu_car(const TempDir& dir, int32_t models = 11) {
    std::vector<int32_t> mesh;
    std::vector<int32_t> plc = {models};
    for (int32_t m = 0; m < models; ++m) {
        plc.insert(plc.end(), {static_cast<int32_t>(mesh.size()), m, 0, 0, 0});
        const std::vector<int32_t> s = car_shape(m);
        mesh.insert(mesh.end(), s.begin(), s.end());
    }
    dir.write("quorvath/data/menucar.plc", words_bytes(plc));
    dir.write("quorvath/data/menucar.msh", words_bytes(mesh));
    dir.write("quorvath/data/menucar.tex", std::string(65536, static_cast<char>(kTexelColour)));
}

}  // namespace zv::test
