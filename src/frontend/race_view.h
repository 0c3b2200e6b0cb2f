#pragma once

// The race on the screen and the keys a race listens to. For now the view looks down the track
// from behind the player's car; the chase cameras and the dashboard replace it.
#include <cstdint>

#include "race/race_world.h"

namespace zv {

struct RaceViewInputs {
    const int32_t* placements = nullptr;    // the level's, for the start piece
    const uint8_t* colour_table = nullptr;  // colour/level table: the sky colour
    const uint8_t* palette = nullptr;       // the level palette (768 bytes)
    int32_t sky_colour = 0;                 // filled behind the scene
    int32_t views = 1;
};

void race_view_start(const RaceViewInputs& inputs);
void race_view_stop();
// Draws the race and presents it.
void race_view_draw(const RaceWorld& world);
// Escape ends the race; F12 saves the frame as a Targa screenshot.
void race_keys_step(RaceWorld& world);

}  // namespace zv
