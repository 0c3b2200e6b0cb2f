#pragma once

// The cars' looping engine and rolling voices, set each time a car's controls are applied.
namespace zv {

struct RaceWorld;
struct RaceSounds;

// `sounds` (the loaded race's voices and engine tables) must outlive the race.
void race_car_voices_install(RaceWorld& world, const RaceSounds* sounds);

}  // namespace zv
