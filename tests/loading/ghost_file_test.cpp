#include "loading/ghost_file.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace zv {
namespace {

struct Ghost {
    std::unique_ptr<std::array<uint8_t, kGhostFileBytes>> file = std::make_unique<std::array<uint8_t, kGhostFileBytes>>();
    std::vector<int16_t> values = std::vector<int16_t>(kGhostValues);
};

TEST(GhostFile, ARunRoundTripsWithItsTimeInHundredthsAndFourNameBytes) {
    Ghost run;
    for (int32_t i = 0; i < kGhostValues; ++i) {
        run.values[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 - 30000);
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

TEST(GhostFile, FilesThatCannotBeRacedAgainstGiveNoGhost) {
    Ghost run;
    ghost_file_encode(2, 3, 60.0, "ANNA", run.values, run.file.get());
    std::vector<int16_t> back(kGhostValues);

    EXPECT_EQ(ghost_file_decode(*run.file, 5, back).load, GhostLoad::kOtherTrack);
    EXPECT_EQ(ghost_file_decode(*run.file, 5, back).time, kNoGhostTime);

    const std::span<const uint8_t> shorter(run.file->data(), kGhostFileBytes - 1);
    EXPECT_EQ(ghost_file_decode(shorter, 3, back).load, GhostLoad::kNone);

    for (int32_t model : {-1, 11}) {
        ghost_file_encode(model, 3, 60.0, "ANNA", run.values, run.file.get());
        const GhostFile ghost = ghost_file_decode(*run.file, 3, back);
        EXPECT_EQ(ghost.load, GhostLoad::kNone) << "model " << model;
        EXPECT_EQ(ghost.time, kNoGhostTime);
    }
    ghost_file_encode(2, 9, 60.0, "ANNA", run.values, run.file.get());
    EXPECT_EQ(ghost_file_decode(*run.file, 3, back).load, GhostLoad::kNone) << "a track outside the table";

    // 327.68 s does not fit the field: it reads back negative, a time no run beats.
    ghost_file_encode(2, 3, 327.68, "ANNA", run.values, run.file.get());
    EXPECT_LT(ghost_file_decode(*run.file, 3, back).time, 0);
}

TEST(GhostFile, PathsFollowTheTrackCode) {
    EXPECT_EQ(ghost_file_path(6), "GHOSTS\\TOKYOBUL.GST");
    EXPECT_EQ(ghost_file_path(7), "");
}

}  // namespace
}  // namespace zv
