/*
 * Streams numbered music tracks decoded on SDL's audio thread. music_scan probes each track number
 * once for its length and records whether any track exists. music_play opens a decoder on the main
 * thread and hands it, with a channel count and loop flag, to a MusicSource read by the stream
 * callback; stopping or changing tracks replaces that source under the stream's lock before the
 * decoder is closed. The playing flag and the played-frame count are atomics written by the
 * callback and read by the main thread, so music_is_playing and music_position_ms need no lock.
 */
#include "audio/music.h"

#include <SDL3/SDL.h>

#include <array>
#include <cstdio>

#include "audio/audio_device.h"
#include "audio/vorbis_decoder.h"
#include "platform/data_file.h"
#include "platform/harness.h"
#include "platform/legacy_path.h"

namespace zv {
namespace {

// Frames decoded per step of the callback; its stack buffer holds 1024 x 2 samples, 4 KiB.
constexpr int32_t kBlockFrames = 1024;
// music_play caps the stream at this many channels, and the callback's buffer is sized for it.
constexpr int32_t kMaxChannels = 2;

// What the audio thread decodes from; changed by the main thread only under the stream's lock.
struct MusicSource {
    VorbisDecoder* decoder = nullptr;
    int32_t channels = 0;
    bool loop = false;
};

struct MusicState {
    bool scanned = false;
    int32_t availability = kMusicNone;
    int32_t track_count = 0;
    // Index 0 stays unused, since track numbers start at 1.
    std::array<int32_t, kMusicMaxTracks + 1> length_ms{};  // by track number
    // Owned by the main thread; source.decoder is the same pointer as the audio thread sees it.
    VorbisDecoder* decoder = nullptr;
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t current_track = 0;
    bool loop = false;
    float gain = 1.0f;
    SDL_AudioStream* stream = nullptr;
    MusicSource source;
    SDL_AtomicInt playing{};
    SDL_AtomicInt frames_played{};
};

MusicState g_music;

void track_path(int32_t track, char* out, size_t size) { std::snprintf(out, size, kMusicTrackPattern, track); }

VorbisDecoder* open_track(int32_t track) {
    char path[32];
    track_path(track, path, sizeof path);
    char host[kPathMax + 1];
    if (!data_exists(path, host, sizeof host)) {
        return nullptr;
    }
    return vorbis_open_file(host, nullptr);
}

// One block for the stream: frames decoded, 0 at the end (after looping back once if asked).
int32_t decode_block(MusicSource& source, int16_t* buffer) {
    int32_t frames = vorbis_read_interleaved(source.decoder, buffer, source.channels, kBlockFrames);
    // At the end with looping on, the decoder seeks back to the start and the played count
    // restarts; if the seek fails the track ends.
    if (frames == 0 && source.loop && vorbis_seek_start(source.decoder)) {
        SDL_SetAtomicInt(&g_music.frames_played, 0);
        frames = vorbis_read_interleaved(source.decoder, buffer, source.channels, kBlockFrames);
    }
    if (frames == 0) {
        // Cleared from the audio thread, so music_is_playing turns false once the data runs out.
        SDL_SetAtomicInt(&g_music.playing, 0);
        return 0;
    }
    SDL_AddAtomicInt(&g_music.frames_played, frames);
    return frames;
}

// Runs on SDL's audio thread with the stream locked.
void SDLCALL feed_stream(void* user, SDL_AudioStream* stream, int additional, int /*total*/) {
    auto* source = static_cast<MusicSource*>(user);
    int16_t buffer[kBlockFrames * kMaxChannels];
    int supplied = 0;
    // A cleared source has no decoder, so the callback then supplies nothing.
    while (supplied < additional && source->decoder != nullptr) {
        const int32_t frames = decode_block(*source, buffer);
        if (frames == 0) {
            break;
        }
        // A full stereo block is 1024 x 2 x 2 = 4096 bytes; supplied may overshoot the request by
        // up to one block.
        const int bytes = frames * source->channels * static_cast<int>(sizeof(int16_t));
        if (!SDL_PutAudioStreamData(stream, buffer, bytes)) {
            break;
        }
        supplied += bytes;
    }
}

void set_source(const MusicSource& source) {
    // Under the lock the callback never sees a half-replaced source.
    if (g_music.stream != nullptr) {
        SDL_LockAudioStream(g_music.stream);
        g_music.source = source;
        SDL_UnlockAudioStream(g_music.stream);
    } else {
        g_music.source = source;
    }
}

// Takes the decoder away from the audio thread and closes it; the stream stays.
void stop_source() {
    // The source is cleared under the lock first, so by the time the decoder is closed the
    // callback cannot be inside it.
    set_source(MusicSource{});
    SDL_SetAtomicInt(&g_music.playing, 0);
    if (g_music.decoder != nullptr) {
        vorbis_close(g_music.decoder);
        g_music.decoder = nullptr;
    }
}

bool start_stream(const MusicSource& source) {
    SDL_AudioSpec stream_format{};
    stream_format.format = SDL_AUDIO_S16;
    stream_format.channels = source.channels;
    stream_format.freq = g_music.rate;
    if (g_music.stream == nullptr) {
        if (!audio_device_start()) {
            return false;
        }
        // The callback keeps a pointer to g_music.source, which set_source then updates in place.
        g_music.stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &stream_format, feed_stream, &g_music.source);
        if (g_music.stream == nullptr) {
            return false;
        }
        SDL_SetAudioStreamGain(g_music.stream, g_music.gain);
        set_source(source);
        return SDL_ResumeAudioStreamDevice(g_music.stream);
    }
    // A reused stream drops the previous track's leftover audio and takes the new rate and
    // channels; the source changes only if the format was accepted.
    SDL_LockAudioStream(g_music.stream);
    SDL_ClearAudioStream(g_music.stream);
    const bool ok = SDL_SetAudioStreamFormat(g_music.stream, &stream_format, nullptr);
    if (ok) {
        g_music.source = source;
    }
    SDL_UnlockAudioStream(g_music.stream);
    return ok;
}

}  // namespace

