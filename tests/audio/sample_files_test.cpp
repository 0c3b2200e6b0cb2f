/*
 * Checks the sample readers in two ways: against sound files installed on the machine, and against
 * byte images built in memory. Each image is written to a temporary directory under a name whose
 * extension picks the reader, and then read back through `read`. The installed-file tests work out
 * what each file should yield from fixed header offsets and skip themselves when the files are
 * missing. The table tests say, case by case, either the bits, length, loop and leading values a
 * file must produce, or the substring its refusal reason in `sample_last_problem` must contain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/sample_bank.h"
#include "audio_fixtures.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Frees each sample through `sample_release` when its pointer leaves scope, including when an
// ASSERT returns early from a test.
struct SampleDeleter {
    void operator()(Sample* s) const { sample_release(s); }
};
using SamplePtr = std::unique_ptr<Sample, SampleDeleter>;

// A null result means the reader refused the file, and `sample_last_problem` then holds the reason
// the tests print or match.
SamplePtr read(const fs::path& path) { return SamplePtr(sample_read_file(path.c_str())); }

// Assembles a little-endian 32-bit value. The top byte is widened to uint32_t before its shift so
// that it never lands in the sign bit of an int: bytes 44 AC 00 00 give 44100.
uint32_t le32_at(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
           (static_cast<uint8_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

// Little-endian signed 16-bit: FF 7F gives 32767, and 00 80 gives -32768.
int16_t s16_at(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Reads sample i as int16 or int8 depending on `bits`, so 8-bit data is expected to be stored
// signed whatever its form in the file.
int32_t value(const Sample& s, int32_t i) {
    return s.bits == 16 ? static_cast<const int16_t*>(s.data)[i] : static_cast<const int8_t*>(s.data)[i];
}

// The error_code overload makes a missing directory yield an empty list instead of throwing, and
// the callers turn that into a skip. The extension match is exact and includes the dot.
std::vector<fs::path> files_in(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == extension) {
            out.push_back(e.path());
        }
    }
    return out;
}

// Mono 16-bit WAVE files of alsa-utils: a "fmt " chunk, then "data" at byte 44.
TEST(RealSampleFiles, AlsaWaveFilesLoadWhole) {
    const std::vector<fs::path> files = files_in("/usr/share/sounds/alsa", ".wav");
    if (files.empty()) {
        GTEST_SKIP() << "alsa-utils sounds not installed";
    }
    for (const fs::path& path : files) {
        const std::string bytes = test::read_file_bytes(path);
        // Confirms the canonical 44-byte layout before the fixed offsets below are trusted.
        ASSERT_EQ(bytes.substr(36, 4), "data") << path;
        // Bytes 40..43 hold the data size in bytes, and halving it gives 16-bit samples: 88200
        // bytes are 44100 samples.
        const int32_t length = static_cast<int32_t>(le32_at(bytes, 40) / 2);
        SamplePtr s = read(path);
        ASSERT_NE(s, nullptr) << path << ": " << sample_last_problem();
        EXPECT_EQ(s->bits, 16);
        // Bytes 24..27 are the sample rate in this layout.
        EXPECT_EQ(s->rate, static_cast<int32_t>(le32_at(bytes, 24)));
        EXPECT_EQ(s->length, length);
        // A file without loop points is expected to loop over the whole sample.
        EXPECT_EQ(s->loop_start, 0);
        EXPECT_EQ(s->loop_length, length);
        // Checks the first, middle and last samples, each read from byte 44 + 2i of the file.
        for (int32_t i : {0, length / 2, length - 1}) {
            EXPECT_EQ(value(*s, i), s16_at(bytes, 44 + 2 * static_cast<size_t>(i))) << path << " sample " << i;
        }
        EXPECT_GT(s->envelope_shift, 0);
    }
}

// Every GF1 patch of freepats: 16-bit signed looped waves, the first of each file.
TEST(RealSampleFiles, FreepatsPatchesLoadTheirFirstWave) {
    const std::vector<fs::path> files = files_in("/usr/share/midi/freepats", ".pat");
    if (files.empty()) {
        GTEST_SKIP() << "freepats not installed";
    }
    for (const fs::path& path : files) {
        const std::string bytes = test::read_file_bytes(path);
        // Bit 0 of this byte marks 16-bit data, and the divisor turns the header's byte counts
        // into sample counts: a 2000-byte wave with bit 0 set has 1000 samples.
        const uint8_t modes = static_cast<uint8_t>(bytes[294]);
        const uint32_t divisor = (modes & 1) ? 2 : 1;
        SamplePtr s = read(path);
        ASSERT_NE(s, nullptr) << path << ": " << sample_last_problem();
        EXPECT_EQ(s->bits, (modes & 1) ? 16 : 8) << path;
        EXPECT_EQ(s->length, static_cast<int32_t>(le32_at(bytes, 247) / divisor)) << path;
        EXPECT_EQ(s->rate, static_cast<uint8_t>(bytes[259]) | (static_cast<uint8_t>(bytes[260]) << 8)) << path;
        const uint32_t loop_start = le32_at(bytes, 251) / divisor;
        const uint32_t loop_end = le32_at(bytes, 255) / divisor;
        EXPECT_EQ(s->loop_start, static_cast<int32_t>(loop_start)) << path;
        // An empty loop stands for "to the end".
        const int32_t loop = static_cast<int32_t>(loop_end - loop_start);
        EXPECT_EQ(s->loop_length, loop != 0 ? loop : s->length - s->loop_start) << path;
        // Only signed 16-bit waves (bit 1 clear, as the unsigned cases below set it) are compared
        // raw; sample 1 at byte 337 puts the wave data at byte 335.
        if (s->bits == 16 && (modes & 2) == 0) {
            EXPECT_EQ(value(*s, 1), s16_at(bytes, 337)) << path;
        }
    }
}

// One byte image the readers must accept, with the result it must give. Only as many leading
// values as `first` lists are checked.
struct Accepted {
    const char* name;
    std::string bytes;
    int32_t bits;
    int32_t length;
    int32_t loop_start;
    int32_t loop_length;
    std::vector<int32_t> first;  // leading sample values, signed
};

// The file name's extension picks the reader: .wav, .rw8, .pat or .xi.
TEST(SampleFiles, ReadersTakeTheFormatsApart) {
    std::string s16;
    // Four signed extremes stored little-endian, reused as 16-bit data by several cases.
    for (int16_t v : {-32768, -1, 0, 32767}) {
        test::put16(s16, static_cast<uint16_t>(v));
    }
    // Unsigned 8-bit bytes: 128 is silence, so the expected values are the byte minus 128 (255
    // gives 127, 0 gives -128).
    const std::string u8 = {char(128), char(255), char(0), char(130), char(1)};
    const Accepted cases[] = {
        {"plain.wav", test::wave8({128, 255, 0, 130, 1}), 8, 5, 0, 5, {0, 127, -128, 2, -127}},
        {"smpl_no_loops.wav", test::riff(test::fmt_chunk(1, 8) + test::smpl_chunk(0) + test::chunk("data", u8)),
         8, 5, 0, 5, {0, 127}},
        {"smpl_loop.wav", test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8) + test::smpl_chunk(1, 1, 4)),
         8, 5, 1, 3, {0}},
        {"odd_chunk_padded.wav",
         test::riff(test::fmt_chunk(1, 8) + test::chunk("junk", "abc") + test::chunk("fact", "\5\0\0\0") +
                    test::chunk("data", u8)),
         8, 5, 0, 5, {0, 127, -128}},
        {"sixteen.wav", test::riff(test::fmt_chunk(1, 16) + test::chunk("data", s16)), 16, 4, 0, 4,
         {-32768, -1, 0, 32767}},
        {"twelve_bits.wav", test::riff(test::fmt_chunk(1, 12) + test::chunk("data", s16)), 16, 4, 0, 4, {-32768}},
        // A loop the file places past the data is cut to the data.
        {"loop_past_end.wav", test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8) + test::smpl_chunk(1, 2, 900)),
         8, 5, 2, 3, {0}},
        {"loop_start_past_end.wav",
         test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8) + test::smpl_chunk(1, 70, 90)), 8, 5, 5, 0, {0}},
        // Bytes after the RIFF size are not chunks.
        {"trailing.wav", test::wave8({128, 129}) + "garbage!", 8, 2, 0, 2, {0, 1}},
        {"signed.rw8", std::string("\x05\xFB\x7F\x80", 4), 8, 4, 0, 4, {5, -5, 127, -128}},
        {"unsigned8.pat", test::gus_patch(u8, 0x02, 1, 3), 8, 5, 1, 2, {0, 127, -128, 2}},
        {"signed16.pat", test::gus_patch(s16, 0x01, 2, 8), 16, 4, 1, 3, {-32768, -1, 0, 32767}},
        {"unsigned16.pat", test::gus_patch(std::string("\x00\x80\xFF\xFF", 4), 0x03), 16, 2, 0, 2, {0, 32767}},
        // Deltas 10, 10, -30, 5 give 10, 20, -10, -5.
        {"delta8.xi", test::xi_instrument(std::string("\x0A\x0A\xE2\x05", 4), 0x00, 1, 2), 8, 4, 1, 2,
         {10, 20, -10, -5}},
        // 16-bit: counts in bytes are halved; 1000, -3000, 32767 + 2 wraps.
        {"delta16.xi", test::xi_instrument(std::string("\xE8\x03\x48\xF4\xFF\x7F", 6), 0x10, 2, 4), 16, 3, 1, 2,
         {1000, -2000, 30767}},
        {"two_samples.xi", test::xi_instrument(std::string("\x01\x01", 2), 0x00, 0, 0, 2), 8, 2, 0, 2, {1, 2}},
    };
    // Every case is written under its own name, so each extension reaches its own reader.
    test::TempDir dir;
    for (const Accepted& c : cases) {
        SamplePtr s = read(dir.write(c.name, c.bytes));
        // ASSERT ends the whole test at the first refused file, printing that file's reason.
        ASSERT_NE(s, nullptr) << c.name << ": " << sample_last_problem();
        EXPECT_EQ(s->bits, c.bits) << c.name;
        EXPECT_EQ(s->length, c.length) << c.name;
        EXPECT_EQ(s->loop_start, c.loop_start) << c.name;
        EXPECT_EQ(s->loop_length, c.loop_length) << c.name;
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(value(*s, static_cast<int32_t>(i)), c.first[i]) << c.name << " sample " << i;
        }
    }
}

TEST(SampleFiles, MalformedFilesAreRefusedForTheirFault) {
    // The cut cases slice this installed patch at 300 and 1000 bytes, so the patch header checks
    // run on real data.
    const std::string real_patch = test::read_file_bytes("/usr/share/midi/freepats/Tone_000/079_Ocarina.pat");
    const std::string u8(10, char(128));
    std::string short_fmt;
    test::put16(short_fmt, 1);
    test::put16(short_fmt, 1);
    struct Refused {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    std::string beyond = test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8));
    beyond.resize(beyond.size() - 3);  // the data chunk now claims 3 bytes the file lacks
    const Refused cases[] = {
        {"stereo.wav", test::riff(test::fmt_chunk(2, 8) + test::chunk("data", u8)), "not mono"},
        {"float.wav", test::riff(test::fmt_chunk(1, 32, 22050, 3) + test::chunk("data", u8)), "not PCM"},
        {"24bit.wav", test::riff(test::fmt_chunk(1, 24) + test::chunk("data", u8)), "neither 8-bit nor 16-bit"},
        {"no_fmt.wav", test::riff(test::chunk("data", u8)), "no \"fmt \" chunk"},
        {"no_data.wav", test::riff(test::fmt_chunk(1, 8)), "no \"data\" chunk"},
        {"chunk_beyond.wav", beyond, "past the end of the file"},
        {"short_fmt.wav", test::riff(test::chunk("fmt ", short_fmt) + test::chunk("data", u8)), "too short"},
        {"short_smpl.wav", test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8) + test::smpl_chunk(1).substr(0, 8 + 36)),
         "past the end"},
        {"loopless_smpl.wav",
         test::riff(test::fmt_chunk(1, 8) + test::chunk("data", u8) + test::chunk("smpl", test::smpl_chunk(1).substr(8, 40))),
         "does not hold"},
        {"tiny.wav", std::string("RIFF\4\0\0", 7), "shorter than a RIFF header"},
        {"not_riff.wav", std::string("RIFX\4\0\0\0WAVE", 12), "not a RIFF WAVE file"},
        {"short.pat", real_patch.substr(0, 300), "shorter than a patch header"},
        {"cut.pat", real_patch.substr(0, 1000), "past the end of the file"},
        {"magic.pat", "GF1PATCH100" + std::string(400, '\0'), "not a GF1 patch"},
        {"short.xi", std::string(337, '\0'), "shorter than an instrument header"},
        {"long.xi", test::xi_instrument("\1\2\3", 0, 0, 0, 1, 4), "past the end of the file"},
        {"long_headers.xi", test::xi_instrument("\1\2\3", 0, 0, 0, 3).substr(0, 400), "past the end of the file"},
        {"empty.xi", test::xi_instrument("\1\2\3", 0, 0, 0, 0), "without a sample"},
        {"empty.rw8", "", "cannot be read"},
        {"sound.ogg", "OggS", "not a sample file extension"},
    };
    test::TempDir dir;
    for (const Refused& c : cases) {
        SamplePtr s = read(dir.write(c.name, c.bytes));
        EXPECT_EQ(s, nullptr) << c.name;
        // Only a substring of the reason must match, so the full message may carry more detail.
        EXPECT_NE(std::string(sample_last_problem()).find(c.problem), std::string::npos)
            << c.name << ": " << sample_last_problem();
    }
}

TEST(SampleFiles, EnvelopeMeasuresActivityPerSixtyFourth) {
    // 6401 samples: silence, then a full-swing +-100 square wave from sample 3200 on. Runs of 100
    // samples; a loud run sums 100 steps of 200, x 256 / 100 = 51200, halved 8 times to 200.
    std::vector<int8_t> values(6401, 0);
    for (size_t i = 3200; i < values.size(); ++i) {
        values[i] = i % 2 == 0 ? 100 : -100;
    }
    test::TempDir dir;
    // A .rw8 file holds raw signed bytes, so these values are the sample as written.
    SamplePtr s = read(dir.write("e.rw8", test::raw8(values)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->envelope_shift, 0);
    EXPECT_EQ(s->envelope[0], 0);
    EXPECT_EQ(s->envelope[30], 0);
    EXPECT_EQ(s->envelope[31], 1) << "its last step reaches into the loud part";
    EXPECT_EQ(s->envelope[32], 200);
    EXPECT_EQ(s->envelope[63], 200);
    // Index 3099 falls in run 30 and index 3100 in run 31, with runs of 100 samples each.
    EXPECT_EQ(sample_envelope_at(*s, 3099), 0);
    EXPECT_EQ(sample_envelope_at(*s, 3100), 1);
    EXPECT_EQ(sample_envelope_at(*s, 3200), 200);
    EXPECT_EQ(sample_envelope_at(*s, 1 << 30), 200) << "past the end reads the last entry";

    // Fewer than 65 samples: runs of one sample, no division by zero.
    SamplePtr tiny = read(dir.write("t.rw8", test::raw8({0, 100, 0})));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->envelope[0], 200);  // 100 x 256 halved 7 times
    EXPECT_EQ(tiny->envelope[1], 200);
    EXPECT_EQ(tiny->envelope[2], 0);
    // The shift here differs from the 0 of the 6401-sample file, so it depends on the sample's
    // length or level.
    EXPECT_EQ(tiny->envelope_shift, 1);
}

}  // namespace
}  // namespace zv
