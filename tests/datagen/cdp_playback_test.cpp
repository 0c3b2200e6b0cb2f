// The game's .cdp player on the builder's encoder output: what the builder writes, the game shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datagen/films/cdp_encoder.h"
#include "platform/cdp.h"
#include "platform/random.h"

namespace zv {
namespace {

using Frame = std::vector<uint8_t>;

uint32_t next_random(RandomGenerator& random) { return static_cast<uint32_t>(random.next()); }

std::vector<Frame> test_frames() {
    RandomGenerator seed(11);
    std::vector<Frame> frames;
    Frame f(kCdpFrameBytes, 0);
    frames.push_back(f);  // all colour 0: one long run
    for (int i = 0; i < 6; ++i) {
        // Scattered changes of every value (escapes included), some long stretches and runs.
        for (int n = 0; n < 3000; ++n) {
            f[next_random(seed) * 2 % kCdpFrameBytes] = static_cast<uint8_t>(next_random(seed));
        }
        const int start = static_cast<int>(next_random(seed) * 3 % (kCdpFrameBytes - 5000));
        std::fill_n(f.begin() + start, 300 + i * 700, static_cast<uint8_t>(240 + i * 3));
        frames.push_back(f);
    }
    frames.push_back(f);  // unchanged: the end code alone
    Frame noise(kCdpFrameBytes);
    for (uint8_t& p : noise) {
        p = static_cast<uint8_t>(next_random(seed));
    }
    frames.push_back(noise);
    frames.push_back(Frame(kCdpFrameBytes, 255));
    return frames;
}

TEST(CdpPlayback, DecodesTheEncodersFilmsExactly) {
    const std::vector<Frame> frames = test_frames();
    datagen::CdpPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<uint8_t>(i * 7);
    }
    for (uint16_t loop : {uint16_t{0}, uint16_t{1}}) {
        datagen::CdpWriter writer(palette, loop, 15, 2);
        for (const Frame& f : frames) {
            writer.add(f.data());
        }
        const datagen::Bytes file = writer.finish();
        Frame buffer(kCdpFrameBytes, 0x33);
        CdpPlayer player;
        ASSERT_EQ(cdp_open(&player, file.data(), file.size(), buffer.data()), 1);
        EXPECT_EQ(player.frames, frames.size());
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), player.palette));
        // Twice through, so a looping film is seen to start again from its first frame.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < frames.size(); ++i) {
                const int32_t more = cdp_next_frame(&player);
                ASSERT_TRUE(buffer == frames[i]) << "loop " << loop << " pass " << pass << " frame " << i;
                EXPECT_EQ(more, i + 1 < frames.size() || loop == 1 ? 1 : 0) << i;
            }
        }
    }
}

}  // namespace
}  // namespace zv
