#pragma once

// The race's one-shot car sounds (landings, crashes, bumps, boost, gears, knocked loose objects)
// through the audio layer: fills the sound slots of the race's event table and notices.
namespace zv {

struct RaceWorld;

void race_car_sounds_install(RaceWorld& world);

}  // namespace zv
