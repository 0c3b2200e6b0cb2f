#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zv {

// Shapes turned into vertex lists for the GPU scene: one vertex buffer per shape, the opaque
// triangles first and the blended ones after them.

inline constexpr int32_t kSceneFaceCodes = 24;

// Kinds in the high 16 bits of SceneVertex::page; they pick the fragment's colour rule.
enum SceneKind : uint32_t {
    kKindTransparent = 0,   // texel through the transparent table (opaque section: texel as is)
    kKindShadeTexel = 1,    // texel as a shade level
    kKindShade = 2,         // fixed shade level
    kKindFlat = 3,          // one palette colour
    kKindDot = 4,           // a one-pixel shade dot
    kKindTranslucent = 5,   // screen-size billboard through the translucent table
};

struct SceneVertex {
    float position[3];  // the shape's vertex as stored
    float texel[2];     // in texels
    uint32_t page;      // kind << 16 | page number, shade level or colour
    float corner[2];    // screen offset of a billboard corner
};
static_assert(sizeof(SceneVertex) == 32, "the vertex buffer layout is 32 bytes a vertex");

using FaceCounts = std::array<uint64_t, kSceneFaceCodes>;

// FNV-1a over the counts, the vertices and the face records the renderer would read; 0 for a
// shape with a negative count.
uint32_t scene_shape_hash(const int32_t* shape);

struct SceneMeshBuild {
    std::vector<SceneVertex> vertices;  // opaque, then blended
    uint32_t opaque = 0;
    uint32_t blended = 0;
    int32_t pages_needed = 0;  // highest page a face uses + 1
};

// Converts a shape drawn with the texture set at `texture_base`. `slot_base` is the base of the
// mesh's texture slot (null: no slot, so textured faces are left out, as are faces on page 256
// or above). `colour_level` may be null (flat faces are then left out). Every face read is
// counted in `counts`.
SceneMeshBuild build_scene_mesh(const int32_t* shape, const uint8_t* texture_base, const uint8_t* slot_base,
                                 int32_t focal_y, const uint8_t* colour_level, FaceCounts& counts);

}  // namespace zv
