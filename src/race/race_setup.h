#pragma once

// The race the players chose, as the race reads it: the grid, the players' controls, the music
// and the volumes. The frontend fills it in from the settings record.
#include <array>
#include <cstdint>

#include "game_facts.h"

namespace zv {

constexpr int32_t kGridSlots = 8;
constexpr int32_t kNameBytes = 15;

enum DriverKind : int32_t { kDriverLocal = 0, kDriverComputer = 1, kDriverNetwork = 2 };
enum RaceMode : int32_t { kRaceChampionship = 0, kRaceSingle = 1, kRaceTimeTrial = 2, kRacePursue = 3 };
// MIRROR races the tracks mirrored.
enum Difficulty : int32_t { kNovice = 0, kAmateur = 1, kPro = 2, kMirror = 3 };

struct RaceSlotSetup {
    int32_t car = 0;
    int32_t gearbox = 1;
    DriverKind driver_kind = kDriverComputer;
    int32_t grid_position = 0;
    std::array<char, kNameBytes> name{};
    // Local players only.
    int32_t controls = 0;
    int32_t auto_acceleration = 0;
    std::array<uint8_t, 8> keys{};
};

struct RaceSetup {
    RaceMode race_mode = kRaceSingle;
    Difficulty difficulty = kNovice;
    int32_t track = 0;  // the track raced: in a championship, the one its table gives
    bool obstacles = false;
    int32_t car_count = 0;
    std::array<RaceSlotSetup, kGridSlots> slots{};
    bool ghost_used = false;
    bool two_players = false;  // cars 0 and 1 share the screen
    int32_t music_track = 0;  // 1-based music track to play
    int32_t sfx_volume = 0;   // on the race's 0-100 scale
    int32_t music_volume = 0;
    int32_t language = 5;
};

// The music track a CD TRACK choice plays when `track_count` tracks exist: 0 the default track
// (capped at the count), -1 the track `draw_random` picks, any other choice that track. No
// tracks, no music: 0.
int32_t music_track_for_choice(int32_t choice, int32_t default_track, int32_t track_count,
                               int32_t (*draw_random)(int32_t track_count));

}  // namespace zv
