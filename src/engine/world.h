#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// The 3D world: objects in a grid of 256-unit cells, one camera, and the renderer's working
// tables, all allocated by engine_init and freed together by engine_release.

inline constexpr int32_t kCellSize = 256;
inline constexpr int32_t kMaxVisibleObjects = 1500;
inline constexpr int32_t kBucketRoom = 6200;
inline constexpr int32_t kBucketCount = 6000;
inline constexpr int32_t kDrawListSize = 60000;
inline constexpr int32_t kMaxCommands = 14000;
inline constexpr int32_t kCommandWords = 150000;  // eight-byte words
inline constexpr int32_t kMaxVertices = 60000;
inline constexpr int32_t kTextureSetCount = 1000;
inline constexpr int32_t kSineCount = 8100;  // entry k = sin((k - 1800) tenths of a degree)
inline constexpr int32_t kMaxEngineAllocations = 64;

struct CameraContext {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double pitch = 0.0;  // tenths of a degree; 900 looks straight down
    double heading = 0.0;  // 0 looks along +z, 900 along +x
    double roll = 0.0;
    double mirror = 1.0;  // horizontal scale of the projection; negative mirrors the picture
    int32_t look_at = 1;
    int32_t select = 1;
    int32_t transform = 1;
    int32_t faces = 1;
    int32_t sort = 1;
    int32_t perspective = 1;
    int32_t vertex_count = 0;
    int32_t visible_count = 0;
    int32_t candidate_count = 0;
    int32_t command_count = 0;
    int32_t target_x = 0;
    int32_t target_y = 0;
    int32_t target_z = 0;
    int32_t target_roll = 0;
    int32_t focal_x = 253;
    int32_t focal_y = 207;
    int32_t near = 44;
    int32_t centre_x = 160;
    int32_t centre_y = 100;
    int32_t cell_radius = 0;  // 0: the heading-dependent disc; n > 0: an n x n square
};

struct WorldObject {
    WorldObject* self = nullptr;  // a cell list entry counts only while it points to itself
    int32_t* shape = nullptr;     // word 0 of the shape, in its loaded word array
    int32_t texture_set = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int16_t a = 0;
    int16_t b = 0;
    int16_t c = 0;
    int16_t priority = 0;
    int16_t user = 0;
    int16_t radius = 0;
    int16_t view_group = 0;
    WorldObject* next = nullptr;  // next object of the same cell
};

// The game's side of an object: where to put it at the next place or move.
struct ObjectHandle {
    WorldObject* object = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t placed = 0;
};

struct TransformedVertex {
    int32_t x;  // screen, 1/256 pixel
    int32_t y;
    int32_t z;  // 4 x (camera depth + near), never below 4 x near
};

struct DrawCommand;
struct TextureLevels;

struct CommandLink {
    DrawCommand* command;
    CommandLink* next;
};

struct EngineTables {
    CameraContext* camera = nullptr;
    WorldObject** visible = nullptr;         // kMaxVisibleObjects
    int32_t* object_vertex_start = nullptr;  // per visible object; -1 when not transformed
    CommandLink** buckets = nullptr;         // kBucketRoom
    DrawCommand** draw_list = nullptr;       // kDrawListSize + 1, null-terminated
    CommandLink* links = nullptr;            // kMaxCommands
    uint64_t* command_memory = nullptr;      // kCommandWords
    TransformedVertex* vertices = nullptr;   // kMaxVertices
    TextureLevels** texture_sets = nullptr;  // kTextureSetCount
    float* sines = nullptr;                  // kSineCount
};

// Allocates the renderer's tables and the camera context with its defaults; null when an
// allocation fails (nothing stays allocated then). Releases a previous world first.
CameraContext* engine_init();
// Frees every allocation recorded since engine_init and clears the texture-levels flag.
void engine_release();
// null before engine_init and after engine_release.
EngineTables* engine_tables();
CameraContext* engine_camera();

// Zeroed memory recorded for engine_release; align is a power of two. null when memory or the
// record runs out.
void* engine_alloc(size_t bytes, size_t align);
int32_t engine_allocation_count();

// The grid and a pool of `count` objects; -1 when an allocation fails or the sizes are not
// positive.
int32_t world_objects_init(int32_t width, int32_t depth, int32_t count);

struct WorldGrid {
    WorldObject** cells = nullptr;  // columns x rows list heads, row-major in z
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t width = 0;
    int32_t depth = 0;
};
const WorldGrid& world_grid();

// Next unused pool entry, or null when the pool is used up.
WorldObject* world_take_object();
// The pool in creation order (the animated textures walk it).
int32_t world_object_count();
WorldObject* world_object(int32_t index);

// sin and cos of an angle in tenths of a degree, 0 ... 3600, from the engine's table.
inline float engine_sin(const float* sines, int32_t angle) { return sines[angle + 1800]; }
inline float engine_cos(const float* sines, int32_t angle) { return sines[angle + 2700]; }

}  // namespace zv
