#pragma once

#include <cstdint>

namespace zv {

// The game's 8-bit frame buffer: 612 rows of 800 bytes from the "DEFAULT" pool. Pictures use the
// bytes from offset 800 on, with the current mode's width as stride.
constexpr int32_t kFrameBufferBytes = 612 * 800;
constexpr int32_t kFrameBufferOffset = 800;

// Allocates the buffer; answers false when memory runs out.
bool frame_buffer_create(int32_t pool);
uint8_t* game_frame();

// Row i holds the value i in all 256 entries.
const uint8_t* identity_shade_table();

}  // namespace zv
