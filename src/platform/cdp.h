#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// .cdp animations: a 16-byte header ("CDP\0", version 100, frame count, loop flag, two free
// words, a reserved word), a 256-colour palette, then delta-coded frames for a 320 x 200 byte
// buffer, each ended by the code 255. A frame starts writing at the buffer's start and leaves
// untouched pixels as the previous frame left them.

inline constexpr int32_t kCdpWidth = 320;
inline constexpr int32_t kCdpHeight = 200;
inline constexpr int32_t kCdpFrameBytes = kCdpWidth * kCdpHeight;
inline constexpr uint16_t kCdpVersion = 100;
inline constexpr size_t kCdpPaletteOffset = 16;
inline constexpr size_t kCdpFirstFrameOffset = 784;

struct CdpPlayer {
    const uint8_t* data = nullptr;  // the whole file, owned by the caller
    size_t size = 0;
    uint8_t* frame_buffer = nullptr;  // kCdpFrameBytes
    uint16_t frames = 0;
    uint16_t loop = 0;
    uint16_t word3 = 0;
    uint16_t word4 = 0;
    const uint8_t* palette = nullptr;  // data + 16: 256 x R, G, B
    uint16_t current_frame = 0;        // the next frame to decode
    int32_t open = 0;
    size_t first_frame = 0;    // offset of frame 0's codes
    size_t read_position = 0;  // offset of the next frame's codes
    const char* problem = nullptr;  // why the last open refused the file
};

// Checks the file and readies the player: magic and version, then every frame's codes and
// operands must lie inside the file and end with 255, so decoding never reads past it. Answers 1,
// or 0 with `problem` set and the player closed.
int32_t cdp_open(CdpPlayer* player, const uint8_t* data, size_t size, uint8_t* frame_buffer);

// Decodes the next frame into the frame buffer: -1 when the player is not open; 1 while frames
// remain; after the last frame the player rewinds and answers 1 for a looping file, else 0.
int32_t cdp_next_frame(CdpPlayer* player);

// Where cdp_show_palette sends a palette (the display's palette call, registered at start-up).
using CdpPaletteSink = int (*)(const uint8_t rgb[768]);
void cdp_set_palette_sink(CdpPaletteSink sink);
// Shows the file's palette through the sink; without a sink only the harness records it.
void cdp_show_palette(const CdpPlayer* player);

}  // namespace zv
