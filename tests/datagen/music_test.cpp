/*
 * Builds the music tracks once for the suite and decodes each one the way the game streams it,
 * checking rate, channel count, length against the planned song and loudness. It then writes the
 * set to a temporary directory and damages one track in several ways, each time checking that the
 * validator's single message names the file and the expected fault. The last test encodes
 * six-channel streams with one lit channel and checks which stereo sides the decoder's downmix
 * reaches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/vorbis_decoder.h"
#include "datagen/generators.h"
#include "datagen/sound/ogg_encode.h"
#include "datagen/sound/sequencer.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;

// Zero-pads to two digits: 3 gives "Music/track03.ogg".
std::string track_path(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Music/track%02d.ogg", n);
    return name;
}

// Where each Ogg page starts, from the page headers' own sizes.
std::vector<size_t> page_starts(const Bytes& b) {
    std::vector<size_t> starts;
    // An Ogg page header is 27 bytes, with the segment count at byte 26 followed by one size byte
    // per segment. The page length is 27, plus the count, plus the sum of those sizes. For
    // example, segments of 255 and 10 give 27+2+265 = 294. The capture pattern is not checked
    // here, and the walk stops once fewer than 27 bytes remain.
    for (size_t pos = 0; pos + 27 <= b.size();) {
        starts.push_back(pos);
        const size_t segments = b[pos + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            size += b[pos + 27 + i];
        }
        pos += size;
    }
    return starts;
}

// The tree is built once in SetUpTestSuite and shared by every test through a static pointer,
// which TearDownTestSuite deletes.
class MusicSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new datagen::DataTree;
        datagen::build_music(*tree_);
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    // files().at throws if the track is missing from the tree.
    static const Bytes& track(int n) { return tree_->files().at(track_path(n)); }

    static datagen::DataTree* tree_;
};

datagen::DataTree* MusicSet::tree_ = nullptr;

TEST_F(MusicSet, TracksDecodeWithTheirRateChannelsAndLength) {
    for (int n = 1; n <= datagen::kMusicTrackCount; ++n) {
        const Bytes& ogg = track(n);
        // The planned length in seconds is the song's frame count over 22050; track n plays
        // songs()[n-1].
        const double planned = static_cast<double>(datagen::song_frames(datagen::songs()[static_cast<size_t>(n - 1)])) / 22050.0;

        // What the game's scan reads: rate and total length; then the whole decode, as the game
        // streams it.
        std::string problem;
        VorbisDecoder* v = vorbis_open_memory(ogg.data(), ogg.size(), &problem);
        ASSERT_NE(v, nullptr) << track_path(n) << ": " << problem;
        const VorbisInfo info = vorbis_info(v);
        EXPECT_EQ(info.rate, 22050) << track_path(n);
        EXPECT_EQ(info.channels, datagen::kMusicChannels) << track_path(n);
        EXPECT_NEAR(static_cast<double>(vorbis_length_frames(v)) / 22050.0, planned, 0.1) << track_path(n);
        const int channels = info.channels;
        std::vector<int16_t> pcm;
        std::vector<int16_t> block(static_cast<size_t>(1024 * channels));
        // Each call yields up to 1024 frames of interleaved samples. A return of 0 ends the loop,
        // and only got*channels samples are kept.
        while (const int32_t got = vorbis_read_interleaved(v, block.data(), channels, 1024)) {
            pcm.insert(pcm.end(), block.begin(), block.begin() + got * channels);
        }
        vorbis_close(v);
        const auto frames = static_cast<long>(pcm.size()) / channels;
        ASSERT_GT(frames, 0) << track_path(n);
        EXPECT_NEAR(static_cast<double>(frames) / 22050.0, planned, 0.1) << track_path(n);
        // Every planned song runs between 45 and 90 seconds.
        EXPECT_GE(planned, 45.0);
        EXPECT_LE(planned, 90.0);
        int peak = 0;
        double power = 0.0;
        const long count = frames * channels;
        for (long i = 0; i < count; ++i) {
            const int16_t value = pcm[static_cast<size_t>(i)];
            peak = std::max(peak, std::abs(static_cast<int>(value)));
            power += static_cast<double>(value) * value;
        }
        // No sample reaches magnitude 32767, yet the peak passes 16000, and the RMS must exceed
        // 2000.
        EXPECT_LT(peak, 32767) << track_path(n);
        EXPECT_GT(peak, 16000) << track_path(n);
        EXPECT_GT(std::sqrt(power / static_cast<double>(count)), 2000.0) << track_path(n) << ": mostly silent";
    }
}

TEST_F(MusicSet, ValidatorCatchesDamagedStreams) {
    // The whole set is written out, and each case overwrites only track03. That is why exactly one
    // problem is expected, and it must name that file.
    test::TempDir dir;
    const auto root = dir.path() / "set";
    tree_->write(root);
    const Bytes good = track(3);
    const std::vector<size_t> pages = page_starts(good);
    // More than 10 pages ensures pages[4], pages[5] and pages[6] exist.
    ASSERT_GT(pages.size(), 10u);
    struct Case {
        const char* what;
        const char* expect;
        std::function<Bytes(Bytes)> damage;
    };
    const std::vector<Case> cases = {
        {"a flipped byte", "checksum mismatch", [&](Bytes b) { b[pages[5] + 40] ^= 0x10; return b; }},
        {"a lost page", "sequence number",
         [&](Bytes b) { b.erase(b.begin() + static_cast<long>(pages[5]), b.begin() + static_cast<long>(pages[6])); return b; }},
        {"a cut file", "past the end", [](Bytes b) { b.resize(b.size() - 100); return b; }},
        {"no capture pattern", "capture pattern", [&](Bytes b) { b[pages[4]] = 'X'; return b; }},
        {"no end page", "no end-of-stream page",
         [&](Bytes b) { b.resize(pages.back()); return b; }},
    };
    for (const Case& c : cases) {
        // Each case gets its own copy of the good bytes, so the damage never builds up from case
        // to case.
        const Bytes damaged = c.damage(good);
        // The trunc flag replaces the whole file each time.
        std::ofstream(root / "Music/track03.ogg", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        datagen::Problems problems;
        datagen::validate_music(root, problems);
        ASSERT_EQ(problems.list.size(), 1u) << c.what;
        EXPECT_NE(problems.list[0].find("Music/track03.ogg"), std::string::npos) << problems.list[0];
        EXPECT_NE(problems.list[0].find(c.expect), std::string::npos) << c.what << ": " << problems.list[0];
    }
    // With the file gone, the only problem reported is "missing".
    std::filesystem::remove(root / "Music/track03.ogg");
    datagen::Problems problems;
    datagen::validate_music(root, problems);
    EXPECT_EQ(problems.list, std::vector<std::string>{"Music/track03.ogg: missing"});
}

// A player's file of more than two channels plays in stereo: a tone in one channel of a 5.1
// stream (front left, centre, front right, rear left, rear right, LFE) reaches the sides that
// channel stands on.
TEST(MusicDecoder, SurroundChannelsReachTheirSides) {
    // A half second at 22050 Hz is 11025 frames. left and right mark which sides each channel in
    // the stated order reaches: centre and LFE reach both, front and rear left reach only the
    // left, front and rear right only the right.
    constexpr int kChannels = 6, kRate = 22050, kFrames = kRate / 2;
    const bool left[kChannels] = {true, true, false, true, false, true};
    const bool right[kChannels] = {false, true, true, false, true, true};
    for (int lit = 0; lit < kChannels; ++lit) {
        SCOPED_TRACE(lit);
        std::vector<float> frames(static_cast<size_t>(kFrames * kChannels), 0.0f);
        for (int f = 0; f < kFrames; ++f) {
            // A 110 Hz sine at amplitude 0.3 goes in the lit channel only; the other five stay
            // silent.
            frames[static_cast<size_t>(f * kChannels + lit)] = 0.3f * std::sin(6.2831853f * 110.0f * f / kRate);
        }
        const Bytes ogg = datagen::encode_ogg_vorbis(frames, kChannels, kRate, 0.4f, 77, "surround");
        std::string problem;
        VorbisDecoder* v = vorbis_open_memory(ogg.data(), ogg.size(), &problem);
        ASSERT_NE(v, nullptr) << problem;
        EXPECT_EQ(vorbis_info(v).channels, kChannels);
        // The decoder is asked for 2 channels from a 6-channel stream, so it mixes down to stereo.
        std::vector<int16_t> block(2 * 1024);
        double power[2] = {0, 0};
        long count = 0;
        while (const int32_t got = vorbis_read_interleaved(v, block.data(), 2, 1024)) {
            for (int32_t f = 0; f < got; ++f) {
                for (int side = 0; side < 2; ++side) {
                    const double value = block[static_cast<size_t>(2 * f + side)];
                    power[side] += value * value;
                }
            }
            count += got;
        }
        vorbis_close(v);
        // Downmixing keeps the frame count at exactly 11025.
        ASSERT_EQ(count, kFrames);
        for (int side = 0; side < 2; ++side) {
            const double rms = std::sqrt(power[side] / static_cast<double>(count));
            // A side the lit channel reaches must pass an RMS of 4000, while the other side must
            // stay under 100.
            if ((side == 0 ? left : right)[lit]) {
                EXPECT_GT(rms, 4000.0) << "side " << side;
            } else {
                EXPECT_LT(rms, 100.0) << "side " << side;
            }
        }
    }
}

}  // namespace
}  // namespace zv
