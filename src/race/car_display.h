#pragma once

// Each car's display objects, posed from the car's state once per frame: the body, the four
// wheels (front wheels steered, all four laid flat while the car is crushed), the shadow, the
// model-7 part and a network player's name tag.
#include <array>
#include <cstdint>

#include "engine/car_layout.h"
#include "engine/world.h"

namespace zv {

struct RaceWorld;

struct CarDisplayObjects {
    ObjectHandle body;
    std::array<ObjectHandle, kCarWheelCount> wheels;
    ObjectHandle shadow;
    ObjectHandle mast;  // model 7's extra part
    ObjectHandle name;  // network players other than car 0
};

// Rewrites the car's wheel copies from the model's wheel meshes: steered front wheels, or all
// four flat while `crushTicks` runs.
void pose_wheel_meshes(RaceWorld& world, int32_t car);
// Moves the car's objects to the car; failed moves are logged and the frame goes on. With
// `invisible` (the hidden word) the body, model-7 part and shadow are left where they are.
void PlaceCarObjects(RaceWorld& world, int32_t car, CarDisplayObjects& objects, bool invisible);
// Takes a lost car's body, wheels, shadow and model-7 part out of the world, or puts them back.
void show_car_objects(CarDisplayObjects& objects, bool shown);

}  // namespace zv
