/*
 * Level paths join the track's folder, file name and extension; codes -1 and 7 give an empty path.
 */
#include <gtest/gtest.h>

#include "loading/level_files.h"

namespace zv {
namespace {

TEST(LevelFiles, PathsNameTheLevelDirectoryAndFile) {
    EXPECT_EQ(level_file_path(6, "COL"), "LEVELS\\JAPAN\\JAPAN.COL");
    EXPECT_EQ(level_file_path(0, "SRF"), "LEVELS\\CANADA\\CANADA.SRF");
    EXPECT_EQ(level_file_path(-1, "COL"), "");
    EXPECT_EQ(level_file_path(7, "COL"), "");
}

}  // namespace
}  // namespace zv
