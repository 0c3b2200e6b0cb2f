#pragma once

// The track as the race sees it: the values packed into the placed objects' kind words, the road
// pieces re-centred on their road faces, the section chain, the route gates and the surface grid.
// Built once while the level loads, from the level's placement and mesh word arrays as the
// loader read and checked them, in this order: split_kind_words, recentre_road_pieces,
// BuildSectionChain (then the cars are set up), LoadRouteGates, fill_surface_objects and
// surface_grid_load. These functions open no file and end nothing: a failure comes back as false
// and a `problem` text for the loader to log.
#include <array>
#include <cstdint>
#include <string>

#include "race/route_gates.h"
#include "race/section_chain.h"
#include "race/surface_grid.h"

namespace zv {

// What the kind word of a placed object carries above its low 12 bits.
struct PieceValues {
    int32_t view_group = 0;   // 0-15, 0 = seen from every view group
    int32_t camera_code = 0;  // 0-255, the chase camera's height target
    int32_t sign = 0;         // 0-255, turn sign of the in-race display (0 none)
};

struct TrackGeometry {
    int32_t object_count = 0;
    std::array<PieceValues, kMaxTrackObjects> piece_values{};
    SectionChain chain;
    // Section 0's route-0 piece in world position (x and z with the world offset, y upward) and
    // the heading of section 0: where the starting grid stands.
    std::array<int32_t, 3> start_position{};
    double start_heading = 0.0;
    RouteGates gates;
    SurfaceGrid surface;
    // The level's placement and mesh word arrays the track was built from (the loader's; they
    // live as long as the race).
    const int32_t* placements = nullptr;
    const int32_t* mesh = nullptr;
};

// Moves bits 12-31 of every placement's kind word into `track.piece_values`; the kind word keeps
// its low 12 bits. Fails on more placements than the track keeps.
bool split_kind_words(int32_t* placements, TrackGeometry& track, std::string* problem);

// Re-centres every placed object of kind 50 or less (kind words split first) on its road faces:
// its position becomes the mean of those faces' vertices and its mesh vertices move the other
// way, in place, so its world geometry stays. Fails when pieces share a shape it would move.
bool recentre_road_pieces(int32_t* placements, int32_t* mesh, std::string* problem);

// The section chain of the (re-centred, split) placements; also records the grid's start.
bool BuildSectionChain(TrackGeometry& track, const int32_t* placements, std::string* problem);

// The records the surface query reads, one per placed object in placement order (the surface
// grid names objects by placement index): shape, world position, section number and kind.
void fill_surface_objects(const TrackGeometry& track, const int32_t* placements, const int32_t* mesh,
                          std::vector<SurfaceObject>& objects);

// Back to an empty track (the end of a race).
void track_geometry_release(TrackGeometry& track);

}  // namespace zv
