#pragma once

// The in-race display's rules as plain functions: view rectangles, the overlay set of a display,
// the time format, the turn-sign pictures, the rev needle, the gear and the boost lamp, the
// wrong-way counter.
#include <array>
#include <cstdint>
#include <string>

#include "race/race_setup.h"

namespace zv {

struct ViewRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ViewRect&) const = default;
};

inline constexpr int32_t kViewShrinkCount = 4;
inline constexpr int32_t kResolutionCount = 3;
inline constexpr std::array<double, kViewShrinkCount> kViewWidthFactor = {1.0, 0.8, 0.6, 0.5};
inline constexpr std::array<double, kViewShrinkCount> kViewHeightFactor = {1.0, 1.0, 1.0, 0.83};

// Player 1's view (index 0) and player 2's (index 1) on a width x height screen. In split screen
// player 1 has the right half.
std::array<ViewRect, 2> view_rects(int32_t width, int32_t height, int32_t shrink, bool split);

// Overlay set 0 (small), 1 (normal) or 2 (high).
int32_t overlay_set_for(int32_t resolution, int32_t shrink, bool split);

// Projection values of the chase cameras for a resolution.
struct Projection {
    int32_t focal_x, focal_y, near;
};
Projection projection_for(int32_t resolution);

// The two resolution scale values that size the sprite-like objects of the race world: screen
// width x 204.796875 and height x 327.675 (65535 each at 320 x 200).
struct SpriteScales {
    int32_t x, y;
};
SpriteScales sprite_scales_for(int32_t resolution);

// "mm:ss:hh", the minutes at most 99.
std::string format_race_time(double seconds);

// Picture index (33-47) of track sign `sign` (1 and above) in a difficulty; MIRROR swaps the
// left and right signs. -1 for no sign.
int32_t sign_picture(int32_t sign, Difficulty difficulty);

// Boost lamp: false shows lamp A, true lamp B, for the frame counter `counter`.
bool boost_lamp_b(double charge, int32_t mode, int32_t counter);

// The gear display value moves towards 4 x gear by half the frame time, never past it.
double gear_display_step(double value, int32_t gear, double dt);

// The needle angle (degrees) eases a quarter of the way to rpm x 2.7, at most 270.
double needle_step(double angle, double rpm);

// The wrong-way counter: grows (to 120) while the car points 120-240 degrees away from its
// section's direction, else falls towards 0.
double wrong_way_step(double counter, double car_heading, double section_heading, double dt);

// The message slots.
inline constexpr int32_t kMessageSlots = 5;
inline constexpr int32_t kMessageBytes = 100;
struct MessageSlot {
    bool active = false;
    std::array<char, kMessageBytes + 1> text{};
    int32_t duration = 0, period = 0, counter = 0;
    int32_t view = -1;  // -1: the whole screen
};
using MessageQueue = std::array<MessageSlot, kMessageSlots>;
// The slot taken, or -1 when all are busy.
int32_t show_message(MessageQueue& queue, const char* text, int32_t duration, int32_t period, int32_t view);
// One 1/36-s unit: counters advance, a slot past its duration is freed.
void message_tick(MessageQueue& queue);
bool message_visible(const MessageSlot& slot);

}  // namespace zv
