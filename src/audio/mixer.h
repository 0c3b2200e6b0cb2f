#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/audio_output.h"

namespace zv {

inline constexpr int32_t kVolumeRows = 128;
inline constexpr int32_t kMixCountMin = 2;
inline constexpr int32_t kMixCountMax = 256;

// Builds the buses and the volume table for `mix_count` voices per chunk in `format`; false
// when memory runs out.
bool mixer_build(int32_t mix_count, const OutputFormat& format);
void mixer_release();

// Mixes the next 10 ms: frees stopped voices, mixes the most audible ones, advances the others,
// and writes the chunk in the output format. Answers the bytes written (chunk frames x bytes
// per frame; `out` must hold that many).
size_t mixer_mix_chunk(int32_t master_volume, uint8_t* out);
size_t mixer_chunk_bytes();

// Volume table entry: byte `b` read as a signed sample at level `row` (0-127).
int16_t mixer_volume_entry(int32_t row, uint8_t b);

// Sums the buses (nullptr = a clear bus) into output samples, wrapping at 16 bits: stereo
// left = left + centre, right = right + centre; mono = left + centre + right.
void convert_buses(const int16_t* left, const int16_t* centre, const int16_t* right, int32_t frames,
                   const OutputFormat& format, uint8_t* out);

}  // namespace zv
