#pragma once

#include "datagen/sound/synth.h"

// How each sound of the data set is synthesised.
namespace zv::datagen {

// A synthesised sound; loop_length 0 marks a one-shot. Values stay below full scale.
struct SynthSound {
    Wave wave;
    int loop_start = 0;
    int loop_length = 0;
};

// A loop made to repeat seamlessly becomes a sound: `lead` samples leading into the loop, the
// loop (starting on a rising zero crossing) and `tail` samples continuing it.
SynthSound loop_sound(const Wave& loop, int lead, int tail, double peak);

// Car engines: voice 0 is the engine's body, voice 1 its higher, raspier part.
SynthSound car_engine(int model, int voice);
SynthSound ghost_engine();

SynthSound rolling(int surface_class);
SynthSound skid(int surface_class);

SynthSound crash();
SynthSound landing();
SynthSound bump();
SynthSound knock();
SynthSound explosion();
SynthSound restore_shape();
SynthSound splash();
SynthSound thunder();

SynthSound boost();
SynthSound super_boost();
SynthSound boost_burst();
SynthSound boost_ready();
SynthSound boost_refused();

SynthSound start_beep();
SynthSound start_go();
SynthSound gear_change();
SynthSound applause();

SynthSound level_weather(int track);
SynthSound level_ambience(int track);

SynthSound menu_activate();
SynthSound menu_move();
SynthSound menu_refused();

}  // namespace zv::datagen
