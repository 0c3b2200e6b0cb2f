// FastTracker 2 extended instrument: the first sample, delta-coded.
#include "platform/le_bytes.h"
#include "audio/sample_readers.h"

namespace zv {
namespace {

constexpr size_t kSampleCount = 296;
constexpr size_t kFirstSampleHeader = 298;
constexpr size_t kSampleHeaderSize = 40;
constexpr size_t kLength = 0;
constexpr size_t kLoopStart = 4;
constexpr size_t kLoopLength = 8;
constexpr size_t kType = 14;
constexpr uint8_t kType16Bit = 0x10;

}  // namespace

const char* read_xi(const uint8_t* file, size_t size, SampleDraft& out) {
    // This length test covers only the first sample header (298 + 40 bytes), while fits() below
    // checks the data.
    if (size < kFirstSampleHeader + kSampleHeaderSize) {
        return "shorter than an instrument header";
    }
    // The sample data follows all the sample headers, not just the first.
    const uint32_t samples = read_le16(file + kSampleCount);
    if (samples == 0) {
        return "instrument without a sample";
    }
    // Example: 3 samples put the data at 298 + 3 × 40 = 418. The 64-bit sum cannot overflow for
    // any 16-bit count.
    const uint64_t data_at = kFirstSampleHeader + kSampleHeaderSize * samples;
    const uint8_t* header = file + kFirstSampleHeader;
    const uint32_t length_bytes = read_le32(header + kLength);
    if (!fits(size, data_at, length_bytes)) {
        return "sample data runs past the end of the file";
    }
    const bool wide = (header[kType] & kType16Bit) != 0;
    const uint32_t divisor = wide ? 2 : 1;
    out.bits = wide ? 16 : 8;
    out.rate = kDefaultSampleRate;
    // XI values are signed, so finish leaves them as they are.
    out.is_unsigned = false;
    out.length = static_cast<int32_t>(length_bytes / divisor);
    // The loop fields are byte counts and are divided like the length, so a 16-bit loop start of
    // 200 bytes becomes sample 100.
    out.loop_start = read_le32(header + kLoopStart) / divisor;
    out.loop_length = read_le32(header + kLoopLength) / divisor;

    const uint8_t* data = file + data_at;
    out.bytes.resize(static_cast<size_t>(out.length) * divisor);
    if (wide) {
        // Each stored value is the step from the previous one, and the wrapping running sum
        // restores the values: steps 5 and 0xFFFD give 5 and then 2. Each result is written
        // little-endian so that finish's read_le16 reads it back.
        uint16_t sum = 0;
        for (size_t i = 0; i < static_cast<size_t>(out.length); ++i) {
            sum = static_cast<uint16_t>(sum + read_le16(data + 2 * i));
            out.bytes[2 * i] = static_cast<uint8_t>(sum);
            out.bytes[2 * i + 1] = static_cast<uint8_t>(sum >> 8);
        }
    } else {
        uint8_t sum = 0;
        for (size_t i = 0; i < static_cast<size_t>(out.length); ++i) {
            sum = static_cast<uint8_t>(sum + data[i]);
            out.bytes[i] = sum;
        }
    }
    return nullptr;
}

}  // namespace zv
