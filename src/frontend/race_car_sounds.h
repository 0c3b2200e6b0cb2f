#pragma once

// The race's one-shot car sounds (landings, crashes, bumps, boost, gears) through the audio
// layer: fills the sound slots of the race's event table.
namespace zv {

struct RaceWorld;

void race_car_sounds_install(RaceWorld& world);

}  // namespace zv
