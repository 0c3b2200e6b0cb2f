// The music decoder on Ogg files nobody here wrote (the freedesktop sound theme), read from a file
// and from memory, and on damaged copies of them, as a player's own music folder may hold.
#include "audio/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The installed sound theme directory; every test skips when bell.oga is absent.
const fs::path kSounds = "/usr/share/sounds/freedesktop/stereo";

// Pulls 1024-frame blocks in the requested channel count until a read returns 0 frames. Each read
// returns frames, so `got * channels` values are kept, which may differ from the stream's own
// channel count.
std::vector<int16_t> decode_all(VorbisDecoder* v, int32_t channels) {
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(static_cast<size_t>(1024 * channels));
    while (const int32_t got = vorbis_read_interleaved(v, block.data(), channels, 1024)) {
        pcm.insert(pcm.end(), block.begin(), block.begin() + got * channels);
    }
    return pcm;
}

class VorbisDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSounds / "bell.oga")) {
            GTEST_SKIP() << "sound-theme-freedesktop not installed";
        }
    }
};

// Decodes each sound twice, once from the file and once from memory. It checks that both report
// the same rate, channels and length, that both give identical samples, that a seek back to the
// start replays those samples, and that asking for the other channel count converts stereo to mono
// or mono to stereo.
TEST_F(VorbisDecoderTest, FilesAndMemoryGiveTheSameStreamFromItsStartAgain) {
    struct Case {
        const char* file;
        int32_t rate, channels;
        uint64_t frames;
    };
    const Case cases[] = {{"bell.oga", 44100, 2, 6151}, {"audio-channel-front-center.oga", 48000, 1, 68545}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = kSounds / c.file;
        const std::string bytes = test::read_file_bytes(path);
        std::string problem;
        VorbisDecoder* file = vorbis_open_file(path.c_str(), &problem);
        ASSERT_NE(file, nullptr) << problem;
        VorbisDecoder* memory =
            vorbis_open_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &problem);
        ASSERT_NE(memory, nullptr) << problem;
        for (VorbisDecoder* v : {file, memory}) {
            EXPECT_EQ(vorbis_info(v).rate, c.rate);
            EXPECT_EQ(vorbis_info(v).channels, c.channels);
            EXPECT_EQ(vorbis_length_frames(v), c.frames);
        }
        const std::vector<int16_t> from_file = decode_all(file, c.channels);
        EXPECT_EQ(from_file.size(), c.frames * static_cast<uint64_t>(c.channels)) << "as long as its last page says";
        EXPECT_EQ(decode_all(memory, c.channels), from_file);
        // Once the stream has ended, a further read gives 0 frames, even with a null buffer.
        EXPECT_EQ(vorbis_read_interleaved(file, nullptr, c.channels, 1), 0);

        // Looping: back to the start, the same samples again.
        ASSERT_TRUE(vorbis_seek_start(memory));
        std::vector<int16_t> again(static_cast<size_t>(1000 * c.channels));
        ASSERT_EQ(vorbis_read_interleaved(memory, again.data(), c.channels, 1000), 1000);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), from_file.begin()));

        // The other channel count: a stereo stream summed for mono, a mono one on both sides.
        ASSERT_TRUE(vorbis_seek_start(file));
        // Maps 1 to 2 and 2 to 1.
        const int32_t other = 3 - c.channels;
        const std::vector<int16_t> converted = decode_all(file, other);
        ASSERT_EQ(converted.size(), c.frames * static_cast<uint64_t>(other));
        int32_t worst = 0;
        for (uint64_t f = 0; f < c.frames; ++f) {
            if (c.channels == 2) {
                // A stereo pair is expected to be summed and clamped to int16; a difference of at
                // most 1 is allowed.
                const int32_t sum = from_file[2 * f] + from_file[2 * f + 1];
                worst = std::max(worst, std::abs(std::clamp(sum, -32768, 32767) - converted[f]));
            } else {
                worst = std::max({worst, std::abs(converted[2 * f] - from_file[f]),
                                  std::abs(converted[2 * f + 1] - from_file[f])});
            }
        }
        EXPECT_LE(worst, 1) << "rounding once instead of twice";
        vorbis_close(file);
        vorbis_close(memory);
    }
}

// CRC-32 as Ogg pages use it: MSB first, polynomial 0x04C11DB7, initial value 0 and no final
// inversion, computed over the page with its checksum field zeroed.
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

