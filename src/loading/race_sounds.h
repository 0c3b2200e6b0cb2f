#pragma once

// The race's sounds: the device, the sample banks of the track and its cars, each car's engine
// tables and its looping voices. The car-sound code drives the voices' rates and volumes.
#include <array>
#include <cstdint>
#include <span>

#include "audio/sound_catalogue.h"

namespace zv {

inline constexpr int32_t kRaceSoundVoices = 10;
inline constexpr int32_t kRaceMaxCars = 11;
inline constexpr int32_t kLoopStartRate = 5000;

using EngineSoundTables = std::array<std::array<int8_t, kEngineTableEntries>, kEngineTableCount>;

struct CarVoices {
    int32_t engine1 = 0;
    int32_t engine2 = 0;
    int32_t rolling1 = 0;
    int32_t rolling2 = 0;
};

struct RaceSounds {
    int32_t car_count = 0;
    std::array<EngineSoundTables, kRaceMaxCars> engine_tables{};
    std::array<CarVoices, kRaceMaxCars> voices{};
    int32_t ghost_voice = 0;
};

// Opens the device, loads the banks (the race's general slots, the track's slot, one slot per car
// from its model's directory) and the engine tables, sets the effects volume and starts the
// looping voices, all silent. Ends the program with the loader's line and status 1 when the
// device, a bank or an engine file fails.
void race_sounds_load(int32_t track, std::span<const int32_t> car_models, int32_t effects_volume, bool ghost,
                      RaceSounds* out);

// Stops every voice and frees the banks the race loaded.
void race_sounds_release();

// The four tables of an ENGINE.INF image (800 bytes): consecutive 200-byte tables.
EngineSoundTables engine_tables_from_file(const uint8_t* bytes);

}  // namespace zv
