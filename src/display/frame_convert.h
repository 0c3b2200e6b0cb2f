#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// image[i] = palette[frame[i]] for count pixels: the first step of every present. Picks the
// fastest path this processor runs; every path writes the same bytes.
void convert_frame(const uint8_t* frame, const uint32_t palette[256], uint32_t* image, size_t count);

// The plain table loop; runs everywhere.
void convert_frame_portable(const uint8_t* frame, const uint32_t palette[256], uint32_t* image,
                            size_t count);

// True when the processor (and the OS) can run convert_frame_vbmi (AVX-512 F, BW and VBMI).
bool convert_frame_has_vbmi();

// Byte-table lookups with AVX-512 VBMI, 64 pixels per step. Call only when
// convert_frame_has_vbmi() is true.
void convert_frame_vbmi(const uint8_t* frame, const uint32_t palette[256], uint32_t* image,
                        size_t count);

}  // namespace zv
