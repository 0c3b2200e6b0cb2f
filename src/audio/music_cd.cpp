/*
 * Presents the music player as an audio CD. Each call first runs music_scan, then maps the
 * player's availability, track lengths, position and playing flag into the one CdState record that
 * cd_state() exposes. fill_table lays the tracks end to end after the lead-in. cd_status rebuilds
 * that table on every call, to compare total minutes with the previous status and to turn the
 * player's millisecond position into track and disc minute, second and frame fields. cd_close
 * resets the whole layer along with the player.
 */
#include "audio/music_cd.h"

#include <cstddef>

namespace zv {
namespace {

struct CdLayer {
    CdState state;
    // Every computed total is at least the lead-in, so minutes are never negative. The first
    // status after start or cd_close therefore always reports a changed disc.
    int32_t remembered_minutes = -1;  // total length in minutes at the previous status
};

CdLayer g_cd;

// Track starts and lengths from the player's track lengths.
void fill_table(CdState& s) {
    // Example: tracks of 1000 ms and 2000 ms get 75 and 150 frames, start at 150 and 225, and the
    // total is 375. A missing number has length 0, so the next track starts on the same frame.
    s.track_count = music_track_count();
    s.track_start.fill(0);
    s.track_frames.fill(0);
    int32_t at = kCdLeadIn;
    for (int32_t n = 1; n <= s.track_count; ++n) {
        s.track_start[static_cast<std::size_t>(n)] = at;
        s.track_frames[static_cast<std::size_t>(n)] = cd_frames_of_ms(music_track_length_ms(n));
        at += s.track_frames[static_cast<std::size_t>(n)];
    }
    s.total_frames = at;
}

}  // namespace

const CdState& cd_state() { return g_cd.state; }

bool cd_open() {
    music_scan();
    return music_availability() != kMusicNone;
}

bool cd_close() {
    const bool was = music_availability() != kMusicNone;
    music_close();
    g_cd = CdLayer{};
    return was;
}

bool cd_read_table_of_contents() {
    music_scan();
    if (music_availability() != kMusicAvailable) {
        return false;
    }
    fill_table(g_cd.state);
    return true;
}

bool cd_status() {
    music_scan();
    CdState& s = g_cd.state;
    s.music_available = music_availability() != kMusicNone;
    if (music_availability() != kMusicAvailable) {
        return s.music_available;
    }
    // A local table, so a status call refreshes nothing of the stored table of contents and only
    // needs the total and the current track's start.
    CdState table;
    fill_table(table);
    const int32_t minutes = table.total_frames / kCdFramesPerMinute;
    s.disc_changed = minutes != g_cd.remembered_minutes;
    g_cd.remembered_minutes = minutes;

    s.current_track = music_current_track();
    // Example: 83000 ms gives 6225 frames, which is 1 minute, 23 seconds (83 % 60) and frame 0.
    s.position = cd_frames_of_ms(music_position_ms());
    s.track_minutes = s.position / kCdFramesPerMinute;
    s.track_seconds = (s.position / kCdFramesPerSecond) % 60;
    s.track_frame = s.position % kCdFramesPerSecond;
    // Anything outside 1-99, such as 0 when nothing plays, is counted from the lead-in instead of
    // indexing the table.
    const int32_t track = s.current_track >= 1 && s.current_track <= kMusicMaxTracks ? s.current_track : 0;
    const int32_t disc = (track > 0 ? table.track_start[static_cast<std::size_t>(track)] : kCdLeadIn) + s.position;
    s.disc_minutes = disc / kCdFramesPerMinute;
    s.disc_seconds = (disc / kCdFramesPerSecond) % 60;
    s.disc_frame = disc % kCdFramesPerSecond;
    s.playing = music_is_playing();
    return true;
}

bool cd_play_track(int32_t track) {
    music_scan();
    if (track < 1 || track > music_track_count()) {
        return false;
    }
    return music_play(track, false);
}

bool cd_stop() {
    music_scan();
    if (music_availability() != kMusicAvailable) {
        return false;
    }
    music_stop();
    return true;
}

bool cd_is_playing() {
    music_scan();
    return music_availability() == kMusicAvailable && music_is_playing();
}

bool cd_set_volume(int32_t volume) {
    if (volume < 0 || volume >= 256) {
        return false;
    }
    music_scan();
    if (music_availability() == kMusicNone) {
        return false;
    }
    // Example: volume 1 and volume 255 both give full gain.
    music_set_gain(volume != 0 ? 1.0f : 0.0f);
    return true;
}

}  // namespace zv
