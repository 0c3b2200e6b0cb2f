/*
 * Keeps one sound-effect output open at a time: either a real SDL stream on the default playback
 * device, or a counted queue with no device whose drain is computed from the harness clock.
 * output_open tries the formats of kOutputFormats in order until one opens and resumes;
 * output_open_counted takes a given format and, under the harness with the disk driver requested,
 * adds a recording stream fed with the same bytes. Both pass through set_format, which fixes the
 * queue limit and restarts the count, and each open begins with output_close, which resets the
 * whole state.
 */
#include "audio/audio_output.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>

#include "audio/audio_device.h"
#include "platform/harness.h"

namespace zv {
namespace {

struct OutputState {
    SDL_AudioStream* stream = nullptr;
    // Under the harness with SDL's "disk" driver: the counted samples also go to that device,
    // which writes them to its file (SDL_DISKAUDIOFILE), so a scripted run can be listened to.
    SDL_AudioStream* recording = nullptr;
    OutputFormat format = kOutputFormats[0];
    int32_t limit_bytes = 0;
    // Counted output.
    int64_t frames_written = 0;
    // Harness time the counted drain is measured from; frames_written counts the frames put since
    // then.
    int64_t start_ms = 0;
};

OutputState g_output;

SDL_AudioSpec spec_of(const OutputFormat& f) {
    SDL_AudioSpec stream_format{};
    stream_format.format = f.bits == 16 ? SDL_AUDIO_S16 : SDL_AUDIO_U8;
    stream_format.channels = f.channels;
    stream_format.freq = f.rate;
    return stream_format;
}

void set_format(const OutputFormat& f, int32_t queue_chunks) {
    g_output.format = f;
    const int64_t chunk = output_chunk_frames(f);
    const int64_t bytes_per_frame = output_bytes_per_frame(f);
    // A negative chunk count becomes 0, which leaves no room at all. For {1, 22050, 16} a chunk is
    // 220 frames of 2 bytes, so 10 chunks give 4400 bytes, below the cap of (22050 - 220) x 2 =
    // 43660.
    int64_t limit = (queue_chunks < 0 ? 0 : queue_chunks) * chunk * bytes_per_frame;
    const int64_t most = (f.rate - chunk) * bytes_per_frame;
    g_output.limit_bytes = static_cast<int32_t>(limit < most ? limit : most);
    g_output.frames_written = 0;
    g_output.start_ms = harness_time();
}

bool disk_recording_requested() {
    // The environment variable is read rather than the hint, so only a driver chosen from outside
    // the program turns recording on.
    const char* driver = std::getenv("SDL_AUDIO_DRIVER");
    return harness_active() && driver != nullptr && std::strcmp(driver, "disk") == 0;
}

// The harness runs faster than the device plays: its end waits until the device has written
// everything it was given.
void finish_recording() {
    // Cleared before the wait, so a second call, from output_close and then from atexit, finds
    // nothing to do.
    SDL_AudioStream* stream = g_output.recording;
    g_output.recording = nullptr;
    if (stream == nullptr) {
        return;
    }
    SDL_FlushAudioStream(stream);
    // Polls every 20 ms until the device has taken every queued byte.
    while (SDL_GetAudioStreamQueued(stream) > 0) {
        SDL_Delay(20);
    }
    SDL_DestroyAudioStream(stream);
}

void open_recording(const OutputFormat& f) {
    // atexit keeps every registration, so it is registered once per process; the handler reads
    // whichever recording stream is current at exit.
    static bool exit_wait_registered = false;
    if (!disk_recording_requested() || !audio_device_start()) {
        return;
    }
    const SDL_AudioSpec stream_format = spec_of(f);
    g_output.recording = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &stream_format, nullptr, nullptr);
    if (g_output.recording != nullptr && SDL_ResumeAudioStreamDevice(g_output.recording) && !exit_wait_registered) {
        exit_wait_registered = true;
        std::atexit(finish_recording);
    }
}

}  // namespace

bool output_open(int32_t queue_chunks) {
    // Closing first lets a reopen switch formats without leaking the previous stream.
    output_close();
    if (!audio_device_start()) {
        return false;
    }
    for (const OutputFormat& f : kOutputFormats) {
        const SDL_AudioSpec stream_format = spec_of(f);
        SDL_AudioStream* stream =
            SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &stream_format, nullptr, nullptr);
        if (stream == nullptr) {
            continue;
        }
        // A stream that opens but whose device cannot resume is dropped, and the next format is
        // tried.
        if (!SDL_ResumeAudioStreamDevice(stream)) {
            SDL_DestroyAudioStream(stream);
            continue;
        }
        g_output.stream = stream;
        set_format(f, queue_chunks);
        return true;
    }
    return false;
}

void output_open_counted(const OutputFormat& format, int32_t queue_chunks) {
    output_close();
    set_format(format, queue_chunks);
    open_recording(format);
}

void output_close() {
    finish_recording();
    if (g_output.stream != nullptr) {
        // Queued audio is discarded rather than played out before the stream goes.
        SDL_ClearAudioStream(g_output.stream);
        SDL_DestroyAudioStream(g_output.stream);
    }
    g_output = OutputState{};
}

bool output_has_device() { return g_output.stream != nullptr; }

const OutputFormat& output_format() { return g_output.format; }

int32_t output_queue_limit_bytes() { return g_output.limit_bytes; }

int32_t output_queued_frames() {
    const int32_t bytes_per_frame = output_bytes_per_frame(g_output.format);
    if (g_output.stream != nullptr) {
        // With a device, SDL's own byte count is converted to whole frames.
        const int queued = SDL_GetAudioStreamQueued(g_output.stream);
        return queued > 0 ? queued / bytes_per_frame : 0;
    }
    // Counted: at 22050 Hz, 100 ms since start_ms drain 2205 frames, so 4400 written leaves 2195
    // queued.
    const int64_t drained = g_output.format.rate * (harness_time() - g_output.start_ms) / 1000;
    const int64_t queued = g_output.frames_written - drained;
    return queued > 0 ? static_cast<int32_t>(queued) : 0;
}

bool output_has_room() {
    // Widened to 64 bits before multiplying by the frame size.
    return static_cast<int64_t>(output_queued_frames()) * output_bytes_per_frame(g_output.format) <
           g_output.limit_bytes;
}

bool output_put(const uint8_t* data, size_t bytes) {
    if (g_output.stream != nullptr) {
        // With a device the recording stream is never fed; it exists only for counted output.
        return SDL_PutAudioStreamData(g_output.stream, data, static_cast<int>(bytes));
    }
    if (g_output.recording != nullptr) {
        SDL_PutAudioStreamData(g_output.recording, data, static_cast<int>(bytes));
    }
    // A queue that ran dry starts again from now, as a device's would, instead of owing the
    // frames it could not play.
    const int64_t now = harness_time();
    // Example: start 0, now 500 ms at 22050 Hz gives 11025 frames drained; with only 4000 written
    // the queue was empty, so counting restarts at now.
    if (g_output.format.rate * (now - g_output.start_ms) / 1000 > g_output.frames_written) {
        g_output.frames_written = 0;
        g_output.start_ms = now;
    }
    // A trailing partial frame is not counted.
    g_output.frames_written += static_cast<int64_t>(bytes) / output_bytes_per_frame(g_output.format);
    return true;
}

void output_clear() {
    if (g_output.stream != nullptr) {
        SDL_ClearAudioStream(g_output.stream);
        return;
    }
    // Counted output has nothing to discard, so the count and its clock restart from now.
    g_output.frames_written = 0;
    g_output.start_ms = harness_time();
}

}  // namespace zv
