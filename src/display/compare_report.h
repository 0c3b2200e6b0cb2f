#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// The comparison of a GPU picture with the software picture of the same frame, and what it
// writes: one line of "compare.txt" per comparison and, every fifth, the two pictures as BMP.

inline constexpr int32_t kCompareChannelTolerance = 48;  // a larger difference in a channel counts
// Picture pairs written in a run: at 800 x 600 a pair takes 2.9 MB, and one comes every 250
// frames, so a long session would otherwise fill the disk.
inline constexpr uint32_t kComparePicturePairsMax = 100;

struct CompareStats {
    double mean_difference = 0.0;  // mean over pixels of (dR + dG + dB) / 3
    double differing_percent = 0.0;
};

// `gpu` holds the GPU picture, 4 bytes a pixel, rows `row_bytes` apart, in R, G, B order when
// `rgba` and B, G, R otherwise; `software` holds 0x..RRGGBB pixels. When `converted` is not null
// it receives the GPU picture as 0xFFRRGGBB.
CompareStats compare_pictures(const uint8_t* gpu, size_t row_bytes, bool rgba, const uint32_t* software, int32_t width,
                              int32_t height, uint32_t* converted);

// A 24-bit bottom-up BMP of 0x..RRGGBB pixels (the top byte ignored).
std::vector<uint8_t> bmp_bytes(const uint32_t* pixels, int32_t width, int32_t height);

// Writes the results of comparison number `counter` (0 for the first of the run) of frame
// `frame_number` into `directory`: compare.txt is started afresh by comparison 0 and appended to
// afterwards; comparisons 0, 5, 10 ... also write the BMP pair, when `gpu_picture` exists, until
// kComparePicturePairsMax pairs (the log says so once). Files that cannot be written are left
// out, and so are names that are links, FIFOs or devices, or files with a second name.
void report_comparison(const std::string& directory, uint32_t counter, uint32_t frame_number,
                       const CompareStats& stats, const uint32_t* gpu_picture, const uint32_t* software,
                       int32_t width, int32_t height);

}  // namespace zv
