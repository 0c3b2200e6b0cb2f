#pragma once

// The race on the screen: each player's 3D view from its camera with the overlay, split screen,
// the iris transitions of the start and of leaving the race, the corner pictures; the pause
// screen; and the per-frame posing of the cars and cameras.
#include <cstdint>

#include "engine/world.h"
#include "race/car_display.h"
#include "race/race_world.h"

namespace zv {

struct RaceViewInputs {
    const uint8_t* colour_table = nullptr;  // colour/level table
    int32_t sky_colour = 0;                 // filled behind the scene
    CarDisplayObjects* car_objects = nullptr;  // kMaxCars entries
    ObjectHandle* start_light = nullptr;       // the level's start lights, or null
};

void race_view_start(const RaceViewInputs& inputs);
void race_view_stop();
// Per drawn race frame, for every car: pose its display objects and update its chase camera;
// then each local player's display preparation.
void race_view_per_car(RaceWorld& world, double dt);
// Draws the race views and their overlays into the frame (no presenting).
void race_view_draw(RaceWorld& world, double dt);
// The pause screen: the views, then the pause menu or its question.
void race_view_draw_paused(RaceWorld& world);
void race_view_present();
// True while the leave countdown or a championship restart's countdown runs.
bool race_view_leaving();
// The start lights show in the views while the start countdown blinks them.
bool start_light_shown(double countdown);
// The per-track cell radius for view 1 on `section`; -1 leaves it unchanged.
int32_t track_cell_radius(int32_t track, int32_t section);

}  // namespace zv
