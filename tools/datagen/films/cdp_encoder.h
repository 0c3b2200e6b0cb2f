#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/data_tree.h"

namespace zv::datagen {

// .cdp animations: a 16-byte header, a 768-byte palette, then delta-coded 320 x 200 frames.
constexpr int kCdpWidth = 320;
constexpr int kCdpHeight = 200;
constexpr int kCdpPixels = kCdpWidth * kCdpHeight;
static_assert(kCdpPixels < 65536, "every run and skip fits a two-byte count");
constexpr uint16_t kCdpVersion = 100;
constexpr size_t kCdpPaletteOffset = 16;
constexpr size_t kCdpFramesOffset = 784;

// Frame codes.
constexpr uint8_t kCdpEscape = 246;     // v: one pixel of value v (for 246-255)
constexpr uint8_t kCdpShortSkip = 247;  // 247-250 skip 2-5 pixels
constexpr uint8_t kCdpSkip = 251;       // n: skip n
constexpr uint8_t kCdpLongSkip = 252;   // lo hi: skip lo + 256 hi
constexpr uint8_t kCdpRun = 253;        // n v: n copies of v, n = 0 means 256
constexpr uint8_t kCdpLongRun = 254;    // lo hi v: lo + 256 hi copies of v
constexpr uint8_t kCdpEnd = 255;

using CdpPalette = std::array<uint8_t, 768>;

// Appends the codes that turn `previous` into `frame`, ending with 255. Without a previous frame
// every pixel is written, so the frame does not depend on what the buffer held.
void encode_cdp_frame(const uint8_t* previous, const uint8_t* frame, Bytes& out);

// Builds a .cdp file frame by frame, each frame coded against the one before.
struct CdpWriter {
    Bytes file;
    std::vector<uint8_t> previous;
    uint16_t frames = 0;

    // word3 and word4 are free for the builder: we store the intended frame rate and the film's
    // place in its sequence.
    CdpWriter(const CdpPalette& palette, uint16_t loop, uint16_t word3, uint16_t word4);
    void add(const uint8_t* frame);
    Bytes finish();
};

// What a strict reading of a .cdp file found.
struct CdpCheck {
    std::string error;  // empty when the file is well formed
    uint16_t frames = 0;
    uint16_t loop = 0;
};

// Reads the whole file: header, then every frame to its 255 inside the file, refusing any code
// that would write or skip past the frame, and bytes after the last frame.
CdpCheck check_cdp(const Bytes& file);

}  // namespace zv::datagen
