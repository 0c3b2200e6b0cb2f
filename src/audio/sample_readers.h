#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {

// What a sample file reader hands to the common finish: the values as the file stores them
// (little-endian, possibly unsigned) and the loop range in samples, not yet checked.
struct SampleDraft {
    int32_t bits = 8;
    int32_t rate = 22050;
    int32_t length = 0;
    int64_t loop_start = 0;
    int64_t loop_length = 0;
    bool is_unsigned = false;
    std::vector<uint8_t> bytes;  // at least length * bits / 8
};

inline constexpr int32_t kDefaultSampleRate = 22050;

// Each reader checks every size and offset against the file; on refusal it answers the reason
// and leaves `out` unspecified.
const char* read_wave(const uint8_t* file, size_t size, SampleDraft& out);
const char* read_gus_patch(const uint8_t* file, size_t size, SampleDraft& out);
const char* read_xi(const uint8_t* file, size_t size, SampleDraft& out);
const char* read_raw8(const uint8_t* file, size_t size, SampleDraft& out);

}  // namespace zv
