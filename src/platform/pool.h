#pragma once

#include <cstdint>

namespace zv {

// Named memory pools: every block handed out is recorded in its pool so that a whole stage of the
// program (the run, a race, one file operation) is released with one call.
inline constexpr int32_t kPoolCount = 256;
inline constexpr int32_t kDefaultPool = 0;  // the first pool the runtime creates, "DEFAULT"
inline constexpr int32_t kPoolNameMax = 63;
inline constexpr int32_t kPoolBlocksMax = 64 * 64 * 16;

// Takes the first empty slot; -1 when all slots are taken or memory runs out. A null name gives
// an empty name; longer names are cut to 63 characters.
int32_t pool_create(const char* name);

// Blocks come from the C heap and are recorded in the pool. nullptr on a bad pool, a negative
// size, a full pool or an exhausted heap. A zero-byte request answers a non-null pointer that
// owns no storage and takes no entry.
void* pool_alloc(int32_t pool, int32_t size);
void* pool_alloc_zeroed(int32_t pool, int32_t size);

// Frees one block of the pool; false when the block is not recorded there.
bool pool_free_block(int32_t pool, void* block);

// Frees every block of the pool and empties its slot; a bad index is ignored.
void pool_free(int32_t pool);
void pool_free_all();

// nullptr for an index out of range or an empty slot.
const char* pool_name(int32_t pool);

}  // namespace zv
