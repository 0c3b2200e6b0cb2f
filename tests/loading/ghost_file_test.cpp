#include "loading/ghost_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zv {
namespace {

struct Ghost {
    std::unique_ptr<std::array<uint8_t, kGhostFileBytes>> file = std::make_unique<std::array<uint8_t, kGhostFileBytes>>();
    std::vector<int16_t> values = std::vector<int16_t>(kGhostValues);
};

TEST(GhostFile, ARunRoundTripsWithItsTimeInHundredthsAndFourNameBytes) {
    Ghost run;
    for (int32_t i = 0; i < kGhostValues; ++i) {
        // Positions (values 0 and 2 of a sample) stay inside the world; the rest take any value.
        const bool position = i % kGhostSampleValues == 0 || i % kGhostSampleValues == 2;
        run.values[static_cast<size_t>(i)] = static_cast<int16_t>(position ? i * 7 % 51200 - 25600 : i * 7 - 30000);
    }
    ghost_file_encode(4, 6, 95.37, "MAGNUSSON", run.values, run.file.get());
    EXPECT_EQ((*run.file)[4] | ((*run.file)[5] << 8), 9537);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*run.file)[6]), 4), "MAGN") << "no terminator";
    EXPECT_EQ((*run.file)[kGhostFileBytes - 2], 0);
    EXPECT_EQ((*run.file)[kGhostFileBytes - 1], 0);

    std::vector<int16_t> back(kGhostValues);
    const GhostFile ghost = ghost_file_decode(*run.file, 6, back);
    EXPECT_EQ(ghost.load, GhostLoad::kLoaded);
    EXPECT_EQ(ghost.time, 9537);
    EXPECT_EQ(ghost.header.car_model, 4);
    EXPECT_STREQ(ghost.header.name.data(), "MAGN");
    EXPECT_EQ(back, run.values);

    ghost_file_encode(0, 6, 1.0, "AB", run.values, run.file.get());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&(*run.file)[6]), 4), std::string("AB\0\0", 4));
}

