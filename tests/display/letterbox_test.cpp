#include <gtest/gtest.h>

#include "display/letterbox.h"

namespace zv {
namespace {

TEST(Letterbox, CentresTheLargestFourByThreeRectangle) {
    struct Case {
        int32_t surface_width, surface_height;
        float x, y, width, height;
    };
    const Case cases[] = {
        {1000, 600, 100.0f, 0.0f, 800.0f, 600.0f},  // wide: bars left and right
        {800, 900, 0.0f, 150.0f, 800.0f, 600.0f},   // tall: bars above and below
        {640, 480, 0.0f, 0.0f, 640.0f, 480.0f},     // exactly 4:3: no bars
        {1024, 768, 0.0f, 0.0f, 1024.0f, 768.0f},
        {641, 480, 0.5f, 0.0f, 640.0f, 480.0f},     // half-pixel bars stay half pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surface_width) + "x" + std::to_string(c.surface_height));
        const LetterboxRect r = letterbox_rect(c.surface_width, c.surface_height);
        EXPECT_FLOAT_EQ(r.x, c.x);
        EXPECT_FLOAT_EQ(r.y, c.y);
        EXPECT_FLOAT_EQ(r.width, c.width);
        EXPECT_FLOAT_EQ(r.height, c.height);
    }
}

}  // namespace
}  // namespace zv
