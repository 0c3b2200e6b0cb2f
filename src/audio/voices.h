#pragma once

#include <cstdint>

#include "audio/sample.h"

namespace zv {

inline constexpr int32_t kVoiceCount = 256;
inline constexpr int32_t kVoiceMaxRate = 160000;
inline constexpr int32_t kFullVolume = 0x10000;

struct Voice {
    const Sample* sample = nullptr;
    int32_t position = 0;            // sample index
    uint32_t position_fraction = 0;  // 1/2^32 of a sample
    int32_t volume = 0;              // 16.16, kFullVolume = full
    int32_t rate = 0;                // Hz; 0 = stopped
    int32_t loops_left = 0;          // -1: for ever
    int32_t priority_bias = 0;       // added to 128 in the audibility estimate
    int32_t keep = 0;                // 1: stays allocated after it stops
};

struct PlayRequest {
    int32_t bank = 0;
    int32_t slot = 0;
    int32_t number = 0;
    int32_t loops = 0;
    int32_t volume = kFullVolume;
    int32_t rate = 0;  // 0: the sample's own rate
    int32_t priority_bias = 0;
    int32_t keep = 0;
};

// Starts a voice at the head of the active list. Its handle (voice index * 65536 + generation),
// or 0 when sound is closed or disabled, the sample does not exist or no voice is free.
int32_t sound_play(const PlayRequest& request);

// The voice a handle names, while no later start has reused it; callers change its volume and
// rate through it. nullptr when sound is closed or disabled.
Voice* voice_of(int32_t handle);

// Stops and frees every voice, kept ones too.
void sound_stop_all_voices();

// For the rest of the audio module.

// Every voice free, generations cleared.
void voices_reset();
// Stops and frees every voice that plays `sample`, before the sample goes away.
void voices_forget_sample(const Sample* sample);
// Moves stopped voices without the keep flag to the free stack.
void voices_free_stopped();
// Brings the `mix_count` most audible voices to the front of the active list.
void voices_order_by_audibility(int32_t mix_count);
int64_t voice_audibility(const Voice& voice);
// The active voices in list order.
int32_t voices_active_count();
Voice& voices_active(int32_t i);

}  // namespace zv
