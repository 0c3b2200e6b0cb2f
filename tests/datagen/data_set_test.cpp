/*
 * Checks that the data set builds byte-identically twice, that the written files pass every
 * validator, and the manifest's line format.
 */
#include <gtest/gtest.h>

#include "datagen/generators.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Two builds give byte-identical data sets, and what is written passes every format check.
TEST(DataSet, BuildsAreIdenticalAndValid) {
    datagen::DataTree first;
    datagen::DataTree second;
    datagen::build_data_set(first);
    datagen::build_data_set(second);
    EXPECT_EQ(first.manifest(), second.manifest());
    EXPECT_TRUE(first.files() == second.files());

    test::TempDir dir;
    first.write(dir.path() / "set");
    const datagen::Problems problems = datagen::validate_data_set(dir.path() / "set");
    for (const std::string& p : problems.list) {
        ADD_FAILURE() << p;
    }
    EXPECT_EQ(test::read_file_bytes(dir.path() / "set" / "MANIFEST.txt"), first.manifest());
}

TEST(DataSet, ManifestLinesNamePathSizeAndCrc) {
    datagen::DataTree tree;
    tree.add("b/two.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    tree.add("a.bin", {});
    // Lines sort by path, not by the order added; cbf43926 is the standard CRC-32 of "123456789",
    // and an empty file gives 00000000.
    EXPECT_EQ(tree.manifest(), "a.bin 0 00000000\nb/two.bin 9 cbf43926\n");
    // Adding a path already in the tree throws.
    EXPECT_THROW(tree.add("a.bin", {1}), std::logic_error);
}

}  // namespace
}  // namespace zv
