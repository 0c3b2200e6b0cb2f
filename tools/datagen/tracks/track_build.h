#pragma once

// Track geometry from parametric descriptions: a closed centre line through waypoints, zones of
// road surface, barriers, water and scenery along it, forks as a second route beside the first.
// The builder turns a description into placed objects with their shapes, gate vertices and
// animation records; track_files.cpp writes them as the level's files.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datagen/data_tree.h"
#include "datagen/tracks/level_tiles.h"

namespace zv::datagen::track {

// Object kinds of the placement list.
enum Kind : int32_t {
    kKindStart = 0,
    kKindMarker = 1,
    kKindRoad = 2,
    kKindFork = 3,
    kKindRoute0 = 4,
    kKindRoute1 = 5,
    kKindJoin = 6,
    kKindScenery = 8,  // ground, water and backdrop that carry no section
    kKindRoadAlt = 9,
    kKindProp = 100,      // trees, rocks, buildings: drawn, never touched
    kKindObstacle = 150,  // 150 + loose-object kind: knocked away by cars
    kKindAnimStrip = 250,
    kKindTriggerDestroy = 300,
    kKindTriggerBump = 302,
    kKindTriggerCrush = 303,
    kKindTriggerLost = 304,
    kKindTriggerMoving = 305,
    kKindAnimated = 350,
    kKindAnimated2 = 351,
    kKindEmitter = 355,
};

// Surface codes.
inline constexpr int32_t kCodeVerge = 40;       // safe run-off beside the road
inline constexpr int32_t kCodeWall = 80;        // concrete barrier
inline constexpr int32_t kCodeMetal = 90;       // metal barrier (sparks)
inline constexpr int32_t kCodeRock = 91;        // rock face of cuttings and tunnels
inline constexpr int32_t kCodeDestroy = 100;    // lava
inline constexpr int32_t kCodeSink = 101;       // deep water
inline constexpr int32_t kCodeShallow = 15;     // shallow water
inline constexpr int32_t kCodeIce = 9;

// What lies beyond a side's verge.
enum class Beyond : uint8_t { Ground, Water, Lava, Cliff };

// A stretch of the main loop, sections [from, to] inclusive.
struct Zone {
    int from = 0;
    int to = 0;
    int road_code = -1;        // -1: the track's road code
    uint8_t barriers = 0;      // bit 0 left, bit 1 right
    int barrier_code = kCodeWall;
    Beyond left = Beyond::Ground;
    Beyond right = Beyond::Ground;
    bool tunnel = false;
    bool bridge = false;       // set by the builder where the loop passes over itself
    double jump = 0;           // crest height of a jump over the zone (0 = none)
    int scenery = -1;          // -1: the track's scenery style
};

enum Scenery : int { kSceneryNone, kSceneryPines, kSceneryTrees, kSceneryPalms, kSceneryRocks, kSceneryRuins,
                     kSceneryBuildings, kSceneryTowers };

struct Waypoint {
    double x;
    double z;
    double h;  // height, upward
};

// A fork: the fork piece is main section `fork`, the join is section `join`; route 1 runs beside
// route 0, `bulge` units to the right at most (negative: to the left). It moves out over the first
// `leave` and back over the last `rejoin` of its length (0: as gently as the fork's length allows);
// `straight_in` brings it back on a straight line that meets route 0 at the join at an angle.
struct ForkDesign {
    int fork;
    int join;
    double bulge;
    double leave = 0;
    double rejoin = 0;
    bool straight_in = false;
    // Route-1 sections (inclusive, positive numbers) pulled onto a straight line; {0, 0}: none.
    std::pair<int, int> straight = {0, 0};
};

// Objects placed beside or on the road: animated objects, triggers, obstacles, emitters.
struct PropDesign {
    int kind;
    int section;
    double lateral;  // from the centre line, + = right
};

struct TrackDesign {
    int index;
    const char* dir;
    int sections;  // main loop pieces
    double road_width;
    int road_code;
    int verge_code;
    int ground_code;
    Tile verge_tile;
    Tile ground_tile;
    double ground_rise;  // how far the terrain beyond the verge climbs
    int scenery;
    std::vector<Waypoint> points;
    std::vector<ForkDesign> forks;
    std::vector<Zone> zones;
    std::vector<PropDesign> props;
    uint32_t seed;
    // Stretches of the main loop (sections, inclusive) pulled onto a straight line; a negative
    // first section counts back from the start, for a straight through the start line.
    std::vector<std::pair<int, int>> straights = {};
    // Bends tighter than this turn per piece (degrees) are eased open; 0 keeps the line as drawn.
    double max_turn = 0;
};

// The seven tracks of the track table, in its order.
const std::vector<TrackDesign>& track_designs();

// A built level: shapes, placements, gates and animation records.
struct Shape {
    std::vector<std::array<int32_t, 3>> vertices;  // relative to the placement, y downward
    std::vector<std::vector<int32_t>> faces;       // whole face records
};

struct PlacedObject {
    int32_t kind;       // plain kind
    int32_t view_group = 0;
    int32_t camera_code = 0;
    int32_t sign = 0;
    int32_t x = 0, y = 0, z = 0;  // placement coordinates (before the world's +25600), y upward
    int shape = -1;     // index into Level::shapes
    // Gate of a road piece: vertex numbers of the line across the road and its split mode.
    int32_t gate_kind = 0;
    int32_t gate_a = 0;
    int32_t gate_b = 0;
    int32_t gate_split = 0;
    // Animation frames (x, y, z, three angles), empty when not animated.
    std::vector<std::array<int32_t, 6>> frames;
};

struct Level {
    std::string dir;
    std::vector<Shape> shapes;
    std::vector<PlacedObject> objects;
    // Facts for reports and tests.
    int main_pieces = 0;
    double lap_units = 0;
    std::vector<std::pair<int, int>> forks;  // fork and join sections
};

Level build_level(const TrackDesign& design);

// The level's files as the game reads them.
struct LevelFiles {
    Bytes plc, msh, pos, tri, srf;
};
LevelFiles write_level_files(const Level& level);

// Surface grid cell size (world units).
inline constexpr int32_t kSurfaceCell = 512;
inline constexpr int32_t kWorldSize = 51200;
inline constexpr int32_t kWorldOrigin = 25600;
inline constexpr double kUnitsPerMetre = 21.76;

}  // namespace zv::datagen::track
