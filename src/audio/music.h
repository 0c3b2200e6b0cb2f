#pragma once

#include <cstdint>

namespace zv {

// The music player: track n is the Ogg Vorbis file "Music/track%02d.ogg", decoded on SDL's audio
// thread into its own stream.
inline constexpr int32_t kMusicMaxTracks = 99;
inline constexpr const char* kMusicTrackPattern = "Music/track%02d.ogg";
// No track counts as longer than a day, so 99 of them still add up in CD frames.
inline constexpr int32_t kMusicLongestMs = 24 * 3600 * 1000;

enum MusicAvailability : int32_t {
    kMusicNone = 0,
    kMusicOff = 1,        // harness mode: nothing is read or played
    kMusicAvailable = 2,
};

// Looks at the track files once per open period; run lazily by the calls below.
void music_scan();
int32_t music_availability();
// The highest track number found; missing numbers below it are tracks of length 0.
int32_t music_track_count();
int32_t music_track_length_ms(int32_t track);

// Stops what plays, then plays track n from its start. false (and stopped) when music is not
// available, n is not a track, or the file does not decode.
bool music_play(int32_t track, bool loop);
// Stops, closes the decoder and the stream.
void music_stop();
// Stop, and forget the scan.
void music_close();

// Clamped to 0-1.
void music_set_gain(float gain);
float music_gain();

bool music_is_playing();
// Milliseconds delivered since the start (or the last loop); 0 without a decoder.
int32_t music_position_ms();
int32_t music_current_track();
// Channels of the open file (1 or 2), 0 without one.
int32_t music_channels();

}  // namespace zv
