// RIFF WAVE: mono PCM with optional "smpl" loop.
#include <cstring>

#include "platform/le_bytes.h"
#include "audio/sample_readers.h"

namespace zv {
namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
// A "fmt " body needs 16 bytes because the bits field sits at offset 14.
constexpr uint32_t kFmtFields = 16;
// Offsets inside the "smpl" body: the loop count at 28, then 24-byte loop records from 36, whose
// start is at 44 and end at 48.
constexpr uint32_t kSmplLoopCount = 28;
constexpr uint32_t kSmplFirstLoop = 36;
constexpr uint32_t kSmplLoopStart = 44;
constexpr uint32_t kSmplLoopEnd = 48;
constexpr uint32_t kSmplLoopRecord = 24;

bool is_id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

const char* read_wave(const uint8_t* file, size_t size, SampleDraft& out) {
    if (size < kRiffHeader) {
        return "shorter than a RIFF header";
    }
    if (!is_id(file, "RIFF") || !is_id(file + 8, "WAVE")) {
        return "not a RIFF WAVE file";
    }
    // The chunks end where the RIFF size says, or at the end of the file if that comes first.
    const uint64_t riff_end = 8 + static_cast<uint64_t>(read_le32(file + 4));
    const uint64_t end = riff_end < size ? riff_end : size;

    bool have_fmt = false;
    uint32_t format_tag = 0;
    uint32_t channels = 0;
    uint32_t bits = 0;
    const uint8_t* data = nullptr;
    uint32_t data_bytes = 0;
    bool looped = false;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;

    uint64_t at = kRiffHeader;
    // The loop needs a whole chunk header before the end, so a trailing fragment shorter than 8
    // bytes is ignored.
    while (at + kChunkHeader <= end) {
        const uint8_t* chunk = file + at;
        const uint32_t chunk_size = read_le32(chunk + 4);
        const uint64_t body = at + kChunkHeader;
        // The body is checked against the real file size rather than the RIFF end, so the reads
        // through p stay inside the buffer.
        if (!fits(size, body, chunk_size)) {
            return "chunk runs past the end of the file";
        }
        const uint8_t* p = file + body;
        if (is_id(chunk, "fmt ")) {
            if (chunk_size < kFmtFields) {
                return "\"fmt \" chunk too short";
            }
            format_tag = read_le16(p);
            channels = read_le16(p + 2);
            // A rate above INT32_MAX is stored as 0 instead of turning negative.
            out.rate = static_cast<int32_t>(read_le32(p + 4) > INT32_MAX ? 0 : read_le32(p + 4));
            bits = read_le16(p + 14);
            have_fmt = true;
        } else if (is_id(chunk, "data")) {
            // If a later "data" chunk appears, it replaces this one; a later "fmt " chunk likewise
            // overwrites the format fields.
            data = p;
            data_bytes = chunk_size;
        } else if (is_id(chunk, "smpl")) {
            if (chunk_size < kSmplFirstLoop) {
                return "\"smpl\" chunk too short";
            }
            if (read_le32(p + kSmplLoopCount) > 0) {
                if (chunk_size < kSmplFirstLoop + kSmplLoopRecord) {
                    return "\"smpl\" chunk announces a loop it does not hold";
                }
                looped = true;
                loop_start = read_le32(p + kSmplLoopStart);
                loop_end = read_le32(p + kSmplLoopEnd);
            }
        }
        // "fact" and every other chunk: nothing we need.
        at = body + chunk_size + (chunk_size & 1);
    }

    if (!have_fmt) {
        return "no \"fmt \" chunk";
    }
    if (format_tag != 1) {
        return "not PCM";
    }
    if (channels != 1) {
        return "not mono";
    }
    // Rounds the bit count up to whole bytes: 12 becomes 16, 7 becomes 8 and 0 stays 0, which is
    // refused.
    bits = (bits + 7) / 8 * 8;
    if (bits != 8 && bits != 16) {
        return "neither 8-bit nor 16-bit data";
    }
    if (data == nullptr) {
        return "no \"data\" chunk";
    }
    out.bits = static_cast<int32_t>(bits);
    // Example: 3000 data bytes at 16 bits give 1500 samples, and a trailing odd byte is dropped.
    const uint64_t length = static_cast<uint64_t>(data_bytes) * 8 / bits;
    out.length = static_cast<int32_t>(length);  // below 2^31: the file size is an int32
    out.bytes.assign(data, data + length * (bits / 8));
    // 8-bit WAVE values are stored unsigned and 16-bit ones signed, and finish converts the
    // unsigned ones.
    out.is_unsigned = bits == 8;
    if (looped) {
        out.loop_start = loop_start;
        // A loop end before its start gives a negative length, which finish turns into a loop to
        // the end.
        out.loop_length = static_cast<int64_t>(loop_end) - static_cast<int64_t>(loop_start);
    } else {
        out.loop_start = 0;
        out.loop_length = out.length;
    }
    return nullptr;
}

}  // namespace zv
