#pragma once

#include <array>
#include <cstdint>

#include "audio/music.h"

namespace zv {

// The game asks for its music as tracks of an audio CD; this answers in CD terms from the music
// player: 75 frames per second, a 150-frame lead-in before track 1.
inline constexpr int32_t kCdFramesPerSecond = 75;
inline constexpr int32_t kCdFramesPerMinute = 4500;
inline constexpr int32_t kCdLeadIn = 150;

struct CdState {
    bool music_available = false;
    bool disc_changed = false;
    int32_t track_count = 0;
    std::array<int32_t, kMusicMaxTracks + 1> track_start{};   // frames, by track number
    std::array<int32_t, kMusicMaxTracks + 1> track_frames{};
    int32_t total_frames = 0;
    int32_t current_track = 0;
    int32_t position = 0;  // frames into the current track
    int32_t track_minutes = 0;
    int32_t track_seconds = 0;
    int32_t track_frame = 0;
    int32_t disc_minutes = 0;
    int32_t disc_seconds = 0;
    int32_t disc_frame = 0;
    bool playing = false;
};

const CdState& cd_state();

// true when music is available or switched off.
bool cd_open();
// Closes the player; true when music was available or switched off.
bool cd_close();
// Number of tracks, start and length of each, total; false without music files.
bool cd_read_table_of_contents();
// Refreshes availability, disc change, current track, positions and the playing flag; answers
// whether music is available.
bool cd_status();
// Plays track n once; false when n is not a track or it cannot play.
bool cd_play_track(int32_t track);
bool cd_stop();
bool cd_is_playing();
// v below 256: 0 mutes, anything else plays at full gain.
bool cd_set_volume(int32_t volume);

// Frames of a track of `ms` milliseconds.
inline constexpr int32_t cd_frames_of_ms(int32_t ms) {
    return static_cast<int32_t>(static_cast<int64_t>(ms) * kCdFramesPerSecond / 1000);
}

}  // namespace zv