// Every byte of the page at `page` from `from` on scrambled, and its checksum made right again, so
// the damage reaches the decoder instead of being dropped by the container.
std::string scrambled_page(std::string ogg, size_t page, size_t from) {
    // An Ogg page is 27 header bytes, then a segment table, then the sum of its lacing values.
    // Three segments of 255, 255 and 10 give 27 + 3 + 520 = 550 bytes.
    const size_t segments = static_cast<uint8_t>(ogg[page + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) {
        size += static_cast<uint8_t>(ogg[page + 27 + i]);
    }
    uint32_t noise = 12345;
    // `from` counts from the start of the page body, after the segment table; the noise bytes come
    // from a fixed seed, so every run is identical.
    for (size_t at = page + 27 + segments + from; at < page + size; ++at) {
        noise = noise * 1103515245u + 12345u;
        ogg[at] = static_cast<char>(noise >> 16);
    }
    // The checksum bytes 22..25 must be zero while the CRC is computed, and the result is then
    // stored little-endian in their place.
    for (size_t i = 0; i < 4; ++i) {
        ogg[page + 22 + i] = '\0';
    }
    const uint32_t crc = ogg_crc(ogg.substr(page, size));
    for (size_t i = 0; i < 4; ++i) {
        ogg[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    return ogg;
}

// Damaged files either do not open, with the reason said, or decode what can be decoded and end;
// nothing is read outside the data (the sanitizer build checks that).
TEST_F(VorbisDecoderTest, DamagedStreamsAreRefusedOrEndWhereTheDamageStopsThem) {
    const std::string good = test::read_file_bytes(kSounds / "audio-channel-front-center.oga");
    const uint64_t whole = 68545;
    // Starting the search at 4 skips the first page's own capture pattern. This relies on no
    // "OggS" bytes appearing inside a page body.
    const size_t second_page = good.find("OggS", 4);
    const size_t third_page = good.find("OggS", second_page + 4);
    const size_t last_page = good.rfind("OggS");
    ASSERT_NE(third_page, std::string::npos);
    std::string every_tenth = good;
    // Flipping starts 100 bytes into the third page, so the header pages stay intact and the file
    // still opens.
    for (size_t at = third_page + 100; at < every_tenth.size(); at += 10) {
        every_tenth[at] = static_cast<char>(every_tenth[at] ^ 0x5A);
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;  // null: it opens
    };
    // An empty problem string matches any reason, but the reason must still be non-empty; a null
    // problem means the file must open.
    const Case cases[] = {
        {"empty", "", "not an Ogg Vorbis stream"},
        {"text", "not an ogg file at all, just some words", "not an Ogg Vorbis stream"},
        {"cut in the first header", good.substr(0, 40), ""},
        {"cut in the codebooks", good.substr(0, second_page + 200), ""},
        {"codebooks scrambled", scrambled_page(good, second_page, 60), ""},
        {"cut in half", good.substr(0, good.size() / 2), nullptr},
        {"cut before the last page", good.substr(0, last_page), nullptr},
        {"every tenth byte of the audio flipped", every_tenth, nullptr},
        {"an audio page scrambled", scrambled_page(good, third_page, 0), nullptr},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("track.ogg", c.bytes);
        const fs::path path = dir.path() / "track.ogg";
        std::string from_file, from_memory;
        VorbisDecoder* file = vorbis_open_file(path.c_str(), &from_file);
        VorbisDecoder* memory =
            vorbis_open_memory(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &from_memory);
        if (c.problem != nullptr) {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(memory, nullptr);
            EXPECT_NE(from_file.find(c.problem), std::string::npos) << from_file;
            EXPECT_FALSE(from_file.empty());
            // File and memory openings must give the same reason.
            EXPECT_EQ(from_memory, from_file);
            continue;
        }
        ASSERT_NE(file, nullptr) << from_file;
        ASSERT_NE(memory, nullptr) << from_memory;
        const std::vector<int16_t> pcm = decode_all(file, 1);
        // The stream is mono, so decoding to one channel gives one value per frame, and damage
        // must leave fewer than the full 68545.
        EXPECT_LT(pcm.size(), whole) << "the damage costs samples";
        // The stereo read of the same damage gives exactly twice as many values.
        EXPECT_EQ(decode_all(memory, 2).size(), 2 * pcm.size());
        // A failed seek is allowed; only a seek that succeeds is decoded again.
        if (vorbis_seek_start(file)) {
            EXPECT_LT(decode_all(file, 1).size(), whole) << "a loop over the damage ends too";
        }
        vorbis_close(file);
        vorbis_close(memory);
    }
}

}  // namespace
}  // namespace zv
