#pragma once

#include <cstdint>

namespace zv {

inline constexpr int32_t kEnvelopeEntries = 64;

// One playable sample: the record is followed in the same block by its signed data (int8_t
// values for 8 bits, int16_t for 16).
struct Sample {
    const void* data = nullptr;
    int32_t length = 0;       // samples
    int32_t loop_start = 0;
    int32_t loop_length = 0;  // loop_start + loop_length <= length
    uint8_t envelope[kEnvelopeEntries] = {};  // activity of each 1/64 of the data
    int32_t bits = 8;
    int32_t rate = 0;         // Hz
    uint64_t envelope_step = 0;  // position * step >> 32 = envelope entry
    int32_t envelope_shift = 8;  // 8 - the right shift applied to the activities
};

// The envelope entry that covers `position`.
inline uint8_t sample_envelope_at(const Sample& s, int32_t position) {
    if (position <= 0) {
        return s.envelope[0];
    }
    const uint64_t index = (static_cast<uint64_t>(position) * s.envelope_step) >> 32;
    return s.envelope[index < kEnvelopeEntries ? index : kEnvelopeEntries - 1];
}

}  // namespace zv
