/*
 * Decodes one Ogg Vorbis stream through libvorbisfile, from a host file path or from a
 * caller-owned byte buffer, into one or two interleaved 16-bit channels. For memory input a cursor
 * inside the decoder object serves the library's read, seek and tell callbacks, and the library
 * holds its address. Each read loops over the library's float output, maps every source channel to
 * left, right or both, and clips the sums. Calls run open, then info, length, read or seek, then
 * close, which clears the library state and frees the object.
 */
#include "audio/vorbis_decoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// The library's header would otherwise define callback tables this file never uses.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace zv {

namespace {

struct MemorySource {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
};

size_t memory_read(void* out, size_t size, size_t count, void* source) {
    auto& m = *static_cast<MemorySource*>(source);
    // A zero item size would divide by zero below, so nothing is read.
    if (size == 0) {
        return 0;
    }
    // Whole items only: with 10 bytes left and item size 4, two items (8 bytes) are copied and the
    // cursor moves by 8.
    const size_t items = std::min(count, (m.size - m.at) / size);
    if (items > 0) {
        std::memcpy(out, m.bytes + m.at, items * size);
    }
    m.at += items * size;
    return items;
}

int memory_seek(void* source, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<MemorySource*>(source);
    // The offset must keep the cursor within 0..size: SEEK_END with -10 on a 100-byte buffer lands
    // at 90, while +1 fails.
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m.at)
                                            : static_cast<int64_t>(m.size);
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset < -base ||
        offset > static_cast<int64_t>(m.size) - base) {
        return -1;
    }
    m.at = static_cast<size_t>(base + offset);
    return 0;
}

long memory_tell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

// Turns a library open result into words for the caller; unknown codes keep their number.
std::string open_problem(int result) {
    switch (result) {
        case -1:
            return "it could not be opened";
        case OV_EREAD:
            return "it could not be read";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER:
            return "a damaged Vorbis header";
        default:
            return "not decodable (error " + std::to_string(result) + ")";
    }
}

// Where each channel of an n-channel stream goes when mixed down to two, by the Vorbis channel
// order (front left, centre, front right, side and rear pairs, LFE). Streams of more than eight
// channels have no defined order: their first two play.
enum Side : uint8_t { kLeft = 1, kRight = 2, kBoth = 3 };
// Indexed by source channel count, then channel: with five channels the centre goes to both sides
// and the rear pair to left and right.
constexpr std::array<std::array<uint8_t, 8>, 9> kSides = {{
    {},
    {kBoth},
    {kLeft, kRight},
    {kLeft, kBoth, kRight},
    {kLeft, kRight, kLeft, kRight},
    {kLeft, kBoth, kRight, kLeft, kRight},
    {kLeft, kBoth, kRight, kLeft, kRight, kBoth},
    {kLeft, kBoth, kRight, kLeft, kRight, kBoth, kBoth},
    {kLeft, kBoth, kRight, kLeft, kRight, kLeft, kRight, kBoth},
}};

// Past eight channels only the first two are kept; a 0 side drops the channel from the mix.
uint8_t side_of(int32_t channels, int32_t c) {
    if (channels > 8) {
        return c == 0 ? kLeft : c == 1 ? kRight : 0;
    }
    return kSides[static_cast<size_t>(channels)][static_cast<size_t>(c)];
}

int16_t to_sample(float v) {
    const float scaled = v * 32768.0f;
    // 1.0 scales to 32768 and clips to 32767; -1.0 gives exactly -32768.
    if (!(scaled > -32768.0f)) {  // NaN too
        return -32768;
    }
    if (!(scaled < 32767.0f)) {
        return 32767;
    }
    return static_cast<int16_t>(std::lrint(scaled));
}

// `frames` frames of the stream's `source` channels into `out` as `channels` interleaved samples.
void mix(float* const* pcm, int32_t source, int32_t frames, int16_t* out, int32_t channels) {
    for (int32_t f = 0; f < frames; ++f) {
        float sum[2] = {0.0f, 0.0f};
        for (int32_t c = 0; c < source; ++c) {
            const float v = pcm[c][f];
            // Equal counts (only 1 or 2 here) copy straight across; otherwise sums follow side_of,
            // so stereo 0.6 and 0.6 mixed to mono gives 1.2 and clips.
            if (channels == source) {
                sum[c] = v;
                continue;
            }
            const uint8_t side = side_of(source, c);
            if (channels == 1) {
                sum[0] += side != 0 ? v : 0.0f;
            } else {
                sum[0] += (side & kLeft) != 0 ? v : 0.0f;
                sum[1] += (side & kRight) != 0 ? v : 0.0f;
            }
        }
        for (int32_t c = 0; c < channels; ++c) {
            out[f * channels + c] = to_sample(sum[c]);
        }
    }
}

}  // namespace

