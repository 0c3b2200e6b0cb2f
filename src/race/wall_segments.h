#pragma once

// Walls: the edges of the ground faces near a car that no other face shares, kept per car and
// gathered again only after the car has travelled, and the wall pass of each tick.
#include <array>
#include <cstdint>
#include <vector>

#include "race/collisions.h"
#include "race/neighbourhood.h"

namespace zv {

struct RaceWorld;

inline constexpr int32_t kMaxWallSegments = 512;
inline constexpr double kWallRegather = 150.0;  // world units of travel

struct WallList {
    std::array<WallSegment, kMaxWallSegments> wallSegments{};
    int32_t wallCount = 0;
    double gatheredX = -1.0e9, gatheredZ = -1.0e9;  // far from anywhere: the first contact gathers
};

struct CollisionState {
    std::array<WallList, 11> walls{};
    std::vector<NearObject> near;  // the last neighbourhood query
};

// Height window of the wall gathering on each track.
int32_t wall_height_window(int32_t track, bool in_water);

// The free edges of the wall and ground faces of the objects near (x, y, z) into `list`; the
// number written. Edges two faces share (ends within 16 units) are left out.
int32_t GatherWallSegments(WallList& list, const std::vector<NearObject>& near, int32_t track, double x, double y,
                           double z, bool in_water);

// Each car touching a wall code this tick: its walls (gathered again when it moved far enough),
// the impulse and the crash sound; then the car's wall contact is cleared.
void wall_pass(RaceWorld& world);

}  // namespace zv
