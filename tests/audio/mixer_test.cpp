/*
 * Tests the software mixer: the volume table, voice allocation and handles, loops, rate stepping,
 * master and positional volume, the output queue limit and output format conversion. The fixture
 * writes three samples to a temporary directory, opens sound without a device, and loads them into
 * bank 0 slot 0. Tests start voices through test::play and pull chunks with mixer_mix_chunk. They
 * compare the output with mixer_volume_entry values, so the table formula is tested once and then
 * used as the reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/audio_output.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/sound_positional.h"
#include "audio/voices.h"
#include "audio_fixtures.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Also the voice advance per mixed chunk at the output rate: three chunks leave a voice at
// position 660.
constexpr int32_t kChunk = 220;  // 10 ms at 22 050 Hz

// Sound open without a device, mono 16-bit at 22 050 Hz, with samples of our own in bank 0:
// slot 0 number 0: +64/-64 alternating (a square wave with activity everywhere);
// slot 0 number 1: 300 samples of +100 with a loop over 100..199;
// slot 0 number 2: 1000 samples of +100, no loop range of its own.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 20000 frames is far more than any test mixes, so the square-wave voices never run out
        // mid-test.
        std::vector<int8_t> square(20000);
        for (size_t i = 0; i < square.size(); ++i) {
            square[i] = i % 2 == 0 ? 64 : -64;
        }
        dir_.write("s/0.RW8", test::raw8(square));
        // Each 8-bit WAVE byte 228 is unsigned, so it reads as +100. The smpl loop start 100 and
        // end 200 give the 100..199 loop described above.
        dir_.write("s/1.WAV", test::riff(test::fmt_chunk(1, 8) + test::chunk("data", std::string(300, char(228))) +
                                         test::smpl_chunk(1, 100, 200)));
        dir_.write("s/2.RW8", test::raw8(std::vector<int8_t>(1000, 100)));
        // kOutputFormats[0] is the mono 16-bit 22 050 Hz format that mix() decodes.
        open(kOutputFormats[0]);
    }
    void TearDown() override { sound_close(); }

    // Closes first, so a test can reopen with another format or config. The bank is loaded after
    // sound is open.
    void open(const OutputFormat& format, SoundConfig config = {}) {
        sound_close();
        ASSERT_TRUE(sound_open_counted(config, format));
        ASSERT_TRUE(sample_load_slot((dir_.path() / "s").c_str(), 0, 0));
    }

    // One chunk of mono 16-bit output.
    std::vector<int16_t> mix() {
        // One chunk's worth of bytes; the mixer must report filling all of them.
        std::vector<uint8_t> bytes(mixer_chunk_bytes());
        EXPECT_EQ(mixer_mix_chunk(sound_master_volume(), bytes.data()), bytes.size());
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }

    test::TempDir dir_;
};

// The signed value is cast to its byte, which is the table column; the row is the volume level
// 0..127.
int16_t entry(int32_t row, int8_t value) { return mixer_volume_entry(row, static_cast<uint8_t>(value)); }

// Example: 127 × 64 × 21845 = 177 556 160, and shifted right by 16 that is 2709.3, so 2709. The
// negative value floors to -2710. The largest magnitude, -5419, times six voices is -32514, which
// still fits 16 bits.
TEST_F(MixerTest, VolumeTableScalesBySignedByteLevelAndMixCount) {
    // (s x v x (131072 / 6)) >> 16, rounding towards minus infinity.
    EXPECT_EQ(entry(127, 64), 2709);
    EXPECT_EQ(entry(127, -64), -2710);
    EXPECT_EQ(entry(127, -128), -5419);
    EXPECT_EQ(entry(0, 127), 0);
    EXPECT_EQ(entry(64, 1), 21);
}

// All eight voices play the same wave at full volume, yet each frame holds exactly six entries.
TEST_F(MixerTest, OfEightEquallyAudibleVoicesSixAreHeardAndAllAdvance) {
    std::vector<int32_t> handles;
    for (int i = 0; i < 8; ++i) {
        handles.push_back(test::play(0, 0));
        ASSERT_NE(handles.back(), 0);
    }
    for (int chunk = 0; chunk < 3; ++chunk) {
        const std::vector<int16_t> out = mix();
        EXPECT_EQ(out[0], 6 * entry(127, 64)) << "chunk " << chunk;
        EXPECT_EQ(out[1], 6 * entry(127, -64)) << "chunk " << chunk;
    }
    for (int32_t h : handles) {
        ASSERT_NE(voice_of(h), nullptr);
        // 3 × 220 frames: unmixed voices are not paused.
        EXPECT_EQ(voice_of(h)->position, 3 * kChunk) << "silent voices advance too";
    }
}

// A volume of n × 0x1000 lands on row 8n through the row formula below. Only n = 3..8 contribute
// to the expected sum.
TEST_F(MixerTest, TheSixLoudestVoicesAreMixed) {
    // Volumes n x 0x1000 (table rows 8 n) in a scrambled order: the two quietest are left out.
    const int volumes[8] = {5, 1, 7, 3, 8, 2, 6, 4};
    int32_t expected = 0;
    for (int n : volumes) {
        ASSERT_NE(test::play(0, 0, 0, n * 0x1000), 0);
        if (n > 2) {
            expected += entry(static_cast<int32_t>((int64_t{n} * 0x1000 * kFullVolume) >> 25), 64);
        }
    }
    EXPECT_EQ(mix()[0], expected);
    // A priority bias lifts a quiet voice into the mix.
    sound_stop_all_voices();
    for (int i = 0; i < 6; ++i) {
        test::play(0, 0, 0, 0x8000);
    }
    test::play(0, 0, 0, 0x4000, 0, 200);
    const int32_t loud = entry(64, 64);
    const int32_t quiet = entry(32, 64);
    EXPECT_EQ(mix()[0], 5 * loud + quiet);
}

// All kVoiceCount voices loop forever, so none frees itself during the test.
TEST_F(MixerTest, NoVoiceIsLeftAfter256) {
    std::vector<int32_t> handles;
    for (int i = 0; i < kVoiceCount; ++i) {
        handles.push_back(test::play(0, 0, -1));
        ASSERT_NE(handles.back(), 0) << "voice " << i;
    }
    EXPECT_EQ(test::play(0, 0), 0);
    EXPECT_EQ(test::play(0, 9), 0) << "a missing sample answers 0";
    // Stopping everything frees voices for the next play.
    sound_stop_all_voices();
    EXPECT_NE(test::play(0, 0), 0);
}

// A handle keeps the voice index in its upper 16 bits and a generation in its lower 16. Reusing a
// voice changes the generation, so an old handle no longer matches.
TEST_F(MixerTest, AHandleOutlivedByItsVoiceFindsNothing) {
    const int32_t first = test::play(0, 0);
    ASSERT_NE(voice_of(first), nullptr);
    // Rate 0 stops the voice; the next mix frees it.
    voice_of(first)->rate = 0;
    mix();  // frees the stopped voice
    const int32_t second = test::play(0, 2);
    EXPECT_EQ(second >> 16, first >> 16) << "the same voice is reused";
    EXPECT_NE(second, first);
    EXPECT_EQ(voice_of(first), nullptr);
    ASSERT_NE(voice_of(second), nullptr);
    EXPECT_EQ(voice_of(second)->sample, sample_lookup(0, 0, 2));

    // The 16-bit generation skips 0 when it wraps, so no handle is ever 0.
    sound_stop_all_voices();
    int32_t h = test::play(0, 0);
    // Stop-and-play on the same voice steps the generation by one each time. Up to 70000 rounds is
    // enough to reach 0xFFFF from any start.
    for (int i = 0; i < 70000 && (h & 0xFFFF) != 0xFFFF; ++i) {
        sound_stop_all_voices();
        h = test::play(0, 0);
    }
    ASSERT_EQ(h, (first >> 16) * 65536 + 0xFFFF);
    sound_stop_all_voices();
    // After 0xFFFF the generation goes to 1, not 0, so a valid handle never equals the failure
    // value 0.
    EXPECT_EQ(test::play(0, 0), (first >> 16) * 65536 + 1);
}

TEST_F(MixerTest, ALoopingVoicePlaysUntilStopped) {
    // Loop count -1 repeats the 100..199 range without end. 100 chunks is 22000 frames, far past
    // the 300-frame sample.
    const int32_t h = test::play(0, 1, -1);
    for (int chunk = 0; chunk < 100; ++chunk) {
        const std::vector<int16_t> out = mix();
        ASSERT_EQ(out.front(), entry(127, 100));
        ASSERT_EQ(out.back(), entry(127, 100));
        ASSERT_NE(voice_of(h), nullptr);
        ASSERT_GE(voice_of(h)->position, 100);
        ASSERT_LT(voice_of(h)->position, 200);
    }
    voice_of(h)->rate = 0;
    // With rate 0 the voice contributes nothing, and a new voice can still be started.
    EXPECT_EQ(mix(), std::vector<int16_t>(kChunk, 0));
    EXPECT_NE(test::play(0, 0), 0);
}

TEST_F(MixerTest, CountedLoopsPlayTheLoopThatManyTimesThenTheRest) {
    // 300 samples with two extra passes over 100..199: 500 samples, then silence.
    const int32_t h = test::play(0, 1, 2);
    std::vector<int16_t> played;
    for (int chunk = 0; chunk < 3; ++chunk) {
        const std::vector<int16_t> out = mix();
        played.insert(played.end(), out.begin(), out.end());
    }
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], i < 500 ? entry(127, 100) : 0) << "frame " << i;
    }
    ASSERT_NE(voice_of(h), nullptr);
    // A voice that has run out stays allocated with rate 0 and no loops left.
    EXPECT_EQ(voice_of(h)->rate, 0);
    EXPECT_EQ(voice_of(h)->loops_left, 0);
}

TEST_F(MixerTest, RateStepsThroughTheSource) {
    // Twice the output rate reads every other sample: the square wave becomes constant.
    test::play(0, 0, 0, kFullVolume, 44100);
    const std::vector<int16_t> out = mix();
    EXPECT_EQ(out[0], entry(127, 64));
    EXPECT_EQ(out[1], entry(127, 64));
    // The request's rate is capped.
    const int32_t h = test::play(0, 0, 0, kFullVolume, 1000000);
    EXPECT_EQ(voice_of(h)->rate, kVoiceMaxRate);
}

TEST_F(MixerTest, MasterVolumeScalesTheMix) {
    // Accepted master volumes run from 0 to 0x10000; values outside are refused.
    EXPECT_FALSE(sound_set_master_volume(0x10001));
    EXPECT_FALSE(sound_set_master_volume(-1));
    ASSERT_TRUE(sound_set_master_volume(0x8000));
    test::play(0, 2);
    // A master of 0x8000 brings a full-volume voice to row 63, not 64.
    EXPECT_EQ(mix()[0], entry(63, 100));
    sound_close();
    EXPECT_FALSE(sound_set_master_volume(0x8000)) << "closed";
}

TEST_F(MixerTest, VolumesOutsideTheTableAreClamped) {
    // Any volume above full uses row 127.
    const int32_t loud = test::play(0, 2, 0, 0x7FFFFFFF);
    EXPECT_EQ(mix()[0], entry(127, 100));
    voice_of(loud)->volume = -5;
    EXPECT_EQ(mix()[0], 0);
    // A negative rate plays silence and is reset to 0 during the mix.
    voice_of(loud)->rate = -22050;  // would walk backwards out of the data
    EXPECT_EQ(mix()[0], 0);
    EXPECT_EQ(voice_of(loud)->rate, 0);
}

// Volume is 0x8000 × (1 − 0.8 d / 1500), floored at 0. Example: d = 937.5 gives 750 / 1500 = ½, so
// 0x4000. The first listener stays at its default, where the origin case is heard at full volume.
// For the second-listener cases, the smaller of the two distances counts: (0,3000) is 937.5 from a
// listener at (0,2062.5).
TEST_F(MixerTest, PositionalPlayScalesByDistanceFromTheNearestListener) {
    struct Case {
        double x, z;
        bool second;
        double second_x, second_z;
        int32_t volume;
    };
    // 0.8 x distance against 1500: full at the listener, half at 937.5 units, nothing from 1875.
    const Case cases[] = {
        {0.0, 0.0, false, 0.0, 0.0, 0x8000},
        {937.5, 0.0, false, 0.0, 0.0, 0x4000},
        {0.0, -937.5, false, 0.0, 0.0, 0x4000},
        {1875.0, 0.0, false, 0.0, 0.0, 0},
        {5000.0, 5000.0, false, 0.0, 0.0, 0},
        {0.0, 3000.0, true, 0.0, 2062.5, 0x4000},  // car 1 is nearer
        {0.0, 937.5, true, 0.0, 3000.0, 0x4000},   // the viewed car is nearer
    };
    for (const Case& c : cases) {
        SoundListener listener;
        listener.second = c.second;
        listener.second_x = c.second_x;
        listener.second_z = c.second_z;
        sound_set_listener(listener);
        const int32_t h = sound_play_positional(0, 0, 2, 0, 0x8000, 0, 0, c.x, c.z);
        ASSERT_NE(voice_of(h), nullptr);
        EXPECT_EQ(voice_of(h)->volume, c.volume) << c.x << "," << c.z << " second " << c.second;
    }
    // Restores the default listener so later tests hear positional sounds as before.
    sound_set_listener(SoundListener{});
}

// Chunks are rate/100 frames, and the queue stops growing at about 12 chunks. Example: 12 × 441
// frames at 44 100 Hz. With 200 voices configured, the expected limit is one second less one
// chunk. sound_update runs 300 times, many more than needed to reach either limit.
TEST_F(MixerTest, QueueHoldsAtMost120Milliseconds) {
    struct Case {
        int format;
        int32_t voices;
        int32_t limit_frames;
    };
    const Case cases[] = {
        {0, 10, 12 * 220},
        {2, 10, 12 * 441},
        {4, 10, 12 * 220},
        {0, 200, 22050 - 220},  // never more than a second less one chunk
    };
    for (const Case& c : cases) {
        SoundConfig config;
        config.voices = c.voices;
        open(kOutputFormats[static_cast<size_t>(c.format)], config);
        for (int i = 0; i < 300; ++i) {
            sound_update();
        }
        const int32_t chunk = output_chunk_frames(output_format());
        EXPECT_GE(output_queued_frames(), c.limit_frames) << "format " << c.format;
        // The bound allows for the last chunk, which may push the queue over the limit by up to
        // one chunk.
        EXPECT_LT(output_queued_frames(), c.limit_frames + chunk) << "format " << c.format;
        sound_clear_output();
        EXPECT_EQ(output_queued_frames(), 0);
    }
}

TEST_F(MixerTest, EveryOutputFormatCarriesTheCentreBus) {
    // Output samples of the first two frames: the +64/-64 square wave at full volume.
    const int16_t hi = entry(127, 64);
    const int16_t lo = entry(127, -64);
    for (const OutputFormat& format : kOutputFormats) {
        open(format);
        const size_t frame_bytes = static_cast<size_t>(output_bytes_per_frame(format));
        std::vector<uint8_t> silence(mixer_chunk_bytes());
        mixer_mix_chunk(kFullVolume, silence.data());
        // rate/100 frames: a chunk is always 10 ms, whatever the format.
        ASSERT_EQ(silence.size(), static_cast<size_t>(format.rate / 100) * frame_bytes);
        for (uint8_t b : silence) {
            // Silence is the unsigned midpoint 0x80 for 8-bit output and 0 for 16-bit.
            ASSERT_EQ(b, format.bits == 8 ? 0x80 : 0x00) << format.channels << "/" << format.rate << "/" << format.bits;
        }
        // The source is stepped at 22 050 / rate; at 44 100 Hz each value lasts two frames.
        test::play(0, 0);
        std::vector<uint8_t> out(mixer_chunk_bytes());
        mixer_mix_chunk(kFullVolume, out.data());
        // At 44 100 Hz the 22 050 Hz source advances half a frame per output frame, so frame 1
        // repeats +64.
        const int16_t second = format.rate == 44100 ? hi : lo;
        std::vector<uint8_t> want;
        for (int16_t v : {hi, second}) {
            // The centre bus goes unchanged to every channel.
            for (int ch = 0; ch < format.channels; ++ch) {
                if (format.bits == 16) {
                    want.push_back(static_cast<uint8_t>(v & 0xFF));
                    want.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
                } else {
                    // 8-bit output is the high byte with its sign bit flipped. Example: 2709 =
                    // 0x0A95 becomes 0x0A ^ 0x80 = 0x8A.
                    want.push_back(static_cast<uint8_t>(((static_cast<uint16_t>(v) >> 8) ^ 0x80)));
                }
            }
        }
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(2 * frame_bytes)), want)
            << format.channels << "/" << format.rate << "/" << format.bits;
    }
}

TEST(OutputConversion, BusesSumWithWrapAround) {
    const int16_t left[2] = {30000, 0};
    const int16_t centre[2] = {10000, -1000};
    const int16_t right[2] = {-30000, 0};
    uint8_t mono16[4];
    // The expected mono values equal left + centre + right: 30000 + 10000 − 30000 = 10000.
    convert_buses(left, centre, right, 2, {1, 22050, 16}, mono16);
    int16_t m[2];
    std::memcpy(m, mono16, sizeof m);
    EXPECT_EQ(m[0], 10000);
    EXPECT_EQ(m[1], -1000);

    uint8_t stereo16[8];
    convert_buses(left, centre, right, 2, {2, 22050, 16}, stereo16);
    int16_t s[4];
    std::memcpy(s, stereo16, sizeof s);
    // Left plus centre, 40000, wraps to −25536; right plus centre is −20000.
    EXPECT_EQ(s[0], static_cast<int16_t>(40000 - 65536)) << "no clamping";
    EXPECT_EQ(s[1], -20000);
    EXPECT_EQ(s[2], -1000);
    EXPECT_EQ(s[3], -1000);

    uint8_t stereo8[4];
    // Null left and right buses are accepted and add nothing. −1000 is 0xFC18, so its 8-bit output
    // is 0xFC ^ 0x80.
    convert_buses(nullptr, centre, nullptr, 2, {2, 22050, 8}, stereo8);
    EXPECT_EQ(stereo8[0], (10000 >> 8) ^ 0x80);
    EXPECT_EQ(stereo8[2], 0xFC ^ 0x80);
}

}  // namespace
}  // namespace zv
