#pragma once

#include <cstdint>

namespace zv {

// The turning cars of the car choice: a world of its own (2000 x 2000 units, one object per car
// model) built from the menu car files, and the drawing of one car into a rectangle of the menu
// frame through the 3D renderer, with the GPU scene capture around it.
//
// Placement i of the placement file is car model i (ids 0..10); the placements' kinds and
// positions are not read, the carousel places each car itself. The texture file is the scene's
// only texture set (number 0).

inline constexpr const char* kMenuCarPlacementFile = "quorvath\\data\\menucar.plc";
inline constexpr const char* kMenuCarMeshFile = "quorvath\\data\\menucar.msh";
inline constexpr const char* kMenuCarTextureFile = "quorvath\\data\\menucar.tex";

inline constexpr int32_t kMenuSceneSize = 2000;
inline constexpr int32_t kMenuSceneObjects = 11;
inline constexpr int32_t kMenuCarModels = 11;
// Projected bounding radius of a car drawn at scale 1, in pixels.
inline constexpr int32_t kMenuCarRadius = 36;
// The camera looks down on the cars by this much (tenths of a degree).
inline constexpr int32_t kMenuCarPitch = 150;

// Starts the engine for the menu scene and loads the three files. A missing or bad file is logged
// with the problem and leaves the scene without cars (false); the menus go on without them.
bool menu_car_scene_load();
// Frees the scene and the engine's tables.
void menu_car_scene_release();
bool menu_car_scene_loaded();
bool menu_car_has_model(int32_t car);

// Draws car model `car`, turned by `angle` (tenths of a degree) about its vertical axis, centred
// at (x, y) of a 320 x 200 frame, `scale` times the size of scale 1. Pixels of colour 0 leave the
// frame as it was. With the GPU scene active only the capture is made and the rectangle marked.
void menu_car_draw(uint8_t* frame, int32_t car, int32_t angle, int32_t x, int32_t y, double scale);

}  // namespace zv
