#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zv {

// The car choice screens: three turning cars (four while they slide), the chosen car's name
// plate, the stage banner and, with two players on one screen, the caption. The menu code calls
// enter when the screen opens, key for Left/Right, tick once per 1/36 s tick with its weight, turn
// once per frame with the frame's elapsed ticks, and draw into the 320 x 200 menu frame.

inline constexpr double kCarouselStep = 27.0;       // counter per whole tick while sliding
inline constexpr int32_t kCarouselSlideEnd = 400;   // the slide ends once the counter passes it
inline constexpr int32_t kCarouselLockUnits = 400;  // input lock the menu sets for a slide
inline constexpr int32_t kCarouselPlateSwitchFirst = 160;
inline constexpr double kCarouselPlateShrink = 0.00625;
inline constexpr double kCarouselTurnPerTick = 27.777777777777775 * 1.0588235294117647;

inline constexpr int32_t kCarouselCentreX = 159;
inline constexpr int32_t kCarouselSpacing = 81;  // side cars at 78 and 240
inline constexpr int32_t kCarouselY = 158;
inline constexpr double kCarouselSideScale = 1.01;
inline constexpr double kCarouselCentreScale = 1.61;
inline constexpr int32_t kCarouselPlateX = 160;  // plate centre
inline constexpr int32_t kCarouselPlateY = 90;
inline constexpr int32_t kCarouselBannerX = 32;
inline constexpr int32_t kCarouselBannerY = 122;
inline constexpr int32_t kCarouselCaptionY = 192;
inline constexpr int32_t kCarouselCaptionFont = 6;  // menu font: mini

struct CarouselState {
    std::vector<int32_t> cars;  // car ids of the car list
    int32_t choice = 0;         // index into cars
    double counter = 0.0;       // 0 at rest, else 1 ... 400
    int32_t direction = 0;      // +1 Right, -1 Left
    int32_t plate_choice = 0;   // index into cars of the plate on show
    int32_t angle = 0;          // turn of every car, tenths of a degree
};

// One car as drawn this frame.
struct CarouselCar {
    int32_t car;   // car id
    int32_t x;     // centre, frame pixels
    double scale;
};

// Name plates, banner and the menu car scene. False when the car scene is not available (the
// screen is then drawn without the 3D cars); the pictures that did load are used anyway.
bool menu_carousel_load();
void menu_carousel_release();

// The screen opens on `choice` (clamped into the list) with the cars at rest.
void menu_carousel_enter(const std::vector<int32_t>& cars, int32_t choice);
// Left (-1) or Right (+1): the choice moves one car, wrapping around the list, and the slide
// starts in the key's direction. Answers the new choice for the item's value.
int32_t menu_carousel_key(int32_t direction);
// One tick of the given weight (the last tick of a frame may be partial): the slide counter
// advances by 27 x weight; the plate changes to the new car once the counter reaches the switch
// window; past the end the cars are at rest again.
void menu_carousel_tick(double weight);
// Turns the cars once per frame by trunc(elapsed ticks x 29.41...) tenths of a degree.
void menu_carousel_turn(double elapsed_ticks);
// Banner, cars, plate and, for player 1 or 2 (0: none), the caption.
void menu_carousel_draw(uint8_t* frame, int32_t caption_player);
// The top row of the split-screen caption: y 192, or higher when the font would run off the frame.
int32_t menu_carousel_caption_y();

const CarouselState& menu_carousel_state();
// The cars of this frame, farthest from the centre first; answers how many (3 at rest, 4 sliding).
int32_t menu_carousel_layout(std::array<CarouselCar, 4>& out);
// Scale of the name plate this frame (1 at rest).
double menu_carousel_plate_scale();

}  // namespace zv