// Every file that cannot be raced against is ignored like a missing one, and the log line says
// which file it was and what was wrong with it. GOLD RUSH is track 1.
TEST(GhostFile, FilesThatCannotBeRacedAgainstAreIgnoredAndSaidWhy) {
    const test::TempDir dir;
    const test::ScopedCwd cwd(dir.path());
    Ghost run;
    auto image = [&](int32_t model, int32_t track, double seconds) {
        ghost_file_encode(model, track, seconds, "ANNA", run.values, run.file.get());
        return std::string(reinterpret_cast<const char*>(run.file->data()), kGhostFileBytes);
    };
    const std::string good = image(2, 1, 60.0);
    // A good run with one value of one sample changed: value 0 is x, value 2 is z, both offsets
    // from the world's centre, which the world's grid covers from -25600 to 25599.
    auto moved = [&](int32_t sample, int32_t value, int16_t to) {
        std::string bytes = good;
        const size_t at = kGhostHeaderBytes + 2 * (static_cast<size_t>(sample) * kGhostSampleValues + value);
        bytes[at] = static_cast<char>(to & 0xFF);
        bytes[at + 1] = static_cast<char>((to >> 8) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;  // "-" for no file
        GhostLoad load;
        const char* notice;
    };
    const Case cases[] = {
        {"missing", "-", GhostLoad::kNone, "No ghost car for this track: GHOSTS\\GOLDRUSH.GST (no file)\n"},
        {"empty", "", GhostLoad::kNone,
         "No ghost car for this track: GHOSTS\\GOLDRUSH.GST (0 bytes, a ghost file has 302412)\n"},
        {"truncated", good.substr(0, kGhostFileBytes - 1), GhostLoad::kNone, "(302411 bytes, a ghost file has 302412)"},
        {"longer", good + "x", GhostLoad::kNone, "(302413 bytes, a ghost file has 302412)"},
        {"another model", image(11, 1, 60.0), GhostLoad::kNone, "(car model 11, not 0 to 10)"},
        {"no model", image(-1, 1, 60.0), GhostLoad::kNone, "(car model -1, not 0 to 10)"},
        {"no such track", image(2, 9, 60.0), GhostLoad::kNone, "(track 9, not 0 to 6)"},
        // 327.68 s does not fit the field and reads back negative, a time no run takes.
        {"too long a run", image(2, 1, 327.68), GhostLoad::kNone, "(a time of -32768 hundredths of a second)"},
        {"no time", image(2, 1, 0.004), GhostLoad::kNone, "(a time of 0 hundredths of a second)"},
        {"another track", image(2, 3, 60.0), GhostLoad::kOtherTrack,
         "Ghost car of another track: no ghost this race: GHOSTS\\GOLDRUSH.GST (recorded on track 3)\n"},
        {"a sample left of the world", moved(12, 0, -25601), GhostLoad::kNone,
         "No ghost car for this track: GHOSTS\\GOLDRUSH.GST (sample 12 at x -25601, z 0, outside the world)\n"},
        {"the last sample past the far edge", moved(kGhostSamples - 1, 2, 25600), GhostLoad::kNone,
         "(sample 21599 at x 0, z 25600, outside the world)"},
        {"a sample on the world's first cell", moved(7, 0, -25600), GhostLoad::kLoaded, ""},
        {"a sample on the world's last cell", moved(7, 2, 25599), GhostLoad::kLoaded, ""},
        {"good", good, GhostLoad::kLoaded, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.path() / "GHOSTS");
        std::filesystem::create_directory(dir.path() / "GHOSTS");
        if (c.bytes != "-") {
            dir.write("GHOSTS/GOLDRUSH.GST", c.bytes);
        }
        std::vector<int16_t> back(kGhostValues, 5);
        const GhostFile ghost = ghost_file_read(1, back);
        EXPECT_EQ(ghost.load, c.load) << c.what;
        EXPECT_EQ(ghost.time, c.load == GhostLoad::kLoaded ? 6000 : kNoGhostTime) << c.what;
        const std::string notice = ghost_file_notice(ghost, 1);
        if (*c.notice == 0) {
            EXPECT_EQ(notice, "") << c.what;
        } else {
            EXPECT_NE(notice.find(c.notice), std::string::npos) << c.what << ": " << notice;
        }
        if (c.load != GhostLoad::kLoaded) {
            EXPECT_EQ(back, std::vector<int16_t>(kGhostValues, 5)) << c.what << ": the recording is never trusted";
        }
    }
}

// The GHOSTS folder is made again when it is missing; where it cannot be made the write fails
// and leaves what stands there.
TEST(GhostFile, WritingMakesTheGhostFolderWhenItIsMissing) {
    Ghost run;
    ghost_file_encode(0, 1, 80.5, "PL1", run.values, run.file.get());
    const test::TempDir dir;
    const test::ScopedCwd cwd(dir.path());
    ASSERT_TRUE(ghost_file_write(1, *run.file));
    const std::string written = test::read_file_bytes(dir.path() / "GHOSTS" / "GOLDRUSH.GST");
    EXPECT_EQ(written, std::string(run.file->begin(), run.file->end()));

    const test::TempDir blocked;
    const test::ScopedCwd in_blocked(blocked.path());
    blocked.write("GHOSTS", "not a folder");
    EXPECT_FALSE(ghost_file_write(1, *run.file));
    EXPECT_EQ(test::read_file_bytes(blocked.path() / "GHOSTS"), "not a folder");
}

TEST(GhostFile, PathsFollowTheTrackCode) {
    EXPECT_EQ(ghost_file_path(6), "GHOSTS\\TOKYOBUL.GST");
    EXPECT_EQ(ghost_file_path(7), "");
}

}  // namespace
}  // namespace zv
