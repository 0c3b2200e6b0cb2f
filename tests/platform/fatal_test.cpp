/*
 * Death tests for fatal_exit, out_of_memory and the allocate-or-die helpers. Each test starts and
 * ends with the log closed, file logging off and every pool freed, so each child process begins
 * from the same state. The exit status and a fragment of the message are checked on the child; the
 * parent then reads the log file the child wrote in the shared temporary directory.
 */
#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/pool.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::read_file_bytes;
using test::ScopedCwd;
using test::TempDir;

class PlatformFatalDeathTest : public ::testing::Test {
protected:
    PlatformFatalDeathTest() : cwd_(dir_.path()) {
        // Forked children share the working directory, so the parent can read their log.
        GTEST_FLAG_SET(death_test_style, "fast");
        log_close();
        log_set_to_file(false);
        pool_free_all();
    }
    ~PlatformFatalDeathTest() override {
        log_close();
        log_set_to_file(false);
        pool_free_all();
    }

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformFatalDeathTest, FatalExitLogsTellsTheUserAndExitsWithItsStatus) {
    // The child opens the log and turns file logging on before the fatal call, so the formatted
    // message reaches kLogFileName as well as the death test's output.
    EXPECT_EXIT(
        {
            log_open();
            log_set_to_file(true);
            fatal_exit(3, "Error while loading %s\n", "N_SYSGFX.PIC");
        },
        ::testing::ExitedWithCode(3), "Error while loading N_SYSGFX.PIC");
    EXPECT_EQ(read_file_bytes(dir_.path() / kLogFileName), "Error while loading N_SYSGFX.PIC\n");
}

TEST_F(PlatformFatalDeathTest, OutOfMemoryStopsWithStatus1) {
    EXPECT_EXIT(out_of_memory(), ::testing::ExitedWithCode(1),
                "Out of memory, please refer to the manual!");
    // No pool: the allocation cannot be served.
    EXPECT_EXIT(alloc_or_die(kDefaultPool, 16), ::testing::ExitedWithCode(1), "Out of memory");
    // Pool 5 does not exist after pool_free_all, so the zeroed allocation fails the same way.
    EXPECT_EXIT(alloc_zeroed_or_die(5, 16), ::testing::ExitedWithCode(1), "Out of memory");
}

TEST_F(PlatformFatalDeathTest, AllocOrDieServesWhenItCan) {
    int32_t p = pool_create("DEFAULT");
    // With DEFAULT created, the helper returns a block, and the last of its 16 bytes reads 0.
    void* block = alloc_zeroed_or_die(p, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
}

}  // namespace
}  // namespace zv