void music_scan() {
    if (g_music.scanned) {
        return;
    }
    g_music.scanned = true;
    g_music.track_count = 0;
    g_music.length_ms.fill(0);
    // Under the harness no track is probed and music stays off.
    if (harness_active()) {
        g_music.availability = kMusicOff;
        return;
    }
    for (int32_t n = 1; n <= kMusicMaxTracks; ++n) {
        VorbisDecoder* decoder = open_track(n);
        if (decoder == nullptr) {
            continue;
        }
        const VorbisInfo info = vorbis_info(decoder);
        if (info.rate > 0) {
            // The length is what the last page says, which a damaged or crafted file may make anything.
            const uint64_t frames = vorbis_length_frames(decoder);
            const auto rate = static_cast<uint64_t>(info.rate);
            // Dividing first keeps frames x 1000 from overflowing: 441000 frames at 44100 Hz is 10
            // s, stored as 10000 ms when under the cap.
            g_music.length_ms[static_cast<size_t>(n)] =
                frames / rate < kMusicLongestMs / 1000 ? static_cast<int32_t>(frames * 1000 / rate) : kMusicLongestMs;
        }
        vorbis_close(decoder);
        // The count becomes the highest number found, so a missing track below it keeps length 0
        // and fails only when played.
        g_music.track_count = n;
    }
    g_music.availability = g_music.track_count > 0 ? kMusicAvailable : kMusicNone;
}

int32_t music_availability() { return g_music.availability; }

int32_t music_track_count() { return g_music.track_count; }

int32_t music_track_length_ms(int32_t track) {
    return track >= 1 && track <= kMusicMaxTracks ? g_music.length_ms[static_cast<size_t>(track)] : 0;
}

bool music_play(int32_t track, bool loop) {
    // The old decoder is taken from the callback and closed before anything else can fail.
    stop_source();
    music_scan();
    if (g_music.availability != kMusicAvailable || track < 1 || track > g_music.track_count) {
        music_stop();
        return false;
    }
    g_music.decoder = open_track(track);
    if (g_music.decoder == nullptr) {
        music_stop();
        return false;
    }
    const VorbisInfo info = vorbis_info(g_music.decoder);
    g_music.rate = info.rate;
    // Anything over two channels is asked for as two.
    g_music.channels = info.channels < kMaxChannels ? info.channels : kMaxChannels;
    if (g_music.rate <= 0 || g_music.channels < 1) {
        music_stop();
        return false;
    }
    g_music.current_track = track;
    g_music.loop = loop;
    // Set before the stream resumes, since the callback may run as soon as it does.
    SDL_SetAtomicInt(&g_music.frames_played, 0);
    SDL_SetAtomicInt(&g_music.playing, 1);
    // On failure music_stop also destroys the stream, so the next play opens a fresh one.
    if (!start_stream(MusicSource{g_music.decoder, g_music.channels, loop})) {
        music_stop();
        return false;
    }
    return true;
}

void music_stop() {
    stop_source();
    if (g_music.stream != nullptr) {
        SDL_DestroyAudioStream(g_music.stream);
        g_music.stream = nullptr;
    }
    // current_track keeps the last track played.
    g_music.rate = 0;
    g_music.channels = 0;
}

void music_close() {
    music_stop();
    g_music.scanned = false;
    g_music.availability = kMusicNone;
    g_music.track_count = 0;
    g_music.length_ms.fill(0);
}

void music_set_gain(float gain) {
    // Clamped to 0 to 1 before it reaches the stream.
    g_music.gain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
    if (g_music.stream != nullptr) {
        SDL_SetAudioStreamGain(g_music.stream, g_music.gain);
    }
}

float music_gain() { return g_music.gain; }

bool music_is_playing() { return SDL_GetAtomicInt(&g_music.playing) != 0; }

int32_t music_position_ms() {
    if (g_music.decoder == nullptr || g_music.rate <= 0) {
        return 0;
    }
    // Frames played since the start or the last loop: 22050 frames at 22050 Hz read as 1000 ms.
    return static_cast<int32_t>(static_cast<int64_t>(SDL_GetAtomicInt(&g_music.frames_played)) * 1000 / g_music.rate);
}

int32_t music_current_track() { return g_music.current_track; }

int32_t music_channels() { return g_music.channels; }

}  // namespace zv
