// The wheel meshes a crushed car lays flat, and the steered front wheels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "race/car_display.h"
#include "race/race_world.h"

namespace zv {
namespace {

TEST(CarDisplay, CrushedWheelsLieFlatAndStandAgainAfterwards) {
    RaceWorld world;
    world.cars.count = 1;
    // One-vertex wheel meshes at (10, -20, 30) with pivots (100, 40).
    std::array<int32_t, 6> wheel = {1, 0, 10, -20, 30, 0};
    CarModelSetup& model = world.cars.models[0];
    for (size_t w = 0; w < 4; ++w) {
        model.wheel[w] = wheel.data();
        model.pivotX[w] = 100;
        model.pivotZ[w] = 40;
        world.cars.wheels[0][w][0] = 1;
    }
    world.cars.state[0].crushTicks = 5;
    pose_wheel_meshes(world, 0);
    for (size_t w = 0; w < 4; ++w) {
        const int32_t* v = world.cars.wheels[0][w].data() + 2;
        EXPECT_EQ(v[0], 110);
        EXPECT_EQ(v[1], 30);        // y = z
        EXPECT_EQ(v[2], -20 + 60);  // y + 1.5 pivot z
    }
    world.cars.state[0].crushTicks = 0;
    world.cars.state[0].steerWheel = 90;
    pose_wheel_meshes(world, 0);
    const int32_t* front = world.cars.wheels[0][0].data() + 2;
    EXPECT_NEAR(front[0], 100 - 30, 1);  // turned a quarter about the pivot
    EXPECT_EQ(front[1], -20);
    EXPECT_NEAR(front[2], 40 + 10, 1);
    const int32_t* rear = world.cars.wheels[0][3].data() + 2;
    EXPECT_EQ(rear[0], 110);
    EXPECT_EQ(rear[1], -20);
    EXPECT_EQ(rear[2], 70);
}

}  // namespace
}  // namespace zv
