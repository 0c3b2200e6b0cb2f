#pragma once

// The race's work in a race frame, as the game flow calls it (the race's calls to the sounds,
// display and devices: race_notices.h).
#include <cstdint>

#include "race/race_world.h"

namespace zv {

// At the end of loading: the countdown started, the records read.
void race_frame_start(RaceWorld& world, double lap_record, double track_record);

// Per accepted frame: the race units, the countdown and the race times.
void race_frame_clock(RaceWorld& world, double frame_units);
// Per accepted frame: the ticks the frame allows.
void race_frame_step(RaceWorld& world, double frame_units);
// Per accepted frame after the race step: the ghost to its pose.
void race_frame_ghost(RaceWorld& world);
// Once per whole unit: the local players' controls.
void race_frame_unit(RaceWorld& world);

}  // namespace zv
