/*
 * Owns a fixed pool of voices. A free stack hands out indices, an active list holds the playing
 * ones with the newest at the head, and a per-voice generation makes handles go stale once a voice
 * is reused. sound_play pops a free index and prepends it; voices_free_stopped,
 * voices_forget_sample and sound_stop_all_voices push indices back, so active plus free always
 * accounts for every voice. Readers go through voices_active_count and voices_active, after
 * voices_order_by_audibility has moved the loudest voices to the front. All of it is one
 * file-level table that voices_reset rebuilds.
 */
#include "audio/voices.h"

#include <array>
#include <utility>

#include "audio/sample_bank.h"
#include "audio/sound.h"

namespace zv {
namespace {

struct VoiceTable {
    std::array<Voice, kVoiceCount> voices{};
    // Raised on every start of that voice and never left at 0, so a handle's low half is never 0.
    std::array<uint16_t, kVoiceCount> generation{};
    std::array<int32_t, kVoiceCount> free_stack{};  // voice indices, top at free_count - 1
    int32_t free_count = 0;
    std::array<int32_t, kVoiceCount> active{};  // voice indices, head first
    int32_t active_count = 0;
};

VoiceTable g_voices;

void push_free(int32_t index) {
    // Rate 0 marks the voice as stopped, so a freed voice never reads as playing.
    g_voices.voices[static_cast<size_t>(index)].rate = 0;
    g_voices.free_stack[static_cast<size_t>(g_voices.free_count++)] = index;
}

// Removes active entry `i`, keeping the order of the others.
void remove_active(int32_t i) {
    for (int32_t k = i + 1; k < g_voices.active_count; ++k) {
        g_voices.active[static_cast<size_t>(k - 1)] = g_voices.active[static_cast<size_t>(k)];
    }
    --g_voices.active_count;
}

}  // namespace

void voices_reset() {
    g_voices = VoiceTable{};
    // Voice 0 is handed out first.
    for (int32_t i = kVoiceCount - 1; i >= 0; --i) {
        push_free(i);
    }
}

int32_t sound_play(const PlayRequest& request) {
    if (!sound_enabled()) {
        return 0;
    }
    const Sample* sample = sample_lookup(request.bank, request.slot, request.number);
    if (sample == nullptr || g_voices.free_count == 0) {
        return 0;
    }
    // Pops the top index; the generation wraps from 0xFFFF to 1, skipping 0.
    const int32_t index = g_voices.free_stack[static_cast<size_t>(--g_voices.free_count)];
    uint16_t& generation = g_voices.generation[static_cast<size_t>(index)];
    generation = static_cast<uint16_t>(generation + 1);
    if (generation == 0) {
        generation = 1;
    }
    int32_t rate = request.rate != 0 ? request.rate : sample->rate;
    // A zero request rate falls back to the sample's own; the result is clamped to
    // 0..kVoiceMaxRate, and a clamped 0 leaves the voice stopped from the start.
    rate = rate < 0 ? 0 : (rate > kVoiceMaxRate ? kVoiceMaxRate : rate);

    Voice& v = g_voices.voices[static_cast<size_t>(index)];
    v = Voice{};
    v.sample = sample;
    v.volume = request.volume;
    v.rate = rate;
    v.loops_left = request.loops;
    v.priority_bias = request.priority_bias;
    v.keep = request.keep;

    // Shifts the list one place right to free the head; the pop above left at least one voice out
    // of the list, so slot active_count is in range.
    for (int32_t k = g_voices.active_count; k > 0; --k) {
        g_voices.active[static_cast<size_t>(k)] = g_voices.active[static_cast<size_t>(k - 1)];
    }
    g_voices.active[0] = index;
    ++g_voices.active_count;
    // Example: voice 3 on its second start gives 3 * 65536 + 2 = 196610.
    return index * 65536 + generation;
}

Voice* voice_of(int32_t handle) {
    if (!sound_enabled() || handle <= 0) {
        return nullptr;
    }
    // Decoding 196610: index 196610 >> 16 = 3, generation 196610 & 0xFFFF = 2; once voice 3 starts
    // again its generation is 3 and this handle yields nullptr.
    const int32_t index = handle >> 16;
    const uint32_t generation = static_cast<uint32_t>(handle) & 0xFFFFu;
    if (index >= kVoiceCount || generation == 0 || g_voices.generation[static_cast<size_t>(index)] != generation) {
        return nullptr;
    }
    return &g_voices.voices[static_cast<size_t>(index)];
}

void sound_stop_all_voices() {
    while (g_voices.active_count > 0) {
        push_free(g_voices.active[static_cast<size_t>(--g_voices.active_count)]);
    }
}

void voices_forget_sample(const Sample* sample) {
    // Walks backward so removing entry i does not shift entries still to be visited.
    for (int32_t i = g_voices.active_count - 1; i >= 0; --i) {
        const int32_t index = g_voices.active[static_cast<size_t>(i)];
        if (g_voices.voices[static_cast<size_t>(index)].sample == sample) {
            remove_active(i);
            push_free(index);
        }
    }
    // Also clears the pointer in free slots, so no voice keeps pointing at the departing sample.
    for (Voice& v : g_voices.voices) {
        if (v.sample == sample) {
            v.sample = nullptr;
        }
    }
}

void voices_free_stopped() {
    for (int32_t i = 0; i < g_voices.active_count;) {
        const int32_t index = g_voices.active[static_cast<size_t>(i)];
        const Voice& v = g_voices.voices[static_cast<size_t>(index)];
        // i advances only when nothing was removed, since removal moves the next entry into place
        // i; keep 1 holds a stopped voice and its handle.
        if (v.rate == 0 && v.keep != 1) {
            remove_active(i);
            push_free(index);
        } else {
            ++i;
        }
    }
}

int64_t voice_audibility(const Voice& v) {
    if (v.sample == nullptr) {
        return 0;
    }
    const int64_t e = sample_envelope_at(*v.sample, v.position);
    // Envelope at the play position times rate, scaled down by the sample's envelope shift, then
    // weighted by volume reduced to 6 fractional bits (full volume counts 64) and by priority_bias
    // + 128, so a bias of -128 counts as silent.
    const int64_t level = (e * v.rate) >> v.sample->envelope_shift;
    return (static_cast<int64_t>(v.priority_bias) + 128) * ((static_cast<int64_t>(v.volume >> 10) * level) >> 8);
}

void voices_order_by_audibility(int32_t mix_count) {
    const int32_t n = g_voices.active_count;
    // With no more active voices than mix_count, all of them are mixed and their order does not
    // matter.
    if (n <= mix_count) {
        return;
    }
    std::array<int64_t, kVoiceCount> audibility{};
    for (int32_t i = 0; i < n; ++i) {
        audibility[static_cast<size_t>(i)] = voice_audibility(voices_active(i));
    }
    // Swap the quietest of the front with the loudest of the rest until the front wins.
    for (;;) {
        size_t quietest = 0;
        for (size_t i = 1; i < static_cast<size_t>(mix_count); ++i) {
            if (audibility[i] < audibility[quietest]) {
                quietest = i;
            }
        }
        size_t loudest = static_cast<size_t>(mix_count);
        for (size_t i = loudest + 1; i < static_cast<size_t>(n); ++i) {
            if (audibility[i] > audibility[loudest]) {
                loudest = i;
            }
        }
        // Each swap replaces one front value with a strictly larger one, so the loop ends; the
        // front ends up holding the loudest voices, though not sorted among themselves.
        if (audibility[quietest] >= audibility[loudest]) {
            return;
        }
        std::swap(audibility[quietest], audibility[loudest]);
        std::swap(g_voices.active[quietest], g_voices.active[loudest]);
    }
}

int32_t voices_active_count() { return g_voices.active_count; }

Voice& voices_active(int32_t i) {
    return g_voices.voices[static_cast<size_t>(g_voices.active[static_cast<size_t>(i)])];
}

}  // namespace zv
