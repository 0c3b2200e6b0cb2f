#pragma once

// The facts of the game that the game, the data-set builder and the tests share: the seven tracks
// and eleven car models in the order the settings and the race loader number them, the folders
// their files live in, the spectator cameras and the computer drivers' per-track rows.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zv {

struct TrackInfo {
    const char* level_dir;   // directory under LEVELS, also the level's file name stem
    const char* track_code;  // names the track's ghost file
    int default_music;       // music track played when the settings ask for the default
};

inline constexpr int kTrackCount = 7;
inline constexpr std::array<TrackInfo, kTrackCount> kTrackTable = {{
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
inline constexpr std::array<FixedCamera, kTrackCount * 3> kFixedCameras = {{
    {27271, 1380, 24168, 1.0f, 1.71f}, {25496, 685, 29226, 0.74f, 4.67f}, {20893, 930, 21161, 0.86f, 0.46f},
    {25763, 2415, 25466, 1.09f, 3.95f}, {25467, 580, 28550, 0.64f, 4.52f}, {27824, 930, 23659, 0.81f, 5.87f},
    {29574, -396, 24628, 1.1f, 0.81f}, {30184, -397, 21494, 0.95f, 5.84f}, {23627, -745, 29066, 0.82f, 4.9f},
    {19066, 895, 25362, 0.95f, 2.42f}, {25317, 1035, 21688, 1.06f, 4.88f}, {27566, -220, 32713, 0.76f, 3.17f},
    {25187, 245, 24708, 0.94f, 0.27f}, {29237, 155, 23979, 0.91f, 5.11f}, {23877, 1265, 20036, 1.03f, 2.35f},
    {26833, 290, 27697, 0.78f, 0.28f}, {21149, 660, 26885, 0.87f, 0.41f}, {19892, 190, 24149, 0.75f, 5.04f},
    {26307, 510, 28597, 0.88f, 4.71f}, {29128, 160, 25507, 0.65f, 0.74f}, {21943, 475, 24885, 0.84f, 6.12f},
}};

// The placement kind of the start lights over the start line: created with the level's objects,
// kept out of sight, and shown only while they blink before the start.
inline constexpr int32_t kStartLightKind = 260;

// The weather of each track: rain, snow, or only the weather's sound.
enum TrackWeather : int32_t { kWeatherNone = 0, kWeatherRain = 1, kWeatherSnow = 2, kWeatherSoundOnly = 3 };
inline constexpr std::array<TrackWeather, kTrackCount> kTrackWeather = {
    kWeatherRain, kWeatherSoundOnly, kWeatherNone, kWeatherNone, kWeatherSnow, kWeatherNone, kWeatherNone,
};

// The tracks of a championship, by difficulty, in the order they are raced (the settings' track
// number counts the races already won).
inline constexpr std::array<std::array<int32_t, kTrackCount>, 4> kChampionshipTracks = {{
    {0, 1, 2, 3, 4, 0, 0},
    {3, 2, 0, 4, 1, 5, 0},
    {4, 3, 5, 1, 0, 2, 6},
    {5, 0, 4, 6, 2, 1, 3},
}};

// Loose objects: a placement of kind 150 + n is a loose object of kind n, which cars knock away.
// Each kind has its collision values: the mass and turning inertia the impulse of a hit uses, and
// the period (object ticks) of the particles it emits, 0 for none.
inline constexpr int32_t kLooseKindFirst = 150;
inline constexpr int32_t kLooseKindLast = 199;
struct LooseKind {
    float mass;
    float inertia;
    int32_t particle_period;
};
inline constexpr std::array<LooseKind, 5> kLooseKinds = {{
    {60.0f, 60.0f * 900.0f, 0},   // 0 crate
    {40.0f, 40.0f * 700.0f, 0},   // 1 barrel
    {8.0f, 8.0f * 500.0f, 0},     // 2 cone
    {30.0f, 30.0f * 700.0f, 0},   // 3 tyre stack
    {40.0f, 40.0f * 700.0f, 40},  // 4 smouldering barrel
}};

// Car model directories under CARS, by car model number.
inline constexpr int kCarModelCount = 11;
inline constexpr std::array<const char*, kCarModelCount> kCarModelDirs = {
    "COOPER", "PORSCHE", "JEEP", "COP", "MUSTANG", "SCHOOL", "VAN", "VW", "TRUCK", "DODGE", "NASCAR",
};

// A short path built at compile time from the tables above.
struct FactPath {
    std::array<char, 32> text{};
    constexpr const char* c_str() const { return text.data(); }
};
constexpr FactPath fact_path(const char* head, const char* middle, const char* tail) {
    FactPath p;
    std::size_t n = 0;
    for (const char* part : {head, middle, tail}) {
        for (; *part != '\0'; ++part) {
            p.text[n++] = *part;  // overflowing the array is a compile error in a constant expression
        }
    }
    return p;
}
template <std::size_t N, typename Make>
constexpr std::array<FactPath, N> fact_paths(Make make) {
    std::array<FactPath, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = make(i);
    }
    return out;
}
template <std::size_t N>
constexpr std::array<const char*, N> fact_path_texts(const std::array<FactPath, N>& paths) {
    std::array<const char*, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = paths[i].c_str();
    }
    return out;
}

