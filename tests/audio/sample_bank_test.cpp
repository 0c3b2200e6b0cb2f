/*
 * Tests loading sample files into a bank / slot / number structure of 8 banks, 128 slots and 16
 * numbers. The tests cover which file and directory names count, replacement and refusal order,
 * bad addresses, case-insensitive legacy paths, a real GF1 patch set, and freeing a sample that
 * voices are playing. Each test builds files in a temporary directory and loads them with
 * sample_load_slot or sample_load_bank. Results are checked through sample_lookup, where each
 * file's first sample value tags its origin. TearDown frees every bank so tests do not see each
 * other's samples.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/voices.h"
#include "audio_fixtures.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// A sample whose first value tells which file it came from.
std::string tagged(int8_t tag) { return test::raw8({tag, 0, 0, 0}); }

// −1000 is outside the int8 range, so a missing sample never matches a tag.
int32_t tag_of(const Sample* s) { return s == nullptr ? -1000 : static_cast<const int8_t*>(s->data)[0]; }

class SampleBankTest : public ::testing::Test {
protected:
    void TearDown() override { sample_free_all_banks(); }
    std::string dir(const std::string& relative = "") const { return (dir_.path() / relative).string(); }
    test::TempDir dir_;
};

TEST_F(SampleBankTest, FileNamesGiveTheSampleNumberAndTheReader) {
    // 128 + 3 stored unsigned reads back as 3. The XI delta byte 2 and the patch byte 0x0F
    // likewise read as 2 and 15.
    dir_.write("slot/3.wav", test::wave8({128 + 3, 128}));  // lower-case extension
    dir_.write("slot/07engine.RW8", tagged(7));
    dir_.write("slot/2.Xi", test::xi_instrument(std::string("\x02\x00", 2), 0));
    dir_.write("slot/015.pat", test::gus_patch(std::string("\x0F\x00", 2), 0));
    dir_.write("slot/16.rw8", tagged(16));            // beyond the 16 numbers
    dir_.write("slot/99999999999999.rw8", tagged(99));
    dir_.write("slot/sound4.rw8", tagged(4));         // starts with a letter
    dir_.write("slot/5.txt", tagged(5));              // not a sample extension
    dir_.write("slot/6.wav.bak", tagged(6));          // the extension runs from the first dot
    dir_.write("slot/8/9.rw8", tagged(8));            // a directory is not a file
    dir_.write("slot/1", tagged(1));                  // no extension

    // Ignored names do not fail the load; only the files that name 2, 3, 7 and 15 land.
    ASSERT_TRUE(sample_load_slot(dir("slot").c_str(), 5, 100));
    std::vector<int32_t> loaded;
    for (int32_t n = 0; n < kSampleNumbers; ++n) {
        if (const Sample* s = sample_lookup(5, 100, n)) {
            loaded.push_back(n);
            // Leading decimal digits give the number, so "07engine" is 7 and "015" is 15.
            EXPECT_EQ(tag_of(s), n) << "number " << n;
        }
    }
    EXPECT_EQ(loaded, (std::vector<int32_t>{2, 3, 7, 15}));

    // Loading again empties the slot first.
    std::filesystem::remove(dir("slot/3.wav"));
    ASSERT_TRUE(sample_load_slot(dir("slot").c_str(), 5, 100));
    EXPECT_EQ(sample_lookup(5, 100, 3), nullptr);
}

TEST_F(SampleBankTest, TheFirstRefusedFileEndsTheSlot) {
    dir_.write("slot/0.rw8", tagged(0));
    dir_.write("slot/1.wav", test::riff(test::fmt_chunk(2, 8) + test::chunk("data", "ab")));  // stereo
    dir_.write("slot/2.rw8", tagged(2));
    // Files load in name order: 0 is kept, 1 is refused as stereo, and loading stops there with
    // failure.
    EXPECT_FALSE(sample_load_slot(dir("slot").c_str(), 0, 0));
    EXPECT_NE(sample_lookup(0, 0, 0), nullptr);
    EXPECT_EQ(sample_lookup(0, 0, 1), nullptr);
    EXPECT_EQ(sample_lookup(0, 0, 2), nullptr) << "files after the refused one are not read";
}

TEST_F(SampleBankTest, LaterFilesOfTheSameNumberReplaceEarlierOnes) {
    // Name order without regard to case: "3.RW8" before "3.wav".
    dir_.write("slot/3.wav", test::wave8({128 + 9}));
    dir_.write("slot/3.RW8", tagged(3));
    ASSERT_TRUE(sample_load_slot(dir("slot").c_str(), 0, 0));
    EXPECT_EQ(tag_of(sample_lookup(0, 0, 3)), 9);
}

TEST_F(SampleBankTest, BadAddressesAndMissingDirectoriesFail) {
    dir_.write("slot/0.rw8", tagged(0));
    // Banks run 0..7 and slots 0..127; out-of-range addresses fail instead of being clamped.
    EXPECT_FALSE(sample_load_slot(dir("slot").c_str(), 8, 0));
    EXPECT_FALSE(sample_load_slot(dir("slot").c_str(), -1, 0));
    EXPECT_FALSE(sample_load_slot(dir("slot").c_str(), 0, 128));
    EXPECT_FALSE(sample_load_slot(dir("none").c_str(), 0, 0));
    EXPECT_FALSE(sample_load_bank(dir().c_str(), 8));
    EXPECT_FALSE(sample_load_bank(dir("none").c_str(), 0));
    // Lookups beyond 16 numbers or 8 banks answer null.
    EXPECT_EQ(sample_lookup(0, 0, 16), nullptr);
    EXPECT_EQ(sample_lookup(8, 0, 0), nullptr);
}

TEST_F(SampleBankTest, ABankLoadsEveryNumberedDirectoryAsItsSlot) {
    // "0roll" names slot 0 by its leading digits. "128", "sound" and the plain file are skipped
    // without failing the bank.
    dir_.write("bank/0roll/0.rw8", tagged(10));
    dir_.write("bank/12/4.RW8", tagged(12));
    dir_.write("bank/127/0.rw8", tagged(127));
    dir_.write("bank/128/0.rw8", tagged(1));   // no such slot
    dir_.write("bank/sound/0.rw8", tagged(2)); // starts with a letter
    dir_.write("bank/5.rw8", tagged(5));       // a file, not a directory
    sample_load_slot(dir("bank/12").c_str(), 2, 50);  // another slot of the bank, emptied by the load

    // The bank load empties slot 50 even though no directory names it.
    ASSERT_TRUE(sample_load_bank(dir("bank").c_str(), 2));
    EXPECT_EQ(tag_of(sample_lookup(2, 0, 0)), 10);
    EXPECT_EQ(tag_of(sample_lookup(2, 12, 4)), 12);
    EXPECT_EQ(tag_of(sample_lookup(2, 127, 0)), 127);
    EXPECT_EQ(sample_lookup(2, 50, 4), nullptr);
    int32_t filled = 0;
    for (int32_t slot = 0; slot < kSampleSlots; ++slot) {
        for (int32_t n = 0; n < kSampleNumbers; ++n) {
            filled += sample_lookup(2, slot, n) != nullptr;
        }
    }
    // Exactly the three numbered directories within range loaded.
    EXPECT_EQ(filled, 3);

    // A file that is only the four bytes "RIFF" is refused, and the whole bank then reports
    // failure.
    dir_.write("bank/3/0.wav", "RIFF");
    EXPECT_FALSE(sample_load_bank(dir("bank").c_str(), 2)) << "a refused file fails the bank";
}

TEST_F(SampleBankTest, LegacyDirectoriesMatchWithoutRegardToCase) {
    dir_.write("general/sound/Roll/0.rw8", tagged(4));
    test::ScopedCwd cwd(dir_.path());
    // Backslash separators and upper-case names resolve against lower-case directories under the
    // working directory.
    ASSERT_TRUE(sample_load_slot("GENERAL\\SOUND\\ROLL", 0, 0));
    EXPECT_EQ(tag_of(sample_lookup(0, 0, 0)), 4);
}

TEST_F(SampleBankTest, RealPatchDirectoryLoadsItsLowNumbers) {
    const std::string tones = "/usr/share/midi/freepats/Tone_000";
    if (!std::filesystem::exists(tones + "/079_Ocarina.pat")) {
        GTEST_SKIP() << "freepats not installed";
    }
    ASSERT_TRUE(sample_load_slot(tones.c_str(), 1, 0));
    for (int32_t n = 0; n < kSampleNumbers; ++n) {
        char prefix[8];
        // A patch name's three-digit prefix gives its number; only the numbers 0..15 are compared.
        std::snprintf(prefix, sizeof prefix, "%03d_", n);
        bool present = false;
        for (const auto& e : std::filesystem::directory_iterator(tones)) {
            const std::string name = e.path().filename().string();
            present = present || (name.rfind(prefix, 0) == 0 && e.path().extension() == ".pat");
        }
        EXPECT_EQ(sample_lookup(1, 0, n) != nullptr, present) << "number " << n;
    }
}

TEST_F(SampleBankTest, FreeingASampleStopsTheVoicesThatPlayIt) {
    ASSERT_TRUE(sound_open_counted(SoundConfig{}, kOutputFormats[0]));
    dir_.write("slot/0.rw8", test::raw8(std::vector<int8_t>(5000, 50)));
    dir_.write("slot/1.rw8", test::raw8(std::vector<int8_t>(5000, 20)));
    ASSERT_TRUE(sample_load_slot(dir("slot").c_str(), 0, 0));
    // The last argument 1 marks the voice as kept. Both voices loop forever, so only the free can
    // stop them.
    const int32_t kept = test::play(0, 0, -1, kFullVolume, 0, 0, 1);
    const int32_t other = test::play(0, 1, -1);
    ASSERT_NE(kept, 0);
    sample_free(0, 0, 0);
    ASSERT_NE(voice_of(kept), nullptr);
    // Freeing the sample clears the voice's pointer and rate, but the voice stays allocated.
    EXPECT_EQ(voice_of(kept)->sample, nullptr) << "even a kept voice lets go of it";
    EXPECT_EQ(voice_of(kept)->rate, 0);
    std::vector<uint8_t> out(mixer_chunk_bytes());
    mixer_mix_chunk(kFullVolume, out.data());
    int16_t first;
    std::memcpy(&first, out.data(), sizeof first);
    // 20 is the value of sample 1 at row 127; sample 0 contributes nothing.
    EXPECT_EQ(first, mixer_volume_entry(127, 20)) << "only the other sample is heard";
    EXPECT_EQ(voice_of(other)->rate, 22050);
    sound_close();
}

}  // namespace
}  // namespace zv
