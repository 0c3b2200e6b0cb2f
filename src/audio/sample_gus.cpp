// Gravis Ultrasound GF1 patch: the first wave of the first instrument.
#include <cstring>

#include "platform/le_bytes.h"
#include "audio/sample_readers.h"

namespace zv {
namespace {

// Every field offset below lies inside these 335 bytes, so this single length check covers all the
// header reads.
constexpr size_t kPatchHeader = 335;  // file, instrument, layer and first wave headers
// Twelve bytes with the terminating zero, and memcmp compares all twelve of them.
constexpr char kMagic[12] = "GF1PATCH110";
constexpr size_t kWaveSize = 247;
constexpr size_t kLoopStart = 251;
constexpr size_t kLoopEnd = 255;
constexpr size_t kRate = 259;
constexpr size_t kModes = 294;
constexpr uint8_t kMode16Bit = 0x01;
constexpr uint8_t kModeUnsigned = 0x02;

}  // namespace

const char* read_gus_patch(const uint8_t* file, size_t size, SampleDraft& out) {
    if (size < kPatchHeader) {
        return "shorter than a patch header";
    }
    if (std::memcmp(file, kMagic, sizeof kMagic) != 0) {
        return "not a GF1 patch";
    }
    const uint32_t wave_size = read_le32(file + kWaveSize);
    if (!fits(size, kPatchHeader, wave_size)) {
        return "wave data runs past the end of the file";
    }
    const uint8_t modes = file[kModes];
    const bool wide = (modes & kMode16Bit) != 0;
    // Byte counts become sample counts for 16-bit waves: a wave_size of 2000 gives 1000 samples,
    // and the loop points are divided the same way.
    const uint32_t divisor = wide ? 2 : 1;
    out.bits = wide ? 16 : 8;
    out.rate = static_cast<int32_t>(read_le16(file + kRate));
    out.is_unsigned = (modes & kModeUnsigned) != 0;
    out.length = static_cast<int32_t>(wave_size / divisor);
    const uint32_t loop_start = read_le32(file + kLoopStart) / divisor;
    const uint32_t loop_end = read_le32(file + kLoopEnd) / divisor;
    out.loop_start = loop_start;
    // A loop end before the loop start gives a negative length, which finish turns into a loop to
    // the end of the data.
    out.loop_length = static_cast<int64_t>(loop_end) - static_cast<int64_t>(loop_start);
    const uint8_t* data = file + kPatchHeader;
    // Copies exactly length × divisor bytes, so an odd byte count in a 16-bit wave loses its last
    // byte.
    out.bytes.assign(data, data + static_cast<size_t>(out.length) * divisor);
    return nullptr;
}

}  // namespace zv
