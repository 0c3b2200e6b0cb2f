#pragma once

// The cars' looping engine and rolling voices, set each time a car's controls are applied, and
// their skid voices.
#include <cstdint>

namespace zv {

struct RaceWorld;
struct RaceSounds;

// `sounds` (the loaded race's voices and engine tables) must outlive the race; null at its end.
void race_car_voices_set(const RaceSounds* sounds);
// After a car's controls were applied: its engine and rolling voices follow it.
void race_car_voices_update(RaceWorld& world, int32_t car);
// Per object tick after the skid marks: each sliding car's skid voice starts, follows the surface
// and stops with the slide.
void race_skid_voices_update(const RaceWorld& world);
// Per race frame, with the cars' work: the listener follows the watched car (after the finish the
// fixed camera) and each car's turn mixes one chunk of sound.
void race_audio_frame(const RaceWorld& world);
// Per frame after the ghost moved: its engine's loudness.
void race_ghost_voice_update(const RaceWorld& world);

}  // namespace zv
