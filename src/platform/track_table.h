#pragma once

// The seven tracks and eleven car models, in the order the settings and the race loader number
// them. The game and the data-set builder both name their files from these tables.
#include <array>

namespace zv {

struct TrackInfo {
    const char* level_dir;   // directory under LEVELS, also the level's file name stem
    const char* track_code;  // names the track's ghost file
    int default_music;       // music track played when the settings ask for the default
};

inline constexpr int kTrackTableSize = 7;
inline constexpr std::array<TrackInfo, kTrackTableSize> kTrackTable = {{
    {"CANADA", "MOOSEJAW", 2},
    {"USA", "GOLDRUSH", 3},
    {"CARIB", "SNAKEISL", 4},
    {"BRAZIL", "LOSTRUIN", 5},
    {"AUSTRIA", "YODELPEA", 6},
    {"ICELAND", "CAPETHOR", 6},
    {"JAPAN", "TOKYOBUL", 7},
}};

// Car model directories under CARS, by car model number.
inline constexpr int kCarModelCount = 11;
inline constexpr std::array<const char*, kCarModelCount> kCarModelDirs = {
    "COOPER", "PORSCHE", "JEEP", "COP", "MUSTANG", "SCHOOL", "VAN", "VW", "TRUCK", "DODGE", "NASCAR",
};

}  // namespace zv
