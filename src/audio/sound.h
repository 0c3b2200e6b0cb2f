#pragma once

#include <cstdint>

#include "audio/audio_output.h"

namespace zv {

// Sound effects: voices mixed in software on the main thread, 10 ms per update.
struct SoundConfig {
    int32_t voices = 10;     // queue depth in chunks = voices + 2
    int32_t reserved = 100;
    int32_t mix_count = 6;   // voices mixed per chunk, 2-256
};

// Once (a second open does nothing): clears the bank table and opens the output. Without an
// output format that opens, sound stays disabled and open still answers true. false only when
// the mixer cannot be built. Out-of-range configuration values take their defaults. In harness
// mode no device is opened and the output is counted against the harness clock.
bool sound_open(const SoundConfig& config);
// As sound_open, without a device, in the given format (tests and benchmarks).
bool sound_open_counted(const SoundConfig& config, const OutputFormat& format);
// Stops and discards the queued audio, closes the output, frees all banks.
void sound_close();

bool sound_is_open();
// Open, with an output.
bool sound_enabled();

// Mixes and queues one chunk while the queue is below its limit.
void sound_update();

// 16.16, at most 0x10000; false for values outside 0..0x10000 or with sound disabled.
bool sound_set_master_volume(int32_t volume);
int32_t sound_master_volume();

// Discards the queued audio.
void sound_clear_output();

}  // namespace zv
