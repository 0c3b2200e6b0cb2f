#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "audio/audio_output.h"
#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/voices.h"
#include "audio_fixtures.h"
#include "platform/harness.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Each test starts the audio subsystem afresh on the driver it chooses.
class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { audio_device_reset_for_tests(); }
    void TearDown() override {
        sound_close();
        audio_device_reset_for_tests();
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
    }
    test::TempDir dir_;
};

// Like ALSA on a machine without a sound card: the driver starts, its device does not open.
TEST_F(SoundDeviceTest, ADriverWhoseDeviceDoesNotOpenFallsBackToDummy) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, (dir_.path() / "no/such/dir/out.raw").c_str(),
                            SDL_HINT_OVERRIDE);
    ASSERT_TRUE(sound_open(SoundConfig{}));
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_TRUE(sound_enabled());
    EXPECT_TRUE(output_has_device());
    EXPECT_EQ(output_format().rate, 22050);
    dir_.write("s/0.rw8", test::raw8({1, 2, 3}));
    ASSERT_TRUE(sample_load_slot((dir_.path() / "s").c_str(), 0, 0));
    EXPECT_NE(test::play(0, 0), 0);
}

// The real output, written by SDL's "disk" driver: a cosine sample played at full volume shows
// up in it at the mixer's level, however SDL converts it for the device.
TEST_F(SoundDeviceTest, TheDeviceOutputCarriesThePlayedSample) {
    const std::string capture = (dir_.path() / "capture.raw").string();
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, capture.c_str(), SDL_HINT_OVERRIDE);

    constexpr int kPeriod = 100;  // source samples per cycle: 220.5 Hz
    constexpr int kLength = 4410;
    std::vector<int8_t> cosine(kLength);
    for (int i = 0; i < kLength; ++i) {
        cosine[static_cast<size_t>(i)] = static_cast<int8_t>(std::lround(100.0 * std::cos(2.0 * M_PI * i / kPeriod)));
    }
    dir_.write("s/0.rw8", test::raw8(cosine));

    ASSERT_TRUE(sound_open(SoundConfig{}));
    ASSERT_TRUE(output_has_device());
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    SDL_AudioSpec device{};
    int device_frames = 0;
    ASSERT_TRUE(SDL_GetAudioDeviceFormat(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &device, &device_frames));
    ASSERT_TRUE(device.format == SDL_AUDIO_S16 || device.format == SDL_AUDIO_F32) << device.format;
    ASSERT_TRUE(sample_load_slot((dir_.path() / "s").c_str(), 0, 0));
    const int32_t h = test::play(0, 0);
    ASSERT_NE(h, 0);

    // Fill the queue at once, as a race frame's updates do, then keep it filled until the sample
    // and some silence after it have left the queue.
    for (int i = 0; i < 12; ++i) {
        sound_update();
    }
    int silent_chunks = 0;
    for (int i = 0; i < 2000 && silent_chunks < 30; ++i) {
        const bool had_room = output_queued_frames() < 12 * 220;
        sound_update();
        if (had_room && voice_of(h)->rate == 0) {
            ++silent_chunks;
        }
        SDL_Delay(2);
    }
    SDL_Delay(100);
    sound_close();
    audio_device_reset_for_tests();  // closes the capture file

    // Channel 0 of the capture. A device that ran dry for a moment (a busy machine) pads with
    // silence; long runs of exact zeros are such padding and are left out.
    const std::string bytes = test::read_file_bytes(capture);
    const size_t sample_bytes = SDL_AUDIO_BYTESIZE(device.format);
    const size_t frame_bytes = sample_bytes * static_cast<size_t>(device.channels);
    std::vector<double> got;
    size_t zeros = 0;
    for (size_t k = 0; k < bytes.size() / frame_bytes; ++k) {
        double v;
        if (device.format == SDL_AUDIO_S16) {
            int16_t s16;
            std::memcpy(&s16, bytes.data() + k * frame_bytes, sizeof s16);
            v = s16;
        } else {
            float f32;
            std::memcpy(&f32, bytes.data() + k * frame_bytes, sizeof f32);
            v = f32 * 32768.0;
        }
        if (v == 0.0) {
            ++zeros;
            continue;
        }
        if (zeros < 16 && !got.empty()) {
            got.insert(got.end(), zeros, 0.0);
        }
        zeros = 0;
        got.push_back(v);
    }
    // Full volume, mix count 6: each source value v comes out as about v x 127 x 21845 / 65536.
    const double amplitude = 100.0 * 127.0 * 21845.0 / 65536.0;
    const double ratio = static_cast<double>(device.freq) / 22050.0;
    const size_t played = static_cast<size_t>(kLength * ratio);
    ASSERT_GE(got.size(), played) << "the sample is not in the capture";
    ASSERT_LT(got.size(), played + 100) << "nothing but the sample";
    // Away from its two edges the capture follows the cosine closely.
    double worst = 0.0;
    for (size_t k = 40; k + 40 < played; ++k) {
        const double want = amplitude * std::cos(2.0 * M_PI * static_cast<double>(k) / (kPeriod * ratio));
        worst = std::max(worst, std::fabs(got[k] - want));
    }
    EXPECT_LT(worst, amplitude * 0.05);
}

// Harness runs: no device; the queue is counted and drains against the harness clock.
class SoundHarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("scenario.scn", "1000 end\n");
        setenv("ZV_HARNESS_SCRIPT", (dir_.path() / "scenario.scn").c_str(), 1);
        setenv("ZV_HARNESS_OUTPUT", dir_.path().c_str(), 1);
        harness_reset_for_tests();
        ASSERT_TRUE(harness_active());
    }
    void TearDown() override {
        sound_close();
        harness_reset_for_tests();
        unsetenv("ZV_HARNESS_SCRIPT");
        unsetenv("ZV_HARNESS_OUTPUT");
    }
    static void advance_to(int32_t tick) {
        while (harness_tick() < tick) {
            harness_next_tick();
        }
    }
    static void updates(int n) {
        for (int i = 0; i < n; ++i) {
            sound_update();
        }
    }
    test::TempDir dir_;
};

TEST_F(SoundHarnessTest, QueuedAudioDrainsWithHarnessTime) {
    ASSERT_TRUE(sound_open(SoundConfig{}));
    EXPECT_TRUE(sound_enabled());
    EXPECT_FALSE(output_has_device());
    EXPECT_EQ(output_format().channels, 1);
    EXPECT_EQ(output_format().rate, 22050);
    EXPECT_EQ(output_format().bits, 16);

    updates(20);
    EXPECT_EQ(output_queued_frames(), 12 * 220) << "120 ms at most";
    advance_to(1);  // 28 ms: 617 frames played
    EXPECT_EQ(output_queued_frames(), 12 * 220 - 617);
    updates(20);
    EXPECT_EQ(output_queued_frames(), 15 * 220 - 617);

    // After a long pause the queue has run dry; it does not owe the frames it could not play.
    advance_to(100);
    EXPECT_EQ(output_queued_frames(), 0);
    updates(1);
    EXPECT_EQ(output_queued_frames(), 220);
    updates(20);
    EXPECT_EQ(output_queued_frames(), 12 * 220);
}

}  // namespace
}  // namespace zv
