/*
 * Takes one zeroed block from a pool for the frame and hands out the picture start, a fixed offset
 * into it; it also builds, once, a 256 x 256 shade table whose every entry in row r is r.
 */
#include "engine/frame_buffer.h"

#include <array>

#include "platform/pool.h"

namespace zv {
namespace {

uint8_t* g_frame_block = nullptr;

std::array<uint8_t, 256 * 256> make_identity_shade() {
    std::array<uint8_t, 256 * 256> table{};
    for (int row = 0; row < 256; ++row) {
        for (int col = 0; col < 256; ++col) {
            table[row * 256 + col] = static_cast<uint8_t>(row);
        }
    }
    return table;
}

}  // namespace

bool frame_buffer_create(int32_t pool) {
    g_frame_block = static_cast<uint8_t*>(pool_alloc_zeroed(pool, kFrameBufferBytes));
    return g_frame_block != nullptr;
}

// Null until frame_buffer_create succeeds, and null again after a later call fails, since each
// call overwrites the block pointer.
uint8_t* game_frame() { return g_frame_block != nullptr ? g_frame_block + kFrameBufferOffset : nullptr; }

const uint8_t* identity_shade_table() {
    static const std::array<uint8_t, 256 * 256> table = make_identity_shade();
    return table.data();
}

}  // namespace zv
