/*
 * Holds the engine's single global state and records every engine_alloc block, so engine_release
 * can free them all and reset to defaults. engine_init releases any previous world, then allocates
 * the renderer's tables and camera and fills the sine table. engine_tables and engine_camera
 * answer null until that succeeds. world_objects_init allocates the grid's cell list heads and an
 * object pool, which world_take_object hands out in order.
 */
#include "engine/world.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/textures.h"

namespace zv {
namespace {

struct WorldState {
    std::array<void*, kMaxEngineAllocations> allocations{};
    int32_t allocation_count = 0;
    bool ready = false;
    EngineTables tables;
    WorldGrid grid;
    WorldObject* pool = nullptr;
    int32_t pool_size = 0;
    int32_t pool_used = 0;
};

WorldState g_world;

template <typename T>
T* alloc_array(size_t count) {
    // Every array is aligned to at least 16 bytes, or to its type's alignment when that is larger.
    return static_cast<T*>(engine_alloc(count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
}

bool allocate_tables() {
    EngineTables& t = g_world.tables;
    t.visible = alloc_array<WorldObject*>(kMaxVisibleObjects);
    t.object_vertex_start = alloc_array<int32_t>(kMaxVisibleObjects);
    t.buckets = alloc_array<CommandLink*>(kBucketRoom);
    t.draw_list = alloc_array<DrawCommand*>(kDrawListSize + 1);
    t.links = alloc_array<CommandLink>(kMaxCommands);
    t.command_memory = alloc_array<uint64_t>(kCommandWords);
    t.vertices = alloc_array<TransformedVertex>(kMaxVertices);
    t.texture_sets = alloc_array<TextureLevels*>(kTextureSetCount);
    t.sines = alloc_array<float>(kSineCount);
    void* camera = engine_alloc(sizeof(CameraContext), alignof(CameraContext));
    // On any failure, the blocks that did succeed stay recorded, and engine_init's engine_release
    // frees them.
    if (!t.visible || !t.object_vertex_start || !t.buckets || !t.draw_list || !t.links || !t.command_memory ||
        !t.vertices || !t.texture_sets || !t.sines || !camera) {
        return false;
    }
    // Constructed in place, the camera starts with CameraContext's declared defaults.
    t.camera = new (camera) CameraContext{};
    constexpr double kTenthToRadian = 3.14159265358979323846 / 1800.0;
    for (int32_t k = 0; k < kSineCount; ++k) {
        // Entry 2700 holds sin 90 degrees = 1; engine_cos reads sin(angle + 900) there.
        t.sines[k] = static_cast<float>(std::sin((k - 1800) * kTenthToRadian));
    }
    return true;
}

}  // namespace

void* engine_alloc(size_t bytes, size_t align) {
    // Nothing is allocated when the 64-entry record is full or align is not a power of two.
    if (g_world.allocation_count >= kMaxEngineAllocations || align == 0 || (align & (align - 1)) != 0) {
        return nullptr;
    }
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    // The size is rounded up to a multiple of align, as aligned_alloc requires: 100 bytes at 16
    // gives 112, and 0 bytes gives one align.
    const size_t size = bytes == 0 ? align : (bytes + align - 1) / align * align;
    void* block = std::aligned_alloc(align, size);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, size);
    g_world.allocations[static_cast<size_t>(g_world.allocation_count++)] = block;
    return block;
}

int32_t engine_allocation_count() { return g_world.allocation_count; }

CameraContext* engine_init() {
    engine_release();
    g_world.ready = true;  // engine_tables() answers only after everything is in place
    if (!allocate_tables()) {
        engine_release();
        return nullptr;
    }
    return g_world.tables.camera;
}

void engine_release() {
    for (int32_t i = 0; i < g_world.allocation_count; ++i) {
        std::free(g_world.allocations[static_cast<size_t>(i)]);
    }
    // The reset drops the grid, pool and ready flag, so engine_tables and engine_camera answer
    // null afterwards.
    g_world = WorldState{};
    set_texture_levels_exist(false);
}

EngineTables* engine_tables() { return g_world.ready && g_world.tables.camera ? &g_world.tables : nullptr; }
CameraContext* engine_camera() { return g_world.ready ? g_world.tables.camera : nullptr; }

int32_t world_objects_init(int32_t width, int32_t depth, int32_t count) {
    if (width <= 0 || depth <= 0 || count < 0) {
        return -1;
    }
    // Ceiling division: a width of 1000 gives 4 columns.
    const int32_t columns = (width + kCellSize - 1) / kCellSize;
    const int32_t rows = (depth + kCellSize - 1) / kCellSize;
    auto** cells = alloc_array<WorldObject*>(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    // A zero count still gets one entry, but pool_size stays 0, so none is handed out.
    auto* pool = alloc_array<WorldObject>(count > 0 ? static_cast<size_t>(count) : 1);
    if (cells == nullptr || pool == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        new (&pool[i]) WorldObject{};
    }
    g_world.grid = WorldGrid{cells, columns, rows, width, depth};
    g_world.pool = pool;
    g_world.pool_size = count;
    g_world.pool_used = 0;
    return 0;
}

const WorldGrid& world_grid() { return g_world.grid; }

// Entries are never returned; only engine_release or a new world_objects_init restarts the pool.
WorldObject* world_take_object() {
    if (g_world.pool_used >= g_world.pool_size) {
        return nullptr;
    }
    return &g_world.pool[g_world.pool_used++];
}

int32_t world_object_count() { return g_world.pool_used; }

WorldObject* world_object(int32_t index) {
    return index >= 0 && index < g_world.pool_used ? &g_world.pool[index] : nullptr;
}

}  // namespace zv
