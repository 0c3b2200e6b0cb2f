#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zv {

// Sound-effect output: one SDL audio stream on the default playback device, fed in chunks of
// 10 ms. 16-bit output is signed, 8-bit output unsigned.
struct OutputFormat {
    int32_t channels;
    int32_t rate;
    int32_t bits;
};

// Tried in this order; the first the device accepts wins.
inline constexpr std::array<OutputFormat, 6> kOutputFormats = {{
    {1, 22050, 16},
    {2, 22050, 16},
    {1, 44100, 16},
    {1, 22050, 8},
    {2, 22050, 8},
    {2, 44100, 8},
}};

inline constexpr int32_t output_bytes_per_frame(const OutputFormat& f) { return f.channels * f.bits / 8; }
inline constexpr int32_t output_chunk_frames(const OutputFormat& f) { return f.rate / 100; }

// Opens the first format that opens on the default device; false when none does. At most
// `queue_chunks` chunks are kept queued (at most one second less one chunk).
bool output_open(int32_t queue_chunks);
// No device: queued audio is only counted, and drains at the format's rate against the harness
// clock, so the mixing is the same on every run.
void output_open_counted(const OutputFormat& format, int32_t queue_chunks);
void output_close();

bool output_has_device();
const OutputFormat& output_format();
int32_t output_queue_limit_bytes();
// Frames queued and not yet played.
int32_t output_queued_frames();
// true while the queue is below its limit.
bool output_has_room();
bool output_put(const uint8_t* data, size_t bytes);
// Discards the queued audio.
void output_clear();

}  // namespace zv
