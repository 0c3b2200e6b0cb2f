/*
 * Tests for loading race files into a memory pool, run from a fresh temporary directory so bare
 * file names resolve there. Byte files come back aligned, with their padding zeroed. Word files
 * are split into 32-bit words or refused. Texture files are packed into one block, each starting
 * on its own 64 KiB page.
 */
#include "loading/race_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "loading/texture_block.h"
#include "platform/pool.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

class RaceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // Files are opened by bare name, so the working directory must be the temporary one until
        // TearDown restores the previous one.
        std::filesystem::current_path(dir_.path());
        pool_ = pool_create("TEST");
        ASSERT_GE(pool_, 0);
    }
    void TearDown() override {
        pool_free(pool_);
        std::filesystem::current_path(previous_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
    }
    test::TempDir dir_;
    std::filesystem::path previous_;
    int32_t pool_ = -1;
};

TEST_F(RaceFiles, FilesComeAlignedWithTheirExtraRoomZeroed) {
    write("A.PAN", std::string(300, '\x7f'));
    ByteFile file;
    ASSERT_EQ(read_file_into_pool(pool_, "A.PAN", 65536, 65536, &file), FileRead::kOk);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(file.bytes) % 65536, 0u);
    EXPECT_EQ(file.size, 300u);
    EXPECT_EQ(file.bytes[299], 0x7f);
    EXPECT_EQ(file.bytes[300], 0);
    // The 65536 extra bytes requested past the end are zero all the way to the last one, at 300 +
    // 65535.
    EXPECT_EQ(file.bytes[300 + 65535], 0);
}

TEST_F(RaceFiles, WordFilesMustHoldWholeWords) {
    write("W.PLC", std::string("\x01\x00\x00\x00\xff\xff\xff\xff", 8));
    write("ODD.PLC", std::string(7, '\0'));
    WordFile words;
    ASSERT_EQ(read_words_into_pool(pool_, "W.PLC", &words), FileRead::kOk);
    ASSERT_EQ(words.count, 2u);
    EXPECT_EQ(words.words[0], 1);
    // Words are read little-endian and signed, so ff ff ff ff gives -1.
    EXPECT_EQ(words.words[1], -1);
    // Seven bytes leave a partial word, so the whole file is refused rather than cut.
    EXPECT_EQ(read_words_into_pool(pool_, "ODD.PLC", &words), FileRead::kNotWords);
    EXPECT_EQ(read_words_into_pool(pool_, "NONE.PLC", &words), FileRead::kNotOpened);
}

TEST_F(RaceFiles, TextureFilesStartOnTheirOwnPagesOfOneBlock) {
    write("A.TEX", std::string(65536 + 10, 'a'));
    write("B.TEX", std::string(5, 'b'));
    const std::string files[] = {"A.TEX", "B.TEX"};
    TextureBlock block;
    std::string problem;
    ASSERT_TRUE(load_texture_block(pool_, files, &block, &problem)) << problem;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.base) % 65536, 0u);
    // A.TEX is 65546 bytes, which rounds up to two pages, so B.TEX starts at 131072. Its 5 bytes
    // take one page, ending at 196608. The list holds one entry more than there are files, marking
    // the end.
    EXPECT_EQ(block.file_offsets, (std::vector<int64_t>{0, 131072, 196608}));
    EXPECT_EQ(block.base[65536 + 9], 'a');
    EXPECT_EQ(block.base[65536 + 10], 0);
    EXPECT_EQ(block.base[131072 + 4], 'b');
    // The set size is the page-rounded span between offsets, while the file size is the bytes
    // actually read.
    EXPECT_EQ(texture_block_set_bytes(block, 1), 65536);
    EXPECT_EQ(texture_block_file_bytes(block, 1), 5);

    const std::string missing[] = {"A.TEX", "GONE.TEX"};
    int32_t failed = -1;
    EXPECT_FALSE(load_texture_block(pool_, missing, &block, &problem, &failed));
    // The index names the file that failed, here the second one.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(problem, "Error while trying to read GONE.TEX");
}

}  // namespace
}  // namespace zv
