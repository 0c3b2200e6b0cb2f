#include "platform/pool.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace zv {
namespace {

constexpr int kLevel1Slots = 64;
constexpr int kLevel2Slots = 64;
constexpr int kBlockEntries = 16;

struct BlockEntry {
    void* address;
    int32_t size;  // 0 = entry free
};

struct BlockTable {
    std::array<BlockEntry, kBlockEntries> entries;
    int32_t used;  // entries with a non-zero size; lets the walk pass full tables quickly
};

struct SecondLevel {
    std::array<BlockTable*, kLevel2Slots> tables;
};

struct Pool {
    char name[kPoolNameMax + 1];
    std::array<SecondLevel*, kLevel1Slots> levels;
};

struct PoolState {
    std::array<Pool*, kPoolCount> slots{};
};

PoolState g_pools;

// Zero-byte requests get this address: callers get a usable non-null pointer and nothing leaks,
// because the pool never owns it.
alignas(std::max_align_t) unsigned char g_empty_block[1];

Pool* find_pool(int32_t pool) {
    if (pool < 0 || pool >= kPoolCount) {
        return nullptr;
    }
    return g_pools.slots[static_cast<size_t>(pool)];
}

// calloc leaves every pointer null and every size 0, i.e. all slots empty and entries free.
template <typename T>
T* new_table() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// Allocates the block and records it in `entry`. A zero size leaves the entry free.
void* fill_entry(BlockTable& table, BlockEntry& entry, int32_t size) {
    if (size == 0) {
        return g_empty_block;
    }
    void* block = std::malloc(static_cast<size_t>(size));
    if (block == nullptr) {
        return nullptr;
    }
    entry.address = block;
    entry.size = size;
    ++table.used;
    return block;
}

}  // namespace

int32_t pool_create(const char* name) {
    for (int32_t i = 0; i < kPoolCount; ++i) {
        if (g_pools.slots[static_cast<size_t>(i)] != nullptr) {
            continue;
        }
        Pool* p = new_table<Pool>();
        if (p == nullptr) {
            return -1;
        }
        if (name != nullptr) {
            std::strncpy(p->name, name, kPoolNameMax);
            p->name[kPoolNameMax] = '\0';
        }
        g_pools.slots[static_cast<size_t>(i)] = p;
        return i;
    }
    return -1;
}

void* pool_alloc(int32_t pool, int32_t size) {
    Pool* p = find_pool(pool);
    if (p == nullptr || size < 0) {
        return nullptr;
    }
    // First free entry in level order; tables are created lazily where the walk first finds a gap.
    for (SecondLevel*& level : p->levels) {
        if (level == nullptr) {
            level = new_table<SecondLevel>();
            if (level == nullptr) {
                return nullptr;
            }
            BlockTable* table = new_table<BlockTable>();
            if (table == nullptr) {
                return nullptr;
            }
            level->tables[0] = table;
            return fill_entry(*table, table->entries[0], size);
        }
        for (BlockTable*& table : level->tables) {
            if (table == nullptr) {
                table = new_table<BlockTable>();
                if (table == nullptr) {
                    return nullptr;
                }
                return fill_entry(*table, table->entries[0], size);
            }
            if (table->used == kBlockEntries) {
                continue;
            }
            for (BlockEntry& entry : table->entries) {
                if (entry.size == 0) {
                    return fill_entry(*table, entry, size);
                }
            }
        }
    }
    return nullptr;
}

void* pool_alloc_zeroed(int32_t pool, int32_t size) {
    void* block = pool_alloc(pool, size);
    if (block != nullptr && size > 0) {
        std::memset(block, 0, static_cast<size_t>(size));
    }
    return block;
}

bool pool_free_block(int32_t pool, void* block) {
    Pool* p = find_pool(pool);
    if (p == nullptr || block == nullptr) {
        return false;
    }
    // Only entries in use hold a block, so a second free of the same address finds nothing.
    for (SecondLevel* level : p->levels) {
        if (level == nullptr) {
            continue;
        }
        for (BlockTable* table : level->tables) {
            if (table == nullptr) {
                continue;
            }
            for (BlockEntry& entry : table->entries) {
                if (entry.size != 0 && entry.address == block) {
                    std::free(entry.address);
                    entry = BlockEntry{nullptr, 0};
                    --table->used;
                    return true;
                }
            }
        }
    }
    return false;
}

void pool_free(int32_t pool) {
    Pool* p = find_pool(pool);
    if (p == nullptr) {
        return;
    }
    for (SecondLevel* level : p->levels) {
        if (level == nullptr) {
            continue;
        }
        for (BlockTable* table : level->tables) {
            if (table == nullptr) {
                continue;
            }
            for (BlockEntry& entry : table->entries) {
                if (entry.size != 0) {
                    std::free(entry.address);
                }
            }
            std::free(table);
        }
        std::free(level);
    }
    std::free(p);
    g_pools.slots[static_cast<size_t>(pool)] = nullptr;
}

void pool_free_all() {
    for (int32_t i = 0; i < kPoolCount; ++i) {
        pool_free(i);
    }
}

const char* pool_name(int32_t pool) {
    const Pool* p = find_pool(pool);
    return p != nullptr ? p->name : nullptr;
}

}  // namespace zv