struct VorbisDecoder {
    OggVorbis_File file{};
    MemorySource memory;
};

VorbisDecoder* vorbis_open_file(const char* host_path, std::string* problem) {
    // A nothrow allocation lets a failure come back through `problem` instead of an exception.
    auto* d = new (std::nothrow) VorbisDecoder;
    if (d == nullptr) {
        if (problem != nullptr) {
            *problem = "no memory";
        }
        return nullptr;
    }
    const int result = ov_fopen(host_path, &d->file);
    if (result != 0) {
        // A failed open has already released what it took, the file included.
        if (problem != nullptr) {
            *problem = open_problem(result);
        }
        delete d;
        return nullptr;
    }
    return d;
}

VorbisDecoder* vorbis_open_memory(const uint8_t* bytes, size_t size, std::string* problem) {
    auto* d = new (std::nothrow) VorbisDecoder;
    if (d == nullptr) {
        if (problem != nullptr) {
            *problem = "no memory";
        }
        return nullptr;
    }
    // A null buffer counts as empty, so no read touches it.
    d->memory = MemorySource{bytes, bytes != nullptr ? size : 0, 0};
    // No close callback: the library leaves the buffer alone when cleared, and it stays the
    // caller's.
    const ov_callbacks callbacks = {memory_read, memory_seek, nullptr, memory_tell};
    const int result = ov_open_callbacks(&d->memory, &d->file, nullptr, 0, callbacks);
    if (result != 0) {
        if (problem != nullptr) {
            *problem = open_problem(result);
        }
        delete d;
        return nullptr;
    }
    return d;
}

void vorbis_close(VorbisDecoder* decoder) {
    if (decoder != nullptr) {
        ov_clear(&decoder->file);
        delete decoder;
    }
}

VorbisInfo vorbis_info(VorbisDecoder* decoder) {
    const ::vorbis_info* vi = decoder != nullptr ? ov_info(&decoder->file, 0) : nullptr;
    // A rate that does not fit int32 reports like a missing stream: both fields 0.
    if (vi == nullptr || vi->rate > INT32_MAX) {
        return {};
    }
    return VorbisInfo{static_cast<int32_t>(vi->rate), vi->channels};
}

uint64_t vorbis_length_frames(VorbisDecoder* decoder) {
    // -1 asks for the whole stream over all links; error codes come back negative and become 0.
    const ogg_int64_t total = decoder != nullptr ? ov_pcm_total(&decoder->file, -1) : 0;
    return total > 0 ? static_cast<uint64_t>(total) : 0;
}

int32_t vorbis_read_interleaved(VorbisDecoder* decoder, int16_t* out, int32_t channels, int32_t frames) {
    // Only 1 or 2 output channels are served; other arguments write nothing.
    if (decoder == nullptr || out == nullptr || channels < 1 || channels > 2 || frames <= 0) {
        return 0;
    }
    int32_t done = 0;
    while (done < frames) {
        float** pcm = nullptr;
        int link = 0;
        // The library may hand back fewer frames than asked, one link at a time, so the loop goes
        // on until the request is met or the stream ends.
        const long got = ov_read_float(&decoder->file, &pcm, frames - done, &link);
        if (got == OV_HOLE) {
            continue;  // data lost in a damaged stream: decoding goes on after it
        }
        if (got <= 0) {
            break;
        }
        // Each link of a chained stream may have its own channel count, so the layout is taken
        // from the link just read.
        const ::vorbis_info* vi = ov_info(&decoder->file, link);
        if (vi == nullptr || vi->channels < 1) {
            break;
        }
        // Caps at the frames still wanted; output advances by `done` frames of `channels` samples
        // each.
        const auto n = static_cast<int32_t>(std::min<long>(got, frames - done));
        mix(pcm, vi->channels, n, out + static_cast<size_t>(done) * static_cast<size_t>(channels), channels);
        done += n;
    }
    return done;
}

bool vorbis_seek_start(VorbisDecoder* decoder) { return decoder != nullptr && ov_pcm_seek(&decoder->file, 0) == 0; }

}  // namespace zv
