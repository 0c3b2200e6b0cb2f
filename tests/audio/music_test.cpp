/*
 * Tests the CD interface that is backed by Ogg files named Music/trackNN.ogg under the working
 * directory. The table of contents is counted in CD frames: 75 per second, with a 150-frame
 * lead-in. The tests also cover volume, real-time playback on SDL's dummy driver, looping, and
 * harness runs, which report music but play none. Test tracks are copies of installed sound-theme
 * files, and tests skip when those are missing. with_length fakes a track's length by rewriting
 * its last page.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/audio_device.h"
#include "audio/music.h"
#include "audio/music_cd.h"
#include "platform/harness.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSounds = "/usr/share/sounds/freedesktop/stereo";

// Ogg's page CRC-32: polynomial 0x04C11DB7, MSB first, starting at 0, with no final inversion.
uint32_t ogg_crc(const std::string& page) {
    uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= static_cast<uint32_t>(c) << 24;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// The same Ogg file with the granule position of its last page (its length in samples)
// rewritten, and that page's checksum made right again.
std::string with_length(std::string ogg, uint64_t samples) {
    // The last "OggS" starts the last page. Its granule position is 8 little-endian bytes at
    // offset 6, and its CRC sits at offset 22.
    const size_t page = ogg.rfind("OggS");
    for (int i = 0; i < 8; ++i) {
        ogg[page + 6 + static_cast<size_t>(i)] = static_cast<char>((samples >> (8 * i)) & 0xFF);
    }
    for (size_t i = 0; i < 4; ++i) {
        // The CRC is computed with its own field set to zero, then written back little-endian.
        ogg[page + 22 + i] = '\0';
    }
    const uint32_t crc = ogg_crc(ogg.substr(page));
    for (size_t i = 0; i < 4; ++i) {
        ogg[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    return ogg;
}

// A data directory of music files, made the working directory.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSounds / "bell.oga")) {
            GTEST_SKIP() << "sound-theme-freedesktop not installed";
        }
    }
    // Resets the gain so a volume test does not carry over, and drops the ScopedCwd to leave the
    // data directory.
    void TearDown() override {
        cd_close();
        music_set_gain(1.0f);
        cwd_.reset();
    }
    void track(int n, const std::string& source) {
        char name[32];
        // Two-digit track numbers, lower-case names; other tests also use upper case.
        std::snprintf(name, sizeof name, "Music/track%02d.ogg", n);
        dir_.write(name, test::read_file_bytes(kSounds / source));
    }
    void enter() { cwd_ = std::make_unique<test::ScopedCwd>(dir_.path()); }

    test::TempDir dir_;
    std::unique_ptr<test::ScopedCwd> cwd_;
};

TEST_F(MusicTest, MissingTracksBelowTheLastCountAsEmpty) {
    // Only track 3 exists; tracks 1 and 2 below it still count.
    track(3, "audio-channel-front-center.oga");  // 68 545 samples at 48 kHz: 1428 ms
    enter();
    ASSERT_TRUE(cd_open());
    ASSERT_TRUE(cd_read_table_of_contents());
    const CdState& cd = cd_state();
    EXPECT_EQ(cd.track_count, 3);
    EXPECT_EQ(cd.track_frames[1], 0);
    EXPECT_EQ(cd.track_frames[2], 0);
    EXPECT_EQ(music_track_length_ms(3), 1428);
    // 1428 ms × 75 / 1000 = 107.1, truncated to 107 frames.
    EXPECT_EQ(cd.track_frames[3], 107);
    EXPECT_EQ(cd.track_start[1], 150);
    // Empty tracks take no frames, so track 3 also starts right after the 150-frame lead-in; 150 +
    // 107 = 257 in all.
    EXPECT_EQ(cd.track_start[3], 150);
    EXPECT_EQ(cd.total_frames, 257);
    EXPECT_FALSE(cd_play_track(4));
    EXPECT_FALSE(cd_play_track(0));
    EXPECT_FALSE(cd_play_track(1)) << "an empty track has no file to play";
    EXPECT_FALSE(cd_is_playing());
}

TEST_F(MusicTest, AMinuteIs4500Frames) {
    // 60 × 44100 samples is 60 000 ms, which is 60 × 75 = 4500 frames.
    dir_.write("Music/TRACK01.OGG", with_length(test::read_file_bytes(kSounds / "bell.oga"), 60 * 44100));
    track(2, "bell.oga");
    enter();
    ASSERT_TRUE(cd_read_table_of_contents());
    EXPECT_EQ(music_track_length_ms(1), 60000);
    EXPECT_EQ(cd_state().track_frames[1], 4500);
    // 150 + 4500.
    EXPECT_EQ(cd_state().track_start[2], 4650);
    ASSERT_TRUE(cd_status());
    EXPECT_TRUE(cd_state().disc_changed) << "the first look at a disc";
    ASSERT_TRUE(cd_status());
    EXPECT_FALSE(cd_state().disc_changed);
}

// A last page may claim any length: no track counts as longer than a day, so even 99 such
// tracks add up on the disc.
TEST_F(MusicTest, ALengthPastADayCountsAsADay) {
    const std::string bell = test::read_file_bytes(kSounds / "bell.oga");
    for (int n = 1; n <= kMusicMaxTracks; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Music/track%02d.ogg", n);
        // 2^62 and 2^48 − 1 samples both exceed a day at any rate and are capped to
        // kMusicLongestMs.
        dir_.write(name, with_length(bell, n == 1 ? uint64_t{1} << 62 : uint64_t{0xFFFFFFFFFFFFull}));
    }
    enter();
    ASSERT_TRUE(cd_read_table_of_contents());
    EXPECT_EQ(music_track_length_ms(1), kMusicLongestMs);
    EXPECT_EQ(music_track_length_ms(99), kMusicLongestMs);
    EXPECT_EQ(cd_state().track_count, 99);
    EXPECT_EQ(cd_state().total_frames, 150 + 99 * cd_frames_of_ms(kMusicLongestMs));
}

TEST_F(MusicTest, VolumeIsAllOrNothingBelow256) {
    track(1, "bell.oga");
    enter();
    struct Case {
        int32_t volume;
        bool accepted;
        float gain;
    };
    // Cases run in order, and a refused value leaves the gain unchanged. So 300 and 256 keep the 0
    // from before, while −1 keeps the 1.0 set by 255. Any accepted value from 1 to 255 gives full
    // gain.
    const Case cases[] = {{0, true, 0.0f}, {128, true, 1.0f}, {0, true, 0.0f}, {300, false, 0.0f},
                          {256, false, 0.0f}, {255, true, 1.0f}, {-1, false, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(cd_set_volume(c.volume), c.accepted) << c.volume;
        EXPECT_EQ(music_gain(), c.gain) << c.volume;
    }
}

TEST_F(MusicTest, WithoutMusicFilesNothingAnswers) {
    // A file that is not Ogg leaves no playable track, so every call, including close, reports
    // failure.
    dir_.write("Music/track01.ogg", "not an ogg file");
    enter();
    EXPECT_FALSE(cd_open());
    EXPECT_FALSE(cd_read_table_of_contents());
    EXPECT_FALSE(cd_status());
    EXPECT_FALSE(cd_state().music_available);
    EXPECT_FALSE(cd_set_volume(255));
    EXPECT_FALSE(cd_play_track(1));
    EXPECT_FALSE(cd_stop());
    EXPECT_FALSE(cd_close());
}

// Streaming through SDL's audio thread on the dummy driver, in real time.
TEST_F(MusicTest, AMonoTrackStreamsAndItsPositionAdvances) {
    track(1, "audio-channel-front-center.oga");
    track(2, "bell.oga");
    enter();
    ASSERT_TRUE(cd_play_track(1));
    // Channel count comes from the file: the centre-channel sample is mono.
    EXPECT_EQ(music_channels(), 1);
    ASSERT_TRUE(test::eventually([] { return music_position_ms() > 100; }, 5s));
    ASSERT_TRUE(cd_status());
    EXPECT_EQ(cd_state().current_track, 1);
    EXPECT_TRUE(cd_state().playing);
    EXPECT_GT(cd_state().position, 0);
    // Position is in frames from the track start; track 1 starts at 150, so this is the sub-second
    // frame of the absolute disc position.
    EXPECT_EQ(cd_state().disc_frame, (150 + cd_state().position) % 75);

    // Another track keeps the stream and takes the new format; it ends by itself.
    ASSERT_TRUE(cd_play_track(2));
    // Switching tracks reopens the stream in stereo without stopping it.
    EXPECT_EQ(music_channels(), 2);
    EXPECT_TRUE(test::eventually([] { return !cd_is_playing(); }, 5s)) << "a 0.14 s track ends";
    // 6151 samples at 44 100 Hz is 139.5 ms; a finished track stays at 139.
    EXPECT_EQ(music_position_ms(), 139);

    ASSERT_TRUE(cd_stop());
    EXPECT_EQ(music_position_ms(), 0);
}

TEST_F(MusicTest, ALoopingTrackStartsOverAtItsEnd) {
    track(1, "bell.oga");  // 6151 samples at 44.1 kHz
    enter();
    music_scan();
    ASSERT_TRUE(music_play(1, true));
    int32_t highest = 0;
    bool wrapped = false;
    ASSERT_TRUE(test::eventually(
        [&] {
            const int32_t at = music_position_ms();
            // A wrap is seen when the position drops below the highest value read so far.
            wrapped = wrapped || at < highest;
            highest = std::max(highest, at);
            return wrapped;
        },
        5s));
    EXPECT_TRUE(music_is_playing());
    // The position never passes the 139 ms track length before restarting.
    EXPECT_LE(highest, 139);
    music_stop();
    EXPECT_FALSE(music_is_playing());
}

TEST_F(MusicTest, HarnessRunsReportMusicButPlayNothing) {
    track(1, "bell.oga");
    dir_.write("scenario.scn", "1000 end\n");
    // Both variables make the process a harness run. The reset before enter() lets the harness
    // pick them up, and the reset at the end drops them again.
    setenv("ZV_HARNESS_SCRIPT", (dir_.path() / "scenario.scn").c_str(), 1);
    setenv("ZV_HARNESS_OUTPUT", dir_.path().c_str(), 1);
    harness_reset_for_tests();
    enter();
    EXPECT_TRUE(cd_open());
    // Open, status, volume and close report success, while table of contents, play and stop
    // refuse.
    EXPECT_EQ(music_availability(), kMusicOff);
    EXPECT_TRUE(cd_status());
    EXPECT_TRUE(cd_set_volume(255));
    EXPECT_FALSE(cd_read_table_of_contents());
    EXPECT_FALSE(cd_play_track(1));
    EXPECT_FALSE(music_play(1, false));
    EXPECT_FALSE(cd_is_playing());
    EXPECT_FALSE(cd_stop());
    EXPECT_TRUE(cd_close());
    harness_reset_for_tests();
    unsetenv("ZV_HARNESS_SCRIPT");
    unsetenv("ZV_HARNESS_OUTPUT");
}

}  // namespace
}  // namespace zv