// Each level's ambient sounds and each car model's engine samples (and engine table).
inline constexpr std::array<FactPath, kTrackCount> kLevelSoundPaths = fact_paths<kTrackCount>(
    [](std::size_t t) { return fact_path("LEVELS\\", kTrackTable[t].level_dir, "\\SOUND"); });
inline constexpr std::array<FactPath, kCarModelCount> kCarSoundPaths = fact_paths<kCarModelCount>(
    [](std::size_t m) { return fact_path("CARS\\", kCarModelDirs[m], "\\SOUND"); });
inline constexpr std::array<const char*, kTrackCount> kLevelSoundDirs = fact_path_texts(kLevelSoundPaths);
inline constexpr std::array<const char*, kCarModelCount> kCarSoundDirs = fact_path_texts(kCarSoundPaths);

// The computer drivers' per-track tables. Each track reads one row of them.
inline constexpr std::array<int32_t, kTrackCount> kDriverTrackRow = {1, 2, 3, 6, 4, 0, 5};
inline constexpr int kDriverRows = 7;

// Where a driver chooses its route: in `section`, route 1 with `route1_percent` chance, or always
// the route its percentage names when `fixed`. The fork piece itself follows two sections later.
// Unused entries are (2, 50, 0) and act like any other.
struct DriverFork {
    int32_t section;
    int32_t route1_percent;
    int32_t fixed;
};
inline constexpr int kDriverForksPerRow = 4;
inline constexpr std::array<std::array<DriverFork, kDriverForksPerRow>, kDriverRows> kDriverForks = {{
    {{{50, 50, 0}, {90, 50, 0}, {2, 50, 0}, {2, 50, 0}}},
    {{{10, 60, 0}, {130, 40, 0}, {2, 50, 0}, {2, 50, 0}}},
    {{{5, 50, 0}, {90, 50, 0}, {2, 50, 0}, {2, 50, 0}}},
    {{{50, 40, 0}, {2, 50, 0}, {2, 50, 0}, {2, 50, 0}}},
    {{{5, 100, 0}, {33, 50, 0}, {110, 50, 0}, {2, 50, 0}}},
    {{{10, 60, 0}, {190, 0, 1}, {2, 50, 0}, {2, 50, 0}}},
    {{{15, 35, 0}, {55, 45, 0}, {2, 50, 0}, {2, 50, 0}}},
}};
inline constexpr int kDriverForksUsed[kDriverRows] = {2, 2, 2, 1, 3, 2, 2};

// A speed limit: where the car's signed section (negative on route 1) with its lowest bit cleared
// equals `section`, drive at most `kmh`; kFullThrottle means flat out.
struct DriverSpeed {
    int32_t section;
    int32_t kmh;
};
inline constexpr int32_t kFullThrottle = 500;
inline constexpr int kDriverSpeedsPerRow = 8;
struct DriverSpeedRow {
    int32_t count;
    std::array<DriverSpeed, kDriverSpeedsPerRow> pairs;
};
inline constexpr std::array<DriverSpeedRow, kDriverRows> kDriverSpeeds = {{
    {2, {{{-84, 500}, {-118, 500}}}},
    {6, {{{104, 500}, {140, 110}, {142, 90}, {144, 90}, {146, 90}, {148, 110}}}},
    {1, {{{78, 500}}}},
    {5, {{{-180, 500}, {174, 500}, {90, 110}, {92, 80}, {94, 80}}}},
    {8, {{{48, 120}, {50, 90}, {-52, 90}, {-54, 130}, {-78, 500}, {-186, 500}, {100, 110}, {106, 110}}}},
    {1, {{{100, 500}}}},
    {4, {{{154, 100}, {192, 500}, {114, 100}, {116, 110}}}},
}};

}  // namespace zv
