#pragma once

// The in-race display: the display mode and view rectangles of the race, the overlay of each
// player's view (times, position, rev counter, speed, gear, boost, signs, start lights, trophy,
// pursue bar) and the message queue.
#include <array>
#include <cstdint>

#include "frontend/race/race_display_layout.h"
#include "race/race_world.h"

namespace zv {

inline constexpr int32_t kRaceFontCount = 9;
inline constexpr int32_t kPanelPictureCount = 8;

struct RaceDisplayInputs {
    std::array<const uint8_t*, kPanelPictureCount> panel_pictures{};  // whole files, in PictureId order
    std::array<int32_t, kRaceFontCount> fonts{};                     // small, normal and high sets
    const uint8_t* car_plates = nullptr;  // the car pictures' file, one plate per car model
    int32_t resolution = 0;
    int32_t view_shrink = 0;
};

// Resets the display state (race start) and sets the display up. False when the display mode
// cannot be set (the race's error text is stored then).
bool race_display_start(RaceWorld& world, const RaceDisplayInputs& inputs);
// Sets the display up again for the current resolution, view shrink and split.
bool race_display_setup(RaceWorld& world);
void race_display_stop();
bool race_display_ready();

int32_t race_display_resolution();
int32_t race_display_view_shrink();
// Change and set up again (the in-race keys).
void race_display_set_resolution(RaceWorld& world, int32_t resolution);
void race_display_set_view_shrink(RaceWorld& world, int32_t shrink);
// Two views on the screen: split screen until the post-finish timer reaches 120.
bool race_display_split(const RaceWorld& world);
// Sets up again when the split has changed since the last set-up.
void race_display_follow_split(RaceWorld& world);
const ViewRect& race_view_rect(int32_t player);

// Per frame, for each local player's car: the wrong-way counter.
void race_display_prepare(const RaceWorld& world, int32_t player, double dt);
// The per-player timers of the finish: trophy timer and the car's finish timer.
void race_display_advance_finish(const RaceWorld& world, double dt);
// The picture of a car model, top-left at (x, y), scaled, clipped to `clip`.
void race_display_draw_car_picture(int32_t car_model, int32_t x, int32_t y, double scale, const ViewRect& clip);
// The end page's statue of a championship place (1-3), its foot centred at (centre_x, bottom).
void race_display_draw_statue(int32_t place, int32_t centre_x, int32_t bottom, double scale);
// A player's car finish timer (counted up to 25 after its finish); restarting it grows the
// statue again.
// A picture of the trophy sheet (TrophySheetRect) with its top-left corner at (x, y), clipped to
// the screen.
void race_display_draw_sheet(int32_t rect, int32_t x, int32_t y);
double race_display_finish_timer(int32_t player);
void race_display_restart_finish(int32_t player);
void race_display_draw_overlay(const RaceWorld& world, int32_t player, int32_t car, double dt, bool paused);
void race_display_draw_messages();
// Once per object-animation unit.
void race_display_message_tick();
int32_t race_display_show_message(const char* text, int32_t duration, int32_t period, int32_t view);
const MessageQueue& race_display_messages();
double race_display_wrong_way(int32_t player);

}  // namespace zv
