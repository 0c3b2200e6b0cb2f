/*
 * Tests for the .cdp film player. cdp_file builds a film in memory. cdp_open checks the header and
 * every frame's codes before accepting the film. cdp_next_frame decodes one frame into a
 * caller-owned 64000-byte buffer, changing only the pixels its codes write. The player keeps the
 * frame number and read position between calls, rewinds after the last frame, and answers 1 only
 * while frames follow or the film loops. A film that fails to open leaves the player closed with a
 * problem text; playing it then answers -1 and leaves the buffer untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cdp.h"

namespace zv {
namespace {

using Bytes = std::vector<uint8_t>;

// A .cdp file made byte by byte: header, a palette whose entry i is (i, 255 - i, i / 2), frames.
Bytes cdp_file(uint16_t frames, uint16_t loop, const std::vector<Bytes>& codes, uint16_t version = 100) {
    // The magic 'C','D','P',0 is followed by six little-endian 16-bit words, making a 16-byte
    // header. With the 768-byte palette after it, frame codes start at 784.
    Bytes f = {'C', 'D', 'P', 0};
    for (uint16_t w : {version, frames, loop, uint16_t{15}, uint16_t{3}, uint16_t{0}}) {
        f.push_back(static_cast<uint8_t>(w));
        f.push_back(static_cast<uint8_t>(w >> 8));
    }
    for (int i = 0; i < 256; ++i) {
        f.insert(f.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    }
    for (const Bytes& c : codes) {
        f.insert(f.end(), c.begin(), c.end());
    }
    return f;
}

// The frame buffer is exactly 64 000 bytes, so a write past it shows under the sanitizer.
struct Player {
    Bytes file;
    // Filled with 0x11 so that pixels the codes skip keep a value the checks can see.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kCdpFrameBytes, 0x11);
    CdpPlayer p;
    explicit Player(Bytes f) : file(std::move(f)) {}
    // Answers 1 when the film is accepted and 0 when it is refused.
    int32_t open() { return cdp_open(&p, file.data(), file.size(), buffer.data()); }
};

TEST(Cdp, OpenReadsTheHeaderAndRefusesBadFiles) {
    Player good(cdp_file(2, 1, {{1, 255}, {2, 255}}));
    ASSERT_EQ(good.open(), 1);
    EXPECT_EQ(good.p.open, 1);
    EXPECT_EQ(good.p.frames, 2);
    EXPECT_EQ(good.p.loop, 1);
    EXPECT_EQ(good.p.word3, 15);
    EXPECT_EQ(good.p.word4, 3);
    EXPECT_EQ(good.p.palette, good.file.data() + 16);
    // Entry 200's green is 255 - 200 = 55.
    EXPECT_EQ(good.p.palette[3 * 200 + 1], 55);
    EXPECT_EQ(good.p.current_frame, 0);
    EXPECT_EQ(good.p.read_position, 784u);

    Bytes bad_magic = cdp_file(1, 0, {{255}});
    bad_magic[2] = 'X';
    Bytes short_header = cdp_file(1, 0, {{255}});
    // 783 bytes is one short of the header plus palette.
    short_header.resize(783);
    struct Case {
        const char* what;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"short header", short_header},
        {"magic", bad_magic},
        {"version", cdp_file(1, 0, {{255}}, 101)},
        {"no frames", cdp_file(0, 0, {})},
        {"frame without its end code", cdp_file(1, 0, {{1, 2, 3}})},
        {"second frame missing", cdp_file(2, 0, {{1, 255}})},
        {"operands cut by the file's end", cdp_file(1, 0, {{254, 0, 0}})},
        {"escape without its value", cdp_file(1, 0, {{246}})},
    };
    for (const Case& c : cases) {
        Player bad(c.file);
        EXPECT_EQ(bad.open(), 0) << c.what;
        EXPECT_EQ(bad.p.open, 0) << c.what;
        ASSERT_NE(bad.p.problem, nullptr) << c.what;
        EXPECT_GT(std::strlen(bad.p.problem), 0u) << c.what;
        // A player that failed to open refuses to play, and the check below shows no byte of the
        // buffer was written.
        EXPECT_EQ(cdp_next_frame(&bad.p), -1) << c.what;
        EXPECT_TRUE(std::all_of(bad.buffer.begin(), bad.buffer.end(), [](uint8_t v) { return v == 0x11; }))
            << c.what;
    }
    EXPECT_EQ(cdp_next_frame(nullptr), -1);
}

TEST(Cdp, EveryFrameCodeWritesOrSkipsAsItSays) {
    // 300 pixels skipped by the long skip, then a run of 256 (n = 0), then a run of 300.
    Player pl(cdp_file(1, 0, {{0, 245, 246, 250, 247, 9, 250, 8, 251, 3, 7, 251, 0, 6, 252, 0x2C, 0x01, 5,
                               253, 0, 4, 254, 0x2C, 0x01, 3, 255}}));
    ASSERT_EQ(pl.open(), 1);
    // Answers 0 because the single frame was the last and the loop flag is 0.
    EXPECT_EQ(cdp_next_frame(&pl.p), 0);
    Bytes want(kCdpFrameBytes, 0x11);
    size_t at = 0;
    // Advances at by n pixels, writing v when it is 0 or more and keeping the 0x11 fill when it is
    // -1, which marks a skip.
    const auto put = [&](size_t n, int v) {
        for (size_t i = 0; i < n; ++i, ++at) {
            if (v >= 0) {
                want[at] = static_cast<uint8_t>(v);
            }
        }
    };
    // As the expected buffer shows: a byte up to 245 is one pixel, and 246 writes the next byte as
    // a pixel. 247 and 250 skip 2 and 5 pixels, and 251 n skips n. 252 skips a 16-bit
    // little-endian count (0x012C = 300). 253 n v writes n copies of v, with 0 meaning 256, and
    // 254 writes a 16-bit count of copies. 255 ends the frame.
    put(1, 0);
    put(1, 245);
    put(1, 250);  // escaped value
    put(2, -1);   // 247
    put(1, 9);
    put(5, -1);   // 250
    put(1, 8);
    put(3, -1);   // 251 3
    put(1, 7);
    put(0, -1);   // 251 0
    put(1, 6);
    put(300, -1);  // 252
    put(1, 5);
    put(256, 4);   // 253 with n = 0
    put(300, 3);   // 254
    EXPECT_EQ(pl.buffer, want);
}

TEST(Cdp, WritesStopAtTheBufferEnd) {
    // Frame 0: 254 with count 0 asks for 65 536 pixels; frame 1: skip to the last pixel, then
    // three pixels of which only the first fits; frame 2 shows the read position stayed right.
    Player pl(cdp_file(3, 0, {{254, 0, 0, 9, 255}, {252, 0xFF, 0xF9, 1, 2, 3, 255}, {5, 255}}));
    ASSERT_EQ(pl.open(), 1);
    EXPECT_EQ(cdp_next_frame(&pl.p), 1);
    EXPECT_TRUE(std::all_of(pl.buffer.begin(), pl.buffer.end(), [](uint8_t v) { return v == 9; }));
    EXPECT_EQ(cdp_next_frame(&pl.p), 1);
    // The bytes 0xFF, 0xF9, read low first, give 0xF9FF = 63999, the last pixel. So 1 lands there,
    // and 2 and 3 are dropped.
    EXPECT_EQ(pl.buffer[kCdpFrameBytes - 1], 1);
    EXPECT_EQ(pl.buffer[kCdpFrameBytes - 2], 9);
    EXPECT_EQ(cdp_next_frame(&pl.p), 0);
    // Reading 5 as frame 2's first pixel shows the dropped 2 and 3 were still consumed from the
    // file.
    EXPECT_EQ(pl.buffer[0], 5);
    EXPECT_EQ(pl.buffer[1], 9);
}

TEST(Cdp, EndCodeAloneKeepsThePicture) {
    // Frame 0 writes 10 pixels of 42 and ends; frame 1 is an end code alone.
    Player pl(cdp_file(2, 0, {{253, 10, 42, 255}, {255}}));
    ASSERT_EQ(pl.open(), 1);
    ASSERT_EQ(cdp_next_frame(&pl.p), 1);
    const Bytes after_first = pl.buffer;
    EXPECT_EQ(cdp_next_frame(&pl.p), 0);
    EXPECT_EQ(pl.buffer, after_first);
}

TEST(Cdp, EndOfFilmRewindsAndAnswersTheLoopFlag) {
    Player once(cdp_file(1, 0, {{77, 255}}));
    ASSERT_EQ(once.open(), 1);
    // A single-frame film that does not loop answers 0, yet it has still rewound to frame 0 and
    // position 784.
    EXPECT_EQ(cdp_next_frame(&once.p), 0);
    EXPECT_EQ(once.buffer[0], 77);
    EXPECT_EQ(once.p.current_frame, 0);
    EXPECT_EQ(once.p.read_position, 784u);

    Player looping(cdp_file(3, 1, {{1, 255}, {2, 255}, {3, 255}}));
    ASSERT_EQ(looping.open(), 1);
    for (int call = 0; call < 10; ++call) {
        EXPECT_EQ(cdp_next_frame(&looping.p), 1) << call;
        // Frame k writes k + 1 into pixel 0. After every third call current_frame wraps to 0, and
        // because the loop flag is set, each call answers 1.
        EXPECT_EQ(looping.buffer[0], call % 3 + 1) << call;
        EXPECT_EQ(looping.p.current_frame, (call + 1) % 3) << call;
    }
}

// Keeps a copy of the last palette the sink received so the test can compare it afterwards.
std::array<uint8_t, 768> g_sunk{};
int sink(const uint8_t rgb[768]) {
    std::memcpy(g_sunk.data(), rgb, g_sunk.size());
    return 1;
}

TEST(Cdp, ShowPaletteHandsTheFilesPaletteToTheSink) {
    Player pl(cdp_file(1, 0, {{255}}));
    ASSERT_EQ(pl.open(), 1);
    cdp_set_palette_sink(sink);
    cdp_show_palette(&pl.p);
    // Clears the sink so later tests do not call this helper.
    cdp_set_palette_sink(nullptr);
    // The palette handed over is the one stored at byte 16 of the file.
    EXPECT_EQ(std::memcmp(g_sunk.data(), pl.file.data() + 16, 768), 0);
}

}  // namespace
}  // namespace zv
