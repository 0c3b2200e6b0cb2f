/*
 * Opens and runs the sound output. sound_open corrects the config, opens the output device (a
 * counted output under the harness), and build prepares the mixer and a chunk buffer of its size
 * and resets the voices. When the device cannot be opened, the state is marked open but disabled,
 * so later calls return quietly without sound. Each sound_update while enabled mixes one chunk at
 * the master volume into that buffer and hands it to the output when it has room. sound_close
 * stops the voices, releases output, samples and mixer, and restores the default state.
 */
#include "audio/sound.h"

#include <vector>

#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio/voices.h"
#include "platform/harness.h"

namespace zv {
namespace {

struct SoundState {
    bool open = false;
    bool enabled = false;
    SoundConfig config;
    int32_t master_volume = kFullVolume;
    std::vector<uint8_t> chunk;
};

SoundState g_sound;

// A negative voice count or a mix count outside kMixCountMin-kMixCountMax falls back to the
// SoundConfig default instead of failing.
SoundConfig checked(const SoundConfig& in) {
    const SoundConfig defaults;
    SoundConfig c = in;
    if (c.voices < 0) {
        c.voices = defaults.voices;
    }
    if (c.mix_count < kMixCountMin || c.mix_count > kMixCountMax) {
        c.mix_count = defaults.mix_count;
    }
    return c;
}

bool build(const SoundConfig& config) {
    g_sound.config = config;
    g_sound.master_volume = kFullVolume;
    // On failure the output is closed, the banks are freed and open stays false, so a later
    // sound_open tries again.
    if (!mixer_build(config.mix_count, output_format())) {
        output_close();
        sample_free_all_banks();
        return false;
    }
    g_sound.chunk.assign(mixer_chunk_bytes(), 0);
    voices_reset();
    g_sound.open = true;
    g_sound.enabled = true;
    return true;
}

}  // namespace

bool sound_open(const SoundConfig& config) {
    // A second open keeps the first configuration, even when the new config differs.
    if (g_sound.open) {
        return true;
    }
    sample_free_all_banks();
    const SoundConfig c = checked(config);
    if (harness_active()) {
        output_open_counted(kOutputFormats[0], c.voices + 2);
    } else if (!output_open(c.voices + 2)) {
        // Answers true even though the device is missing, so callers carry on with sound disabled.
        g_sound.open = true;
        g_sound.enabled = false;
        return true;
    }
    return build(c);
}

bool sound_open_counted(const SoundConfig& config, const OutputFormat& format) {
    if (g_sound.open) {
        return true;
    }
    sample_free_all_banks();
    const SoundConfig c = checked(config);
    output_open_counted(format, c.voices + 2);
    return build(c);
}

void sound_close() {
    sound_stop_all_voices();
    output_close();
    sample_free_all_banks();
    mixer_release();
    voices_reset();
    g_sound = SoundState{};
}

bool sound_is_open() { return g_sound.open; }

bool sound_enabled() { return g_sound.open && g_sound.enabled; }

void sound_update() {
    if (!sound_enabled() || !output_has_room()) {
        return;
    }
    const size_t bytes = mixer_mix_chunk(g_sound.master_volume, g_sound.chunk.data());
    output_put(g_sound.chunk.data(), bytes);
}

bool sound_set_master_volume(int32_t volume) {
    // Also refused while disabled, so the volume stays at full until sound is enabled.
    if (!sound_enabled() || volume < 0 || volume > kFullVolume) {
        return false;
    }
    g_sound.master_volume = volume;
    return true;
}

int32_t sound_master_volume() { return g_sound.master_volume; }

void sound_clear_output() {
    if (sound_enabled()) {
        output_clear();
    }
}

}  // namespace zv
