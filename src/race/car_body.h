#pragma once

// The car's planar rigid body: one integration step of 1/72 s and the corners in the world.
#include <cstdint>

#include "race/car_records.h"

namespace zv {

// Turns and moves the body: rolling on its wheels or sliding (slideMode), or flying on unchanged
// when `airborne`. `slopeFactor` scales the pull of the slope (4 on surfaces with no grip).
void BodyStep(CarBody& body, int32_t airborne, double slopeFactor);


}  // namespace zv
