/*
 * Tests the menu car carousel: the layout of up to four cars, keys that wrap around the list, the
 * fifteen-tick slide with its plate switch and plate scaling, drawing banner, cars and plate,
 * capturing each car for the scene, and falling back when the car files are unusable. The fixture
 * starts the 2D engine and sprite pool and writes the menu pictures and car files into a temporary
 * directory that becomes the working directory. Its destructor releases the carousel and the log.
 * layout copies the entries menu_carousel_layout reports, and car_at finds the car standing at a
 * given x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "display/scene_capture.h"
#include "engine/draw2d.h"
#include "engine/world.h"
#include "frontend/menus/menu_car_scene.h"
#include "frontend/menus/menu_carousel.h"
#include "frontend/menus/menu_fixture.h"
#include "platform/log.h"

namespace zv {
namespace {

// The car list with only NOVICE unlocked: seven cars.
const std::vector<int32_t> kSevenCars = {0, 2, 3, 4, 5, 7, 8};

class Carousel : public ::testing::Test {
protected:
    Carousel() : cwd_(dir_.path()) {
        engine2d_init();
        sprite_pool_init();
        test::write_menu_pictures(dir_);
        test::write_menu_car(dir_);
    }
    ~Carousel() override {
        menu_carousel_release();
        log_close();
        log_set_to_file(false);
    }
    std::vector<CarouselCar> layout() {
        std::array<CarouselCar, 4> cars{};
        const int32_t n = menu_carousel_layout(cars);
        // The layout fills at most four entries and returns how many it used.
        return {cars.begin(), cars.begin() + n};
    }
    static const CarouselCar* car_at(const std::vector<CarouselCar>& cars, int32_t x) {
        for (const CarouselCar& c : cars) {
            if (c.x == x) {
                return &c;
            }
        }
        return nullptr;
    }

    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

TEST_F(Carousel, KeysWrapAroundTheListAndBringTheirCarToTheCentre) {
    menu_carousel_enter(kSevenCars, 0);
    std::vector<CarouselCar> rest = layout();
    ASSERT_EQ(rest.size(), 3u);
    // Three cars when idle: the centre one at 159 with scale 1.61, the next list entry at 78 and
    // the previous at 240, both at scale 1.01.
    EXPECT_EQ(rest.back().car, 0);  // the centre car is drawn last
    EXPECT_EQ(rest.back().x, 159);
    EXPECT_DOUBLE_EQ(rest.back().scale, 1.61);
    ASSERT_NE(car_at(rest, 78), nullptr);
    ASSERT_NE(car_at(rest, 240), nullptr);
    EXPECT_EQ(car_at(rest, 78)->car, 2);   // the next car
    EXPECT_EQ(car_at(rest, 240)->car, 8);  // the previous one, wrapping
    EXPECT_DOUBLE_EQ(car_at(rest, 78)->scale, 1.01);

    // Left from index 0 wraps to index 6, car 8; the key returns the new index and starts a slide.
    EXPECT_EQ(menu_carousel_key(-1), 6);
    // A slide runs while the counter is not 0.
    while (menu_carousel_state().counter != 0) {
        menu_carousel_tick(1.0);
    }
    rest = layout();
    EXPECT_EQ(rest.back().car, 8);
    EXPECT_EQ(rest.back().x, 159);
    EXPECT_EQ(car_at(rest, 78)->car, 0);
    EXPECT_EQ(car_at(rest, 240)->car, 7);

    EXPECT_EQ(menu_carousel_key(1), 0);  // Right on the last car wraps to the first
    EXPECT_EQ(menu_carousel_state().direction, 1);
}

TEST_F(Carousel, ASlideLastsFifteenTicksAndSwitchesThePlateInItsWindow) {
    menu_carousel_enter(kSevenCars, 3);
    EXPECT_EQ(menu_carousel_key(-1), 2);
    // The counter starts at 1 and grows by 27 each tick: 28, 55, up to 379, and the tick that
    // would reach 406 ends the slide at 0, fifteen ticks in all.
    EXPECT_EQ(menu_carousel_state().counter, 1);
    // The old centre car (id 4) moves left, the new one (id 3) comes in from the right, and a
    // fourth car enters on the right.
    std::vector<CarouselCar> cars = layout();
    EXPECT_EQ(cars.size(), 4u);
    int32_t old_x = 159;
    int32_t new_x = 240;
    std::vector<double> counters;
    std::vector<int32_t> plates;
    for (int tick = 1; menu_carousel_state().counter != 0; ++tick) {
        // Caps the loop so a slide that never ends fails instead of hanging.
        ASSERT_LE(tick, 15);
        menu_carousel_tick(1.0);
        counters.push_back(menu_carousel_state().counter);
        plates.push_back(menu_carousel_state().plate_choice);
        if (menu_carousel_state().counter == 0) {
            break;
        }
        cars = layout();
        ASSERT_EQ(cars.size(), 4u) << tick;
        const auto old_car = std::find_if(cars.begin(), cars.end(), [](const CarouselCar& c) { return c.car == 4; });
        const auto new_car = std::find_if(cars.begin(), cars.end(), [](const CarouselCar& c) { return c.car == 3; });
        ASSERT_NE(old_car, cars.end());
        ASSERT_NE(new_car, cars.end());
        // Both cars move left on every tick, and the incoming car is already larger than a side
        // car.
        EXPECT_LT(old_car->x, old_x) << tick;
        EXPECT_LT(new_car->x, new_x) << tick;
        EXPECT_GT(new_car->scale, 1.01) << tick;
        old_x = old_car->x;
        new_x = new_car->x;
    }
    EXPECT_EQ(counters, (std::vector<double>{28, 55, 82, 109, 136, 163, 190, 217, 244, 271, 298, 325, 352, 379, 0}));
    // The plate shows car 4 (index 3) until the counter meets 160..186 at 163, then car 3.
    EXPECT_EQ(plates, (std::vector<int32_t>{3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    // After the slide the layout falls back to three cars with the new one in the centre.
    EXPECT_EQ(layout().size(), 3u);
    EXPECT_EQ(layout().back().car, 3);
    EXPECT_DOUBLE_EQ(menu_carousel_plate_scale(), 1.0);
}

TEST_F(Carousel, ThePlateShrinksToNothingAndGrowsBackByThreeHundredTwenty) {
    menu_carousel_enter(kSevenCars, 0);
    menu_carousel_key(1);
    std::vector<double> scales;
    while (menu_carousel_state().counter != 0) {
        menu_carousel_tick(1.0);
        scales.push_back(menu_carousel_plate_scale());
    }
    // The scale shrinks as 1 - counter / 160 and then grows as counter / 160 - 1: 28 gives 0.825,
    // 163 gives 0.01875, and 325 would give 1.03125 but is held at 1.0.
    EXPECT_NEAR(scales[0], 1.0 - 28 * 0.00625, 1e-12);
    EXPECT_NEAR(scales[5], 163 * 0.00625 - 1.0, 1e-12);  // smallest near 160
    EXPECT_LT(*std::min_element(scales.begin(), scales.end()), 0.02);
    EXPECT_DOUBLE_EQ(scales[12], 1.0);  // 325: full size again, never larger
    EXPECT_DOUBLE_EQ(scales[13], 1.0);
}

int32_t count_colour(const std::vector<uint8_t>& frame, uint8_t colour, int32_t y0, int32_t y1) {
    // Counts the pixels of the colour in rows y0 up to y1 - 1 of a 320-wide frame.
    return static_cast<int32_t>(std::count(frame.begin() + y0 * 320, frame.begin() + y1 * 320, colour));
}

TEST_F(Carousel, DrawsBannerTurningCarsAndPlate) {
    ASSERT_TRUE(menu_carousel_load());
    menu_carousel_enter(kSevenCars, 2);  // car 3 in the centre, 4 and 2 beside it
    std::vector<uint8_t> frame(320 * 200, 0);
    menu_carousel_turn(10.0);
    // Turning advances the shared angle at which all cars are drawn.
    EXPECT_EQ(menu_carousel_state().angle, 294);
    menu_carousel_draw(frame.data(), 0);

    // The plate of car 3 centred at (160, 90), the banner from (32, 122).
    EXPECT_EQ(frame[90 * 320 + 160], test::plate_colour(3));
    // The plate is drawn once, exactly 186 by 61 pixels of its colour.
    EXPECT_EQ(count_colour(frame, test::plate_colour(3), 0, 200), 186 * 61);
    EXPECT_EQ(frame[195 * 320 + 33], test::kBannerColour);
    // The three cars stand on the banner, each drawn in its own colours, the centre one largest.
    const int32_t centre = count_colour(frame, test::car_colour(3), 100, 200);
    const int32_t left = count_colour(frame, test::car_colour(4), 100, 200);
    const int32_t right = count_colour(frame, test::car_colour(2), 100, 200);
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
    // The centre car, drawn larger, covers more than twice the pixels of a side car.
    EXPECT_GT(centre, 2 * left);
    EXPECT_GT(count_colour(frame, test::kTexelColour, 100, 200), 0);
    // Cars are drawn only in the lower half of the frame.
    EXPECT_EQ(count_colour(frame, test::car_colour(3), 0, 100), 0);
    // Every car pixel lies inside its own rectangle around (x, 158).
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
            if (frame[y * 320 + x] == test::car_colour(4)) {
                EXPECT_LE(std::abs(x - 78), 40) << x << "," << y;
                EXPECT_LE(std::abs(y - 158), 40) << x << "," << y;
            }
        }
    }
    // Turning changes the picture.
    std::vector<uint8_t> turned(320 * 200, 0);
    menu_carousel_turn(20.0);
    menu_carousel_draw(turned.data(), 0);
    EXPECT_NE(turned, frame);
}

// Each car is rendered into its own rectangle and captured for the GPU scene at its place in
// the frame: the view offset moves the captured rectangle and optical axis there.
TEST_F(Carousel, EachCarIsCapturedAtItsPlaceInTheFrame) {
    ASSERT_TRUE(menu_carousel_load());
    menu_carousel_enter(kSevenCars, 0);
    // Three ticks into a slide four cars are on screen, so four views are expected.
    menu_carousel_key(1);
    for (int i = 0; i < 3; ++i) {
        menu_carousel_tick(1.0);
    }
    // Discards earlier captures so scene_views counts only this draw's views.
    scene_capture_close();
    std::vector<uint8_t> frame(320 * 200, 0);
    menu_carousel_draw(frame.data(), 0);
    std::vector<CarouselCar> cars = layout();
    const SceneView* views = nullptr;
    ASSERT_EQ(scene_views(&views), 4);
    for (size_t i = 0; i < cars.size(); ++i) {
        const SceneView& v = views[i];
        EXPECT_EQ(v.centre_x, cars[i].x) << i;
        EXPECT_EQ(v.centre_y, 158) << i;
        // Each view's half size is the car radius times its scale rounded up, plus 3; x is clamped
        // to 0..319 and the bottom to 199.
        const int32_t half = static_cast<int32_t>(std::ceil(kMenuCarRadius * cars[i].scale)) + 3;
        EXPECT_EQ(v.x0, std::max(cars[i].x - half, 0)) << i;
        EXPECT_EQ(v.x1, std::min(cars[i].x + half, 319)) << i;
        EXPECT_EQ(v.y0, 158 - half) << i;
        EXPECT_EQ(v.y1, std::min(158 + half, 199)) << i;
        ASSERT_EQ(v.object_count, 1) << i;
        // Every captured car carries the carousel's current angle.
        EXPECT_EQ(v.objects[0].b, menu_carousel_state().angle) << i;
        EXPECT_NE(v.objects[0].texture_base, nullptr) << i;
    }
    scene_capture_close();
    // The offset is cleared after the cars: a view captured now stays where it is.
    SceneView probe{};
    probe.x0 = 5;
    // A view captured after the draw keeps its own x0, which shows the car offset no longer
    // applies.
    ASSERT_NE(scene_capture_view(probe), nullptr);
    ASSERT_EQ(scene_views(&views), 1);
    EXPECT_EQ(views[0].x0, 5);
    scene_capture_close();
}

TEST_F(Carousel, WithoutUsableCarFilesTheScreenIsDrawnWithoutCars) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"missing mesh", "quorvath/data/menucar.msh", "", "menucar.msh is missing"},
        {"odd size", "quorvath/data/menucar.plc", "abcde", "menucar.plc is not a whole number"},
        {"shape outside the mesh", "quorvath/data/menucar.plc", test::words_bytes({1, 900000, 0, 0, 0, 0}),
         "placement 0 (kind 0)"},
        {"count beyond the file", "quorvath/data/menucar.plc", test::words_bytes({3, 0, 0, 0, 0, 0}),
         "3 placements do not fit"},
        {"texture page beyond the file", "quorvath/data/menucar.tex", std::string(1000, '\1'), "texture offset 0"},
    };
    // Each case starts from a fresh set of car files, then damages one: empty bytes mean the file
    // is removed, otherwise the file is overwritten.
    for (const Case& c : cases) {
        test::write_menu_car(dir_);
        if (c.bytes.empty()) {
            std::filesystem::remove(dir_.path() / c.file);
        } else {
            dir_.write(c.file, c.bytes);
        }
        ASSERT_TRUE(log_open());
        log_set_to_file(true);
        EXPECT_FALSE(menu_carousel_load()) << c.what;
        log_close();
        const std::string log = test::read_file_bytes(dir_.path() / kLogFileName);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        // A failed load leaves no engine tables behind.
        EXPECT_EQ(engine_tables(), nullptr) << c.what;

        menu_carousel_enter(kSevenCars, 0);
        std::vector<uint8_t> frame(320 * 200, 0);
        menu_carousel_draw(frame.data(), 0);
        // The plate for the centre car is still drawn, but no car colour appears anywhere.
        EXPECT_EQ(frame[90 * 320 + 160], test::plate_colour(0)) << c.what;
        for (int32_t m = 0; m < 11; ++m) {
            EXPECT_EQ(count_colour(frame, test::car_colour(m), 0, 200), 0) << c.what;
        }
        menu_carousel_release();
    }
}

TEST_F(Carousel, AShortModelFileLeavesTheLastCarsWithoutModels) {
    // With 4 passed, car 3 keeps a model and car 4 has none.
    test::write_menu_car(dir_, 4);
    ASSERT_TRUE(menu_carousel_load());
    EXPECT_TRUE(menu_car_has_model(3));
    EXPECT_FALSE(menu_car_has_model(4));
    // Index 1 centres car 4, which has no model, while car 3, the previous entry, still shows at
    // the side.
    menu_carousel_enter({3, 4, 5}, 1);
    std::vector<uint8_t> frame(320 * 200, 0);
    menu_carousel_draw(frame.data(), 0);
    EXPECT_GT(count_colour(frame, test::car_colour(3), 100, 200), 0);
}

}  // namespace
}  // namespace zv
