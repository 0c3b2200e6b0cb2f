#pragma once

// The surface grid: per cell of the ground plane, the pieces of ground triangles above it, and the
// query that gives a wheel its triangle, height, surface code and section.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// A placed object as the surface query sees it. The grid names objects by placement index.
struct SurfaceObject {
    const int32_t* shape = nullptr;  // in the loaded mesh, after re-centring
    int32_t x = 0, y = 0, z = 0;     // world position: x and z with the world offset, y upward
    int32_t section = 10000;         // section number (negative on route 1, 10000 none)
    int32_t kind = 0;                // plain kind code: a car keeps it as its section tag
};

// An x-monotone piece of a ground triangle.
struct SurfaceSpan {
    int32_t z = 0, x = 0;
    int32_t slope1 = 0, slope2 = 0;  // x per unit of z, 16 fraction bits
    int16_t length = 0;              // along z
    int16_t face = 0;                // face index within its object
    int32_t object = 0;              // placement index
    const int32_t* face_record = nullptr;  // the face in its object's shape
};

struct SurfaceCell {
    uint32_t first_start = 0, second_start = 0;  // indices into the two reference lists
    uint16_t first_count = 0, second_count = 0;
};

// The result of a query; every query overwrites the grid's one record.
struct SurfaceHit {
    int32_t code = -1;                             // surface code, -1 when nothing was found
    std::array<int64_t, 3> normal{};               // (B - A) x (C - A), not normalised
    std::array<std::array<int32_t, 3>, 3> vertex{};  // world x, height (downward), world z
    int32_t object = -1;                           // placement index of the triangle's object
    int32_t section = 10000;
    int32_t sectionTag = 0;
};

struct SurfaceGrid {
    int32_t cell_depth = 0, cell_width = 0, per_row = 0, rows = 0;
    std::vector<SurfaceCell> cells;
    std::vector<SurfaceSpan> spans;
    std::vector<uint32_t> first_refs, second_refs;  // span indices
    std::vector<SurfaceObject> objects;
    SurfaceHit hit;
};

// Reads a .SRF file held in memory against the level's surface objects. Every offset, reference,
// object and face is checked; on any failure the grid is left empty and `problem` says why.
bool surface_grid_load(SurfaceGrid& grid, const uint8_t* bytes, size_t size, std::vector<SurfaceObject> objects,
                       std::string* problem);
void surface_grid_free(SurfaceGrid& grid);

// The ground under (x, z) for a probe at height y (upward; callers pass a wheel's height + 50).
// With no triangle there only `code` changes, to -1.
const SurfaceHit& QuerySurface(SurfaceGrid& grid, int32_t x, int32_t y, int32_t z);

// Mean height (upward) of a triangle of an object: the object's height minus the mean of the three
// vertex heights.
int32_t SurfaceMeanHeight(const SurfaceObject& object, const int32_t* face_record);

// Height (upward) of the hit triangle's plane at world (px, pz).
double surface_height_at(const SurfaceHit& hit, double px, double pz);

}  // namespace zv
