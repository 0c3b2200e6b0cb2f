#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

// A placement file: a count, then per placement five words: the shape's word offset in the
// matching mesh file, the kind, and x, y, z.

inline constexpr int32_t kPlacementWords = 5;
// Placement coordinates are centred on the world; objects sit this far into it on x and z.
inline constexpr int32_t kLevelOrigin = 25600;
// The world's grid covers 0 to kWorldSize - 1 on x and z.
inline constexpr int32_t kWorldSize = 2 * kLevelOrigin;
// Section number of the objects that are not in the track's section chain (the world objects
// carry their section number as their user value).
inline constexpr int32_t kNoSection = 10000;

struct Placement {
    int32_t shape_offset;
    int32_t kind;
    int32_t x;
    int32_t y;
    int32_t z;
};

inline int32_t placement_count(const int32_t* words) { return words[0]; }
inline Placement placement_at(const int32_t* words, int32_t index) {
    const int32_t* p = words + 1 + kPlacementWords * index;
    return Placement{p[0], p[1], p[2], p[3], p[4]};
}
// Where the world builder puts the placement's object.
inline void placement_world_position(const Placement& p, int32_t* x, int32_t* y, int32_t* z) {
    *x = p.x + kLevelOrigin;
    *y = p.y;
    *z = p.z + kLevelOrigin;
}

// Checks the count against the file's size and every placement's shape (shape_check) inside the
// mesh file; texture_bytes as for shape_check.
bool placements_check(const int32_t* placements, size_t placement_words, const int32_t* mesh, size_t mesh_words,
                      int64_t texture_bytes, std::string* problem);
// The same, ending the program (status 1) with a log line naming both files and the problem.
void check_placements_or_exit(const char* placement_file, const int32_t* placements, size_t placement_words,
                              const char* mesh_file, const int32_t* mesh, size_t mesh_words, int64_t texture_bytes);

}  // namespace zv
