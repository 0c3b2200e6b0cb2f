#include "platform/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zv {
namespace {

class PlatformPool : public ::testing::Test {
protected:
    void SetUp() override { pool_free_all(); }
    void TearDown() override { pool_free_all(); }
};

TEST_F(PlatformPool, SlotsFillInIndexOrderAndThe257thCreationFails) {
    for (int32_t i = 0; i < kPoolCount; ++i) {
        ASSERT_EQ(pool_create(i == 0 ? "DEFAULT" : nullptr), i);
    }
    EXPECT_EQ(pool_create("one too many"), -1);
    EXPECT_STREQ(pool_name(kDefaultPool), "DEFAULT");
    EXPECT_STREQ(pool_name(1), "");

    // A freed slot is the next one taken.
    pool_free(17);
    EXPECT_EQ(pool_name(17), nullptr);
    EXPECT_EQ(pool_create("again"), 17);
}

TEST_F(PlatformPool, NamesAreCutTo63Characters) {
    std::string long_name(100, 'n');
    int32_t p = pool_create(long_name.c_str());
    ASSERT_GE(p, 0);
    EXPECT_EQ(std::string(pool_name(p)), std::string(63, 'n'));
}

TEST_F(PlatformPool, BadPoolIndicesAreAnsweredSafely) {
    int32_t p = pool_create("only");
    ASSERT_EQ(p, 0);
    void* block = pool_alloc(p, 8);
    ASSERT_NE(block, nullptr);
    for (int32_t bad : {-1, 1, kPoolCount - 1, kPoolCount, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(pool_alloc(bad, 8), nullptr);
        EXPECT_EQ(pool_alloc_zeroed(bad, 8), nullptr);
        EXPECT_FALSE(pool_free_block(bad, block));
        EXPECT_EQ(pool_name(bad), nullptr);
        pool_free(bad);
    }
    EXPECT_EQ(pool_alloc(p, -4), nullptr);
    EXPECT_TRUE(pool_free_block(p, block));
}

TEST_F(PlatformPool, FreeBlockReleasesOnlyBlocksOfThatPoolAndOnlyOnce) {
    int32_t a = pool_create("a");
    int32_t b = pool_create("b");
    void* x = pool_alloc(a, 32);
    void* y = pool_alloc(b, 32);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);

    EXPECT_FALSE(pool_free_block(a, y));
    EXPECT_TRUE(pool_free_block(a, x));
    EXPECT_FALSE(pool_free_block(a, x));  // already freed: must not reach free() twice
    EXPECT_FALSE(pool_free_block(a, nullptr));
    EXPECT_TRUE(pool_free_block(b, y));
}

TEST_F(PlatformPool, ZeroedBlocksAreZeroAndWritable) {
    int32_t p = pool_create("z");
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 8; ++i) {
        auto* dirty = static_cast<unsigned char*>(pool_alloc(p, 4096));
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xA5, 4096);
        pool_free_block(p, dirty);
        auto* clean = static_cast<unsigned char*>(pool_alloc_zeroed(p, 4096));
        ASSERT_NE(clean, nullptr);
        for (int k = 0; k < 4096; ++k) {
            ASSERT_EQ(clean[k], 0) << k;
        }
        std::memset(clean, 1, 4096);
        blocks.push_back(clean);
    }
}

// A pool records at most 65 536 blocks. A zero-byte block takes no entry, so the entry it would
// have used is still there for the next allocation, and freeing the pool leaves nothing behind.
TEST_F(PlatformPool, CapacityIsFixedAndZeroByteBlocksTakeNoEntry) {
    int32_t p = pool_create("full");
    for (int32_t i = 0; i < kPoolBlocksMax - 1; ++i) {
        ASSERT_NE(pool_alloc(p, 1), nullptr) << i;
    }
    void* empty = pool_alloc(p, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(pool_alloc(p, 0), nullptr);
    EXPECT_NE(pool_alloc(p, 1), nullptr);  // the last entry, still free after the two above
    EXPECT_EQ(pool_alloc(p, 1), nullptr);
    EXPECT_EQ(pool_alloc(p, 0), nullptr);
    EXPECT_FALSE(pool_free_block(p, empty));
    pool_free(p);
    EXPECT_EQ(pool_name(p), nullptr);
}

// Blocks spread over two second-level tables and 125 block tables, some freed one by one with
// holes refilled, then the rest freed with the pool. The sanitizer build catches a double free
// or a leak.
TEST_F(PlatformPool, FreeingAPoolReleasesEveryBlockOnce) {
    int32_t p = pool_create("race");
    ASSERT_EQ(p, 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i) {
        void* block = pool_alloc(p, 16 + i % 64);
        ASSERT_NE(block, nullptr);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); i += 3) {
        ASSERT_TRUE(pool_free_block(p, blocks[i]));
    }
    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(pool_alloc_zeroed(p, 24), nullptr);
    }
    pool_free(p);
    EXPECT_EQ(pool_name(p), nullptr);
    EXPECT_EQ(pool_alloc(p, 8), nullptr);

    int32_t fresh = pool_create("fresh");
    EXPECT_EQ(fresh, p);
    void* block = pool_alloc(fresh, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(pool_free_block(fresh, block));
}

TEST_F(PlatformPool, FreeAllEmptiesEverySlot) {
    for (int i = 0; i < 5; ++i) {
        int32_t p = pool_create("p");
        ASSERT_NE(pool_alloc(p, 100), nullptr);
    }
    pool_free_all();
    for (int32_t i = 0; i < kPoolCount; ++i) {
        ASSERT_EQ(pool_name(i), nullptr) << i;
    }
    EXPECT_EQ(pool_create("DEFAULT"), kDefaultPool);
}

}  // namespace
}  // namespace zv
