#pragma once

// The Ogg Vorbis decoder behind the music player: one stream, opened from a file or from memory,
// read as interleaved 16-bit samples for the channel count the caller asks for.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

struct VorbisDecoder;

struct VorbisInfo {
    int32_t rate = 0;
    int32_t channels = 0;
};

// Null, with the reason in `problem` (when given), for data that is not an Ogg Vorbis stream or
// cannot be read. Memory stays the caller's and must outlive the decoder.
VorbisDecoder* vorbis_open_file(const char* host_path, std::string* problem);
VorbisDecoder* vorbis_open_memory(const uint8_t* bytes, size_t size, std::string* problem);
void vorbis_close(VorbisDecoder* decoder);

// Rate and channels of the stream's first part.
VorbisInfo vorbis_info(VorbisDecoder* decoder);
// The stream's length in sample frames, as its last page says; 0 when unknown.
uint64_t vorbis_length_frames(VorbisDecoder* decoder);

// Up to `frames` frames of `channels` (1 or 2) interleaved 16-bit samples. A mono stream goes to
// both sides, a stereo one is summed for mono, more channels are mixed down by the Vorbis channel
// order; sums are clipped. The frames written: fewer than asked only at the end of the stream,
// 0 there or where the stream cannot be decoded any further (damaged data skips what is lost).
int32_t vorbis_read_interleaved(VorbisDecoder* decoder, int16_t* out, int32_t channels, int32_t frames);

// Back to the first sample; false when that fails.
bool vorbis_seek_start(VorbisDecoder* decoder);

}  // namespace zv
