#pragma once

// Route gates: a line across the road per section and route, which the computer drivers steer by.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "race/section_chain.h"

namespace zv {

struct RaceWorld;

struct RouteGate {
    uint8_t placeholder = 0;  // 1: stands for a route that has no gate here
    uint8_t kind = 0;
    std::array<int32_t, 3> a{}, b{};  // ends: world x, height upward, world z
    std::array<int32_t, 2> innerA{}, innerB{};  // x and z 18 units in from each end
    float dirA = 0, dirMid = 0, dirB = 0;        // towards the same point of the next gate
    float slopeA = 0, slopeMid = 0, slopeB = 0;
    float angleAB = 0, angleBA = 0;
    uint8_t split = 0;
};

// Each section's list holds up to two gates (slot 0 = route 0, or the two halves of a split
// gate); -1 ends a list.
struct RouteGates {
    std::array<RouteGate, 2 * kMaxSections> pool{};
    int32_t used = 0;
    std::array<std::array<int16_t, 2>, kMaxSections> list{};
    std::array<std::array<int32_t, 2>, kMaxSections> piece{};  // the sections' slots
    int32_t sections = 0;
    int32_t track = 0;  // track number: the gate search skips a crest on track 0
};

// Builds the gates of every section from the level's .TRI file held in memory (`tri`, `tri_size`
// bytes; records the file is too short for read as zeros). Seeds the game's random generator from
// car 0's x first. Fails when a gate names a vertex its piece's shape does not have.
bool LoadRouteGates(RaceWorld& world, const int32_t* placements, const int32_t* mesh, const uint8_t* tri,
                    size_t tri_size, std::string* problem);

struct GateRef {
    int32_t section = -1;  // -1: no usable gate
    int32_t slot = -1;
    int32_t piece = -1;
};
// The first usable gate from `section` on, in steps of `step` (+1 or -1), wrapping around.
GateRef FindNextGate(const RouteGates& gates, int32_t section, int32_t slot, int32_t step);
inline const RouteGate* gate_at(const RouteGates& gates, int32_t section, int32_t slot) {
    const int16_t g = gates.list[static_cast<size_t>(section)][static_cast<size_t>(slot)];
    return g < 0 ? nullptr : &gates.pool[static_cast<size_t>(g)];
}

// Fills the computer drivers' records from their personality table.
void fill_computer_driver_personalities(RaceWorld& world);

int32_t FreeRouteGates(RaceWorld& world);

}  // namespace zv
