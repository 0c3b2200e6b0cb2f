/*
 * Checks the generated sound data in two ways. The SampleSet suite builds the sound and engine
 * files once into a shared tree. It then tests each catalogue entry's sample for presence, rate,
 * loop marks, level, clicks and format coverage, and also checks the engine tables and the
 * validator's reports on a damaged copy written to disk. The SampleFiles tests write a small
 * fixture in each format and check byte offsets, round trips and the refusal of damaged input.
 * Catalogue entries lead to directories through dirs_of, to paths through files_numbered, and to
 * SampleData through read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "audio/sound_catalogue.h"
#include "datagen/generators.h"
#include "datagen/sound/sample_writers.h"
#include "platform/crc32.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;
using datagen::SampleData;
using datagen::SampleFormat;

// Assembles a little-endian value from the bytes at the offset, for example bytes 0x34 0x12 give
// 0x1234; le32 joins two such halves, the higher one shifted up by 16.
uint32_t le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const Bytes& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Turns backslash separators into forward slashes, because the tree's paths are split and compared
// on '/' by files_numbered and the tests below.
std::string data_path(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// The directories a catalogue entry's sample lives in (per track and per car model for their banks).
std::vector<std::string> dirs_of(const SoundId& id) {
    std::vector<std::string> dirs;
    // A race sound lives in the single directory picked by its slot, while level and car sounds
    // must exist in every one of their directories; any other bank falls to the menu directory.
    if (id.bank == kSoundBankRace) {
        dirs.push_back(data_path(kRaceSoundDirs[static_cast<size_t>(id.slot)]));
    } else if (id.bank == kSoundBankLevel) {
        for (const char* d : kLevelSoundDirs) {
            dirs.push_back(data_path(d));
        }
    } else if (id.bank == kSoundBankCars) {
        for (const char* d : kCarSoundDirs) {
            dirs.push_back(data_path(d));
        }
    } else {
        dirs.push_back(data_path(kMenuSoundDir));
    }
    return dirs;
}

// Concatenates the race, level, car and menu tables in that order, keeping any repeated entries.
std::vector<SoundId> all_sounds() {
    std::vector<SoundId> all(kRaceSounds.begin(), kRaceSounds.end());
    all.insert(all.end(), kLevelSounds.begin(), kLevelSounds.end());
    all.insert(all.end(), kCarSounds.begin(), kCarSounds.end());
    all.insert(all.end(), kMenuSounds.begin(), kMenuSounds.end());
    return all;
}

// Only the first character is tested, so "3effect.wav" counts as a sample name; the cast to
// unsigned char keeps std::isdigit defined for bytes above 127.
bool is_sample_name(const std::string& name) {
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
}

// SampleData holds signed values, so 16-bit samples reach 32768 and 8-bit ones 128; dividing a
// peak by this gives its fraction of full scale.
double full_scale(int bits) { return bits == 16 ? 32768.0 : 128.0; }

// Largest absolute value, or 0 for an empty vector.
int32_t peak_of(const std::vector<int32_t>& v) {
    int32_t p = 0;
    for (int32_t s : v) {
        p = std::max(p, std::abs(s));
    }
    return p;
}

// The sound and engine files, built once for every test of the suite.
class SampleSet : public ::testing::Test {
protected:
    // Runs once before the suite's first test: both builders add their files to the same tree,
    // which every test then reads through the static tree_.
    static void SetUpTestSuite() {
        tree_ = new datagen::DataTree;
        datagen::build_sounds(*tree_);
        datagen::build_engine_tables(*tree_);
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }

    // The files of a directory whose names start with the sample number, as the slot loader
    // numbers them.
    static std::vector<std::string> files_numbered(const std::string& dir, int number) {
        std::vector<std::string> found;
        for (const auto& [path, bytes] : tree_->files()) {
            const std::string name = path.substr(path.rfind('/') + 1);
            // Keeps only direct children of dir: the path must start with dir plus '/' and hold no
            // further '/'. std::atoi reads the leading digits, so "GENERAL/SOUND/DIV/12.WAV"
            // matches number 12.
            if (path.compare(0, dir.size() + 1, dir + "/") == 0 && path.find('/', dir.size() + 1) == std::string::npos &&
                is_sample_name(name) && std::atoi(name.c_str()) == number) {
                found.push_back(path);
            }
        }
        return found;
    }

    // The bare file name goes to read_sample with the bytes. A failed read is a non-fatal
    // expectation carrying the reader's reason, and the default-filled s is still returned; at()
    // throws for a path missing from the tree.
    static SampleData read(const std::string& path) {
        SampleData s;
        std::string why;
        EXPECT_TRUE(datagen::read_sample(path.substr(path.rfind('/') + 1), tree_->files().at(path), s, why))
            << path << ": " << why;
        return s;
    }

    static datagen::DataTree* tree_;
};

datagen::DataTree* SampleSet::tree_ = nullptr;

// Each catalogue sound needs exactly one numbered file in each of its directories, readable at
// 22050 Hz, whose loop mark matches the catalogue's loop flag.
TEST_F(SampleSet, EveryCatalogueSoundHasExactlyOneReadableFile) {
    for (const SoundId& id : all_sounds()) {
        for (const std::string& dir : dirs_of(id)) {
            const std::vector<std::string> files = files_numbered(dir, id.number);
            ASSERT_EQ(files.size(), 1u) << dir << " sample " << id.number;
            const SampleData s = read(files[0]);
            EXPECT_EQ(s.rate, 22050) << files[0];
            if (files[0].find(".RW8") == std::string::npos) {  // raw data has no loop marks: it loops whole
                EXPECT_EQ(s.looped, id.loop) << files[0] << ": the file should mark its loop exactly when it is one";
            }
        }
    }
}

// Loud enough to hear, never at full scale; one-shots start and stop at silence, not mid-wave.
TEST_F(SampleSet, SamplesUseTheirRangeWithoutClippingOrClicks) {
    // at(0) throws when a sample is missing, so this test relies on the one above having passed.
    for (const SoundId& id : all_sounds()) {
        for (const std::string& dir : dirs_of(id)) {
            const std::string path = files_numbered(dir, id.number).at(0);
            const SampleData s = read(path);
            const double fs = full_scale(s.bits);
            // For example, a 16-bit peak of 16384 gives 0.5, which lies inside the required 0.3 to
            // 0.95.
            const double peak = peak_of(s.values) / fs;
            EXPECT_LT(peak, 0.95) << path;
            EXPECT_GT(peak, 0.3) << path;
            if (!id.loop) {
                // Two percent of full scale is about 2 for 8-bit data and about 655 for 16-bit
                // data.
                EXPECT_LE(std::abs(s.values.front()) / fs, 0.02) << path;
                EXPECT_LE(std::abs(s.values.back()) / fs, 0.02) << path;
            }
        }
    }
}

TEST_F(SampleSet, LoopsJoinWithoutAClick) {
    for (const SoundId& id : all_sounds()) {
        if (!id.loop) {
            continue;
        }
        for (const std::string& dir : dirs_of(id)) {
            const std::string path = files_numbered(dir, id.number).at(0);
            const SampleData s = read(path);
            const std::vector<int32_t>& v = s.values;
            // The loop covers the samples from start up to end, excluding end.
            const size_t start = static_cast<size_t>(s.loop_start);
            const size_t end = start + static_cast<size_t>(s.loop_length);
            // A loop of at least 1000 samples also leaves start + 1 and end - 2 in range for the
            // checks below.
            ASSERT_GE(s.loop_length, 1000) << path;
            const double peak = peak_of(v);
            // The loop wraps from its last sample to its first: that is a rising zero crossing.
            EXPECT_LE(std::abs(v[start]), 0.1 * peak) << path;
            // The last sample of the loop must not lie above its first, so playback steps upward
            // as it wraps.
            EXPECT_GE(v[start], v[end - 1]) << path;
            // Where the data goes on past the loop, the loop's first samples are what follows.
            if (end + 1 < v.size()) {
                EXPECT_LE(std::abs(v[end] - v[start]), 0.02 * peak) << path;
                EXPECT_LE(std::abs((v[end + 1] - v[end]) - (v[start + 1] - v[start])), 0.02 * peak) << path;
            }
            // The join is no sharper than the sound's own steps: predict each sample from the two
            // before it and compare the miss at the join with the largest miss inside the loop.
            auto miss = [&](int32_t a, int32_t b, int32_t next) { return std::abs(next - (2 * b - a)); };
            // miss measures how far a sample strays from a straight line through the two before
            // it: with a = 10 and b = 20 the line predicts 30, so a next sample of 33 misses by 3.
            int32_t largest = 0;
            for (size_t i = start + 2; i < end; ++i) {
                largest = std::max(largest, miss(v[i - 2], v[i - 1], v[i]));
            }
            // These two checks predict across the wrap, first v[start] from the loop's last two
            // samples and then v[start + 1] from v[end - 1] and v[start].
            EXPECT_LE(miss(v[end - 2], v[end - 1], v[start]), largest) << path;
            EXPECT_LE(miss(v[end - 1], v[start], v[start + 1]), largest) << path;
        }
    }
}

// Every numbered file is sorted into a variant by its extension and bit depth. RW8 has no bit
// depth, looped WAV files get " smpl", and PAT files take their signedness from flag 0x02 of byte
// 294. The set must equal the eleven expected variants exactly, so a missing or an extra variant
// both fail.
TEST_F(SampleSet, EveryFormatVariantTheGameReadsIsUsed) {
    std::set<std::string> used;
    for (const auto& [path, bytes] : tree_->files()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        if (!is_sample_name(name)) {
            continue;
        }
        const SampleData s = read(path);
        const std::string ext = name.substr(name.find('.') + 1);
        std::string variant = ext == "RW8" ? ext : ext + std::to_string(s.bits);
        if (ext == "WAV" && s.looped) {
            variant += " smpl";
        }
        if (ext == "PAT") {
            variant += (bytes[294] & 0x02) ? " unsigned" : " signed";
        }
        used.insert(variant);
    }
    const std::set<std::string> expected = {"WAV8",         "WAV8 smpl",      "WAV16",          "WAV16 smpl",
                                            "PAT8 signed",  "PAT8 unsigned",  "PAT16 signed",   "PAT16 unsigned",
                                            "XI8",          "XI16",           "RW8"};
    EXPECT_EQ(used, expected);
}

// Each car's table file is read as signed bytes, with table t's entry i at t * kEngineTableEntries
// + i. Tables 0 and 2 must never fall and must end higher than they start; tables 1 and 3 must
// stay within a bounded range.
TEST_F(SampleSet, EngineTablesRiseWithTheRevsAndDifferBetweenCars) {
    std::set<uint32_t> distinct;  // checksums: equal tables always give equal sums
    for (const char* dir : kCarSoundDirs) {
        const std::string path = data_path(dir) + "/" + kEngineTableFile;
        const Bytes& b = tree_->files().at(path);
        ASSERT_EQ(b.size(), static_cast<size_t>(kEngineTableFileSize)) << path;
        auto at = [&](int table, int i) { return static_cast<int>(static_cast<int8_t>(b[static_cast<size_t>(table * kEngineTableEntries + i)])); };
        for (int pitch_table : {0, 2}) {
            EXPECT_LT(at(pitch_table, 0), at(pitch_table, kEngineTableEntries - 1)) << path;
            for (int i = 0; i < kEngineTableEntries; ++i) {
                // The rate stays positive down to an entry of -33, since -33 * 600 + 20000 = 200,
                // while -34 gives -400.
                EXPECT_GT(at(pitch_table, i) * 600 + 20000, 0) << path << ": playback rate must stay positive";
                if (i > 0) {
                    EXPECT_GE(at(pitch_table, i), at(pitch_table, i - 1)) << path << " entry " << i;
                }
            }
        }
        for (int level_table : {1, 3}) {
            for (int i = 0; i < kEngineTableEntries; ++i) {
                EXPECT_GE(at(level_table, i), 0) << path;
                // With 650 per step the largest allowed entry is 100: 100 * 650 = 65000, whereas
                // 101 gives 65650.
                EXPECT_LE(at(level_table, i) * 650, 65536) << path;
            }
        }
        EXPECT_GT(at(1, 0), 0) << path << ": a standing car idles audibly";
        distinct.insert(crc32_of(b.data(), b.size()));
    }
    // Equal tables give equal checksums, so one checksum per car directory shows that no two cars
    // share a table.
    EXPECT_EQ(distinct.size(), kCarSoundDirs.size());
}

// Writes the whole tree to a temporary directory and breaks it in five ways: a missing sample, a
// truncated patch, a sample numbered above 15, a second file beside COLL's 3.XI, and a raw file of
// 40 bytes.
TEST_F(SampleSet, ValidatorReportsBrokenSampleDirectories) {
    test::TempDir dir;
    const auto root = dir.path() / "set";
    tree_->write(root);
    std::filesystem::remove(root / "GENERAL/SOUND/DIV/5.WAV");
    std::filesystem::resize_file(root / "GENERAL/SOUND/SKID/1.PAT", std::filesystem::file_size(root / "GENERAL/SOUND/SKID/1.PAT") - 10);
    std::filesystem::copy_file(root / "GENERAL/SOUND/DIV/0.WAV", root / "GENERAL/SOUND/ROLL/17.WAV");
    std::filesystem::copy_file(root / "GENERAL/SOUND/DIV/0.WAV", root / "GENERAL/SOUND/COLL/3.WAV");
    dir.write("set/quorvath/data/sound/1.RW8", std::string(40, 1));

    datagen::Problems problems;
    datagen::validate_sounds(root, problems);
    const std::vector<std::string> expected = {
        "GENERAL/SOUND/DIV: sample 5 missing",
        "GENERAL/SOUND/SKID/1.PAT: wave size",
        "GENERAL/SOUND/ROLL/17.WAV: sample number above 15",
        "GENERAL/SOUND/COLL/3.XI: a second file for sample 3",
        "quorvath/data/sound/1.RW8: only 40 samples",  // too short for the loudness envelope
    };
    // The count check, together with the substring matches below, means each expected problem is
    // reported and nothing else is.
    EXPECT_EQ(problems.list.size(), expected.size());
    for (const std::string& e : expected) {
        EXPECT_TRUE(std::any_of(problems.list.begin(), problems.list.end(),
                                [&](const std::string& p) { return p.find(e) != std::string::npos; }))
            << "no problem reported like: " << e;
    }
}

// --- the file formats ------------------------------------------------------------------------------

SampleData fixture(int bits) {
    // The 16-bit values include both extremes, 32767 and -32768, and the 8-bit values include -128
    // and 127. The loop starts at index 2 and spans 4 samples, so indices 2 to 5 are looped.
    SampleData s;
    s.bits = bits;
    s.values = bits == 16 ? std::vector<int32_t>{0, 1000, 32767, -32768, -5, 12345, 7}
                          : std::vector<int32_t>{0, 50, 100, -100, -128, 127, 3, -3, 10};
    s.looped = true;
    s.loop_start = 2;
    s.loop_length = 4;
    return s;
}

// Finds a RIFF chunk by walking the chunk list as the game does (pad byte after odd sizes).
size_t find_chunk(const Bytes& b, const char* id) {
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = le32(b, pos + 4);
        if (std::memcmp(&b[pos], id, 4) == 0) {
            return pos;
        }
        // Each chunk's 8-byte header and its body are skipped, plus one pad byte after an odd
        // size: the 9-byte 8-bit data chunk moves the walk on by 18.
        pos += 8 + size + (size & 1);
    }
    return 0;
}

TEST(SampleFiles, FieldsSitWhereTheGameReadsThem) {
    {
        const SampleData s = fixture(8);
        const Bytes b = datagen::write_sample(SampleFormat::Wav8, s, "0.WAV");
        // The RIFF size counts everything after its own 8-byte id and size field.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        const size_t fmt = find_chunk(b, "fmt ");
        const size_t data = find_chunk(b, "data");
        const size_t smpl = find_chunk(b, "smpl");
        ASSERT_TRUE(fmt && data && smpl);
        EXPECT_EQ(le16(b, fmt + 8), 1u);   // PCM
        EXPECT_EQ(le16(b, fmt + 10), 1u);  // mono
        EXPECT_EQ(le32(b, fmt + 12), 22050u);
        EXPECT_EQ(le16(b, fmt + 22), 8u);
        ASSERT_EQ(le32(b, data + 4), 9u);
        // The stored byte is 128 plus the sample, so fixture value -100 at index 3 becomes 28.
        EXPECT_EQ(b[data + 8 + 3], 128 - 100);  // 8-bit WAVE data is unsigned
        EXPECT_GT(smpl, data) << "the odd data chunk is padded and the walk still finds what follows";
        EXPECT_GE(le32(b, smpl + 4), 84u) << "the game reads 84 bytes of it";
        // One loop, stored at offset 28 of the smpl body.
        EXPECT_EQ(le32(b, smpl + 8 + 28), 1u);
        EXPECT_EQ(le32(b, smpl + 8 + 44), 2u);
        EXPECT_EQ(le32(b, smpl + 8 + 48), 6u);  // read as start + length
    }
    {
        const SampleData s = fixture(16);
        const Bytes b = datagen::write_sample(SampleFormat::Pat16Unsigned, s, "1.PAT");
        EXPECT_EQ(std::memcmp(b.data(), "GF1PATCH110\0", 12), 0);
        // Seven 16-bit samples take 14 bytes; the loop start 4 and loop end 12 below are also byte
        // offsets, samples 2 and 6 doubled.
        EXPECT_EQ(le32(b, 247), 14u);  // bytes, halved by the reader
        EXPECT_EQ(le32(b, 251), 4u);
        EXPECT_EQ(le32(b, 255), 12u);
        EXPECT_EQ(le16(b, 259), 22050u);
        EXPECT_EQ(b[294] & 0x03, 0x03);  // 16-bit, unsigned
        // Unsigned storage adds 32768, so -32768 becomes 0; the sample data begins at byte 335.
        EXPECT_EQ(le16(b, 335 + 2 * 3), 0u);  // -32768 stored unsigned
        EXPECT_EQ(b.size(), 335u + 14u);
    }
    {
        const SampleData s = fixture(16);
        const Bytes b = datagen::write_sample(SampleFormat::Xi16, s, "2.XI");
        EXPECT_EQ(le32(b, 298), 14u);
        EXPECT_EQ(le32(b, 302), 4u);
        // The instrument stores the loop's length, 4 samples or 8 bytes, where the patch stores
        // the loop's end.
        EXPECT_EQ(le32(b, 306), 8u);
        // Flag 0x10 marks 16-bit data; the 8-bit instrument below leaves it clear.
        EXPECT_NE(b[298 + 14] & 0x10, 0);
        EXPECT_EQ(le16(b, 338 + 2), 1000u);      // deltas: 1000 - 0
        EXPECT_EQ(le16(b, 338 + 2 * 3), 1u);     // -32768 - 32767 wraps to 1
        EXPECT_EQ(b.size(), 338u + 14u);
    }
    {
        const SampleData s = fixture(8);
        const Bytes b = datagen::write_sample(SampleFormat::Xi8, s, "3.XI");
        EXPECT_EQ(le32(b, 298), 9u);
        EXPECT_EQ(b[298 + 14] & 0x10, 0);
        // The difference -200 stored in a byte gives -200 + 256 = 56.
        EXPECT_EQ(b[338 + 3], 56);  // -100 - 100 wraps
    }
}

// Each of the eight formats is written and read back, once with the fixture's loop and once
// without it. An unlooped sample reads back as a loop from 0 over all of its samples.
TEST(SampleFiles, EveryFormatReadsBackWhatWasWritten) {
    const SampleFormat formats[] = {SampleFormat::Wav8,  SampleFormat::Wav16, SampleFormat::Pat8,
                                    SampleFormat::Pat8Unsigned, SampleFormat::Pat16, SampleFormat::Pat16Unsigned,
                                    SampleFormat::Xi8,   SampleFormat::Xi16};
    for (SampleFormat f : formats) {
        for (bool looped : {true, false}) {
            // Each format gets the fixture with that format's bit depth.
            SampleData s = fixture(datagen::sample_bits(f));
            s.looped = looped;
            const std::string name = std::string("4") + datagen::sample_extension(f);
            SampleData back;
            std::string why;
            ASSERT_TRUE(datagen::read_sample(name, datagen::write_sample(f, s, name), back, why)) << name << why;
            EXPECT_EQ(back.values, s.values) << name;
            EXPECT_EQ(back.bits, s.bits) << name;
            EXPECT_EQ(back.rate, 22050) << name;
            EXPECT_EQ(back.looped, looped) << name;
            EXPECT_EQ(back.loop_start, looped ? 2 : 0) << name;
            EXPECT_EQ(back.loop_length, looped ? 4 : static_cast<int32_t>(s.values.size())) << name;
        }
    }
    SampleData raw = fixture(8);
    raw.looped = false;
    const Bytes b = datagen::write_sample(SampleFormat::Raw8, raw, "5.RW8");
    // Raw data keeps two's-complement bytes rather than adding 128 as WAVE does: -100, -128 and -3
    // become 156, 128 and 253.
    EXPECT_EQ(b, Bytes({0, 50, 100, 156, 128, 127, 3, 253, 10}));
}

// Damage the reader has to notice, each made from a good file.
TEST(SampleFiles, ReaderRefusesDamagedFiles) {
    // The offsets below are taken once from the good 16-bit WAVE; each case damages a fresh copy,
    // so no damage reaches another case.
    const Bytes wav = datagen::write_sample(SampleFormat::Wav16, fixture(16), "0.WAV");
    const Bytes pat = datagen::write_sample(SampleFormat::Pat8, fixture(8), "0.PAT");
    const Bytes xi = datagen::write_sample(SampleFormat::Xi8, fixture(8), "0.XI");
    const size_t fmt = find_chunk(wav, "fmt ");
    const size_t smpl = find_chunk(wav, "smpl");
    struct Case {
        const char* what;
        const char* name;
        Bytes bytes;
        std::function<void(Bytes&)> damage;
    };
    // Some cases break a bound: the 16-bit fixture has 7 samples, so a loop end of 8 overruns it.
    // A patch loop end of 1 lies before the start at 2. An instrument loop of 9 from start 2
    // passes the 9 samples, and cutting the instrument to 300 bytes drops its loop fields.
    const std::vector<Case> cases = {
        {"stereo", "0.WAV", wav, [&](Bytes& b) { b[fmt + 10] = 2; }},
        {"not PCM", "0.WAV", wav, [&](Bytes& b) { b[fmt + 8] = 3; }},
        {"RIFF size", "0.WAV", wav, [](Bytes& b) { b.push_back(0); }},
        {"chunk past the end", "0.WAV", wav, [&](Bytes& b) { datagen::set_u32(b, smpl + 4, 1000); }},
        {"loop past the data", "0.WAV", wav, [&](Bytes& b) { datagen::set_u32(b, smpl + 8 + 48, 8); }},
        {"patch magic", "0.PAT", pat, [](Bytes& b) { b[3] = 'X'; }},
        {"patch data cut short", "0.PAT", pat, [](Bytes& b) { b.pop_back(); }},
        {"patch loop end before start", "0.PAT", pat, [](Bytes& b) { datagen::set_u32(b, 255, 1); }},
        {"instrument loop past the data", "0.XI", xi, [](Bytes& b) { datagen::set_u32(b, 306, 9); }},
        {"instrument header cut", "0.XI", xi, [](Bytes& b) { b.resize(300); }},
        {"unknown extension", "0.VOC", wav, [](Bytes&) {}},
        {"empty raw file", "0.RW8", Bytes{}, [](Bytes&) {}},
    };
    for (const Case& c : cases) {
        Bytes b = c.bytes;
        c.damage(b);
        SampleData s;
        std::string why;
        EXPECT_FALSE(datagen::read_sample(c.name, b, s, why)) << c.what;
    }
}

TEST(SampleFiles, SmplWithoutLoopsLoopsTheWholeSampleAndExtensionsIgnoreCase) {
    Bytes wav = datagen::write_sample(SampleFormat::Wav8, fixture(8), "0.WAV");
    // Clearing the loop count keeps a smpl chunk that holds no loop, which the reader must take as
    // a loop over the whole sample.
    datagen::set_u32(wav, find_chunk(wav, "smpl") + 8 + 28, 0);
    SampleData s;
    std::string why;
    // The lower-case extension and the text after the digit must still be accepted.
    ASSERT_TRUE(datagen::read_sample("3effect.wav", wav, s, why)) << why;
    EXPECT_EQ(s.loop_start, 0);
    // The 8-bit fixture has 9 samples.
    EXPECT_EQ(s.loop_length, 9);
}

}  // namespace
}  // namespace zv
