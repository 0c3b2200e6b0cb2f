#pragma once

// The race's one-shot sounds (landings, crashes, bumps, boost, gears, knocked loose objects)
// through the audio layer, positioned where they happen.
#include <cstdint>

namespace zv {

struct CarSoundRequest;

// The request's sound, once; its voice handle, 0 when none plays.
int32_t race_car_sound_play(const CarSoundRequest& request);
void race_car_sound_stop(int32_t handle);
// The knock of a loose object hit hard.
void race_knock_sound(double x, double z, int32_t volume);

}  // namespace zv
