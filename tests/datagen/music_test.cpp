#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "datagen/generators.h"
#include "datagen/sound/sequencer.h"
#include "support/temp_dir.h"

// The game's music decoder, compiled here once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace zv {
namespace {

using datagen::Bytes;

std::string track_path(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Music/track%02d.ogg", n);
    return name;
}

// Where each Ogg page starts, from the page headers' own sizes.
std::vector<size_t> page_starts(const Bytes& b) {
    std::vector<size_t> starts;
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
    static const Bytes& track(int n) { return tree_->files().at(track_path(n)); }

    static datagen::DataTree* tree_;
};

datagen::DataTree* MusicSet::tree_ = nullptr;

TEST_F(MusicSet, TracksDecodeWithTheirRateChannelsAndLength) {
    for (int n = 1; n <= datagen::kMusicTrackCount; ++n) {
        const Bytes& ogg = track(n);
        const double planned = static_cast<double>(datagen::song_frames(datagen::songs()[static_cast<size_t>(n - 1)])) / 22050.0;

        // What the game's scan reads: rate and total length.
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_memory(ogg.data(), static_cast<int>(ogg.size()), &error, nullptr);
        ASSERT_NE(v, nullptr) << track_path(n) << " error " << error;
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        EXPECT_EQ(info.sample_rate, 22050u) << track_path(n);
        EXPECT_EQ(info.channels, datagen::kMusicChannels) << track_path(n);
        EXPECT_NEAR(stb_vorbis_stream_length_in_samples(v) / 22050.0, planned, 0.1) << track_path(n);
        stb_vorbis_close(v);

        // The whole decode: as long as planned, loud, never clipped.
        int channels = 0;
        int rate = 0;
        short* pcm = nullptr;
        const int frames = stb_vorbis_decode_memory(ogg.data(), static_cast<int>(ogg.size()), &channels, &rate, &pcm);
        ASSERT_GT(frames, 0) << track_path(n);
        EXPECT_NEAR(frames / 22050.0, planned, 0.1) << track_path(n);
        EXPECT_GE(planned, 45.0);
        EXPECT_LE(planned, 90.0);
        int peak = 0;
        double power = 0.0;
        const long count = static_cast<long>(frames) * channels;
        for (long i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
            power += static_cast<double>(pcm[i]) * pcm[i];
        }
        std::free(pcm);
        EXPECT_LT(peak, 32767) << track_path(n);
        EXPECT_GT(peak, 16000) << track_path(n);
        EXPECT_GT(std::sqrt(power / static_cast<double>(count)), 2000.0) << track_path(n) << ": mostly silent";
    }
}

TEST_F(MusicSet, ValidatorCatchesDamagedStreams) {
    test::TempDir dir;
    const auto root = dir.path() / "set";
    tree_->write(root);
    const Bytes good = track(3);
    const std::vector<size_t> pages = page_starts(good);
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
        const Bytes damaged = c.damage(good);
        std::ofstream(root / "Music/track03.ogg", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        datagen::Problems problems;
        datagen::validate_music(root, problems);
        ASSERT_EQ(problems.list.size(), 1u) << c.what;
        EXPECT_NE(problems.list[0].find("Music/track03.ogg"), std::string::npos) << problems.list[0];
        EXPECT_NE(problems.list[0].find(c.expect), std::string::npos) << c.what << ": " << problems.list[0];
    }
    std::filesystem::remove(root / "Music/track03.ogg");
    datagen::Problems problems;
    datagen::validate_music(root, problems);
    EXPECT_EQ(problems.list, std::vector<std::string>{"Music/track03.ogg: missing"});
}

}  // namespace
}  // namespace zv
