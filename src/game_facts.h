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

// The three spectator cameras of every track (index = track x 3 + camera): world position (x and
// z include the world's 25600 offset, height upward) and pitch and heading in radians.
struct FixedCamera {
    float x, y, z;
    float pitch, heading;
};
inline constexpr std::array<FixedCamera, kTrackTableSize * 3> kFixedCameras = {{
    {27271, 1380, 24168, 1.0f, 1.71f}, {25496, 685, 29226, 0.74f, 4.67f}, {20893, 930, 21161, 0.86f, 0.46f},
    {25763, 2415, 25466, 1.09f, 3.95f}, {25467, 580, 28550, 0.64f, 4.52f}, {27824, 930, 23659, 0.81f, 5.87f},
    {29574, -396, 24628, 1.1f, 0.81f}, {30184, -397, 21494, 0.95f, 5.84f}, {23627, -745, 29066, 0.82f, 4.9f},
    {19066, 895, 25362, 0.95f, 2.42f}, {25317, 1035, 21688, 1.06f, 4.88f}, {27566, -220, 32713, 0.76f, 3.17f},
    {25187, 245, 24708, 0.94f, 0.27f}, {29237, 155, 23979, 0.91f, 5.11f}, {23877, 1265, 20036, 1.03f, 2.35f},
    {26833, 290, 27697, 0.78f, 0.28f}, {21149, 660, 26885, 0.87f, 0.41f}, {19892, 190, 24149, 0.75f, 5.04f},
    {26307, 510, 28597, 0.88f, 4.71f}, {29128, 160, 25507, 0.65f, 0.74f}, {21943, 475, 24885, 0.84f, 6.12f},
}};

// Car model directories under CARS, by car model number.
inline constexpr int kCarModelCount = 11;
inline constexpr std::array<const char*, kCarModelCount> kCarModelDirs = {
    "COOPER", "PORSCHE", "JEEP", "COP", "MUSTANG", "SCHOOL", "VAN", "VW", "TRUCK", "DODGE", "NASCAR",
};

}  // namespace zv
