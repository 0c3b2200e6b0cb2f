#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The music composer: eight songs, each a few generated phrases played by a small band
// (drums, bass, pads, lead) in sections of four bars.
namespace zv::datagen {

inline constexpr int kMusicTrackCount = 8;
inline constexpr int kMusicRate = 22050;
inline constexpr int kMusicChannels = 1;  // mono: the set encodes in half the time of stereo

enum class Groove { Rock, FourFloor, Shuffle, Island, Samba, HalfTime, March, Easy };
enum class LeadSound { Pulse, Saw, Flute, Bell, Pluck, Brass, Detuned };

struct Song {
    const char* title;
    const char* mood;
    int bpm;
    int tonic;                 // MIDI note of the key's tonic in the third octave
    std::array<int, 7> mode;   // semitones of the scale above the tonic
    Groove groove;
    LeadSound lead;
    const char* form;          // one letter per four bars: I intro, A, B, R break, O outro
    std::array<int, 4> verse;  // chord of each bar as a scale degree (0 = tonic)
    std::array<int, 4> chorus;
    uint32_t seed;
};

// Track n + 1 of the data set is songs()[n].
const std::array<Song, kMusicTrackCount>& songs();

// Frames of a rendered song: its bars and a short ring-out.
long song_frames(const Song& song);

// The song's samples (mono), within -1..1.
std::vector<float> render_song(const Song& song);

}  // namespace zv::datagen
