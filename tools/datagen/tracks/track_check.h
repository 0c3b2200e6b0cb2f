#pragma once

// Reads a level's geometry files back with its own little-endian readers and checks them the way
// the race uses them: shapes and placements, re-centring and the section chain, route gates,
// surface-grid queries over the whole road, animation records and the renderer's capacities.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/data_tree.h"

namespace zv::datagen::track {

// Kinds whose upward-facing triangles the surface grid lists: road pieces and ground scenery.
inline bool is_ground_kind(int32_t kind) { return (kind >= 0 && kind <= 9 && kind != 1 && kind != 7); }

// A triangle (world x, height upward, z) that faces up and covers some ground.
inline bool is_ground_face(const std::array<std::array<int64_t, 3>, 3>& w) {
    const int64_t ux = w[1][0] - w[0][0], uz = w[1][2] - w[0][2];
    const int64_t vx = w[2][0] - w[0][0], vz = w[2][2] - w[0][2];
    return uz * vx - ux * vz > 0;  // upward component of (b - a) x (c - a)
}

// What the checker read, for maps and tests.
struct CheckedTrack {
    struct Object {
        int32_t kind, view_group, camera_code, sign;
        int32_t x, y, z;  // after re-centring, placement coordinates
        int32_t section = 10000;
        int32_t faces = 0, vertices = 0;
    };
    struct Face {
        int32_t object;
        int32_t material;
        std::array<std::array<int64_t, 3>, 3> w;  // world x, height upward, z (x, z with +25600)
    };
    struct Gate {
        int32_t section, slot;
        std::array<int64_t, 3> a, b;  // world
        int32_t split;
    };
    std::vector<Object> objects;
    std::vector<Face> faces;
    std::vector<std::array<int32_t, 2>> sections;  // piece per slot (-1, -2 as the chain leaves them)
    std::vector<Gate> gates;
    int32_t road_pieces = 0;
    double lap_units = 0;  // along the route-0 chain
    int32_t worst_view_vertices = 0, worst_view_faces = 0, worst_view_objects = 0;
};

struct LevelBytes {
    const Bytes* plc;
    const Bytes* msh;
    const Bytes* pos;
    const Bytes* tri;
    const Bytes* srf;
};

// Appends one line per problem, each starting with `name`.
void check_level(const std::string& name, const LevelBytes& files, std::vector<std::string>& problems,
                 CheckedTrack* out = nullptr);

// The road's bends as the computer drivers meet them: along one route (1 takes the second route
// of every fork), per piece of the chain its section number (negative on a second route) and the
// change of heading at the piece, from the step that reaches it to the step that leaves it
// (radians, positive to the right).
struct RouteTurn {
    int32_t section;
    double turn;
};
std::vector<RouteTurn> route_turns(const CheckedTrack& t, int route);

// The surface query as the race runs it, on the bytes of a .SRF file and the checked objects:
// answers the surface code (-1 for none), and the object and face of the hit.
struct SurfaceAnswer {
    int32_t code = -1;
    int32_t object = -1;
    int32_t face = -1;
    int64_t height = 0;  // middle of the face found, upward
};
// Queries at world points (x, height upward, z; x and z with +25600) of a level read back.
std::vector<SurfaceAnswer> query_surface(const LevelBytes& files, const std::vector<std::array<int64_t, 3>>& points);

}  // namespace zv::datagen::track
