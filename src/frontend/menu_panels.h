#pragma once

// What the item list puts on the menu frame: one label and one value placement per item, each
// with a band from "MenuBkg.dat" behind its text.

#include <array>
#include <cstdint>

namespace zv {

constexpr int32_t kMenuFrameWidth = 320;
constexpr int32_t kMenuFrameHeight = 200;
constexpr int32_t kMenuRowPitch = 19;
// Visual offsets are taken from here.
constexpr int32_t kMenuOriginX = kMenuFrameWidth / 2 - 13;
constexpr int32_t kMenuOriginY = kMenuFrameHeight / 2;

constexpr int32_t kMenuPlacementItems = 16;
constexpr int32_t kMenuPlacementText = 40;

enum MenuLayer : int32_t { kLayerLabel = 0, kLayerValue = 1 };

struct MenuPlacement {
    bool used = false;
    std::array<char, kMenuPlacementText> text{};
    int16_t x = 0;  // visual offsets
    int16_t y = 0;
    int16_t font = 0;  // menu font index
    bool highlighted = false;
    // Sizes the band as for this text instead of the shown one (empty: the shown text).
    std::array<char, 8> panel_text{};
};

// A band behind one text: columns left..right-1, frame row = row * 19 + offset + 12.
struct MenuPanel {
    int32_t left = 0;
    int32_t right = 0;
    int32_t row = 0;
    int32_t offset = 0;
    int32_t kind = 0;  // 0 label, 1 value
};

// Reads "MenuBkg.dat" from the working directory. A missing or malformed file leaves the bands
// undrawn (a malformed one is logged); answers whether the bands are available.
bool menu_panels_load();
bool menu_panels_loaded();
void menu_panels_unload();
// The colour a value band shows for a file colour.
uint8_t menu_panel_remap(uint8_t colour);

void menu_placements_clear();
void menu_place(int32_t item, int32_t layer, const MenuPlacement& placement);
void menu_unplace(int32_t item, int32_t layer);
const MenuPlacement& menu_placement(int32_t item, int32_t layer);

// The band of a placement (its text measured in its font).
MenuPanel menu_panel_of(const MenuPlacement& placement, int32_t layer);

// Frame rows a message covers; placements whose text reaches into them are left out meanwhile.
struct MenuRows {
    int32_t top = 0;
    int32_t bottom = -1;  // inclusive; below top: none
};

// Draws every band, then every text, into the 320 x 200 frame through the current blend table.
// Highlighted bands crawl with the time in ms.
void menu_placements_draw(uint8_t* frame, int32_t now_ms, MenuRows covered = {});
// One band of the file's pictures.
void menu_panel_draw(uint8_t* frame, const MenuPanel& panel, int32_t phase);

}  // namespace zv
