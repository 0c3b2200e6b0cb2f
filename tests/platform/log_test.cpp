/*
 * Exercises the logging module against a log file in a temporary working directory. Lines written
 * before log_open are dropped, and the file route writes each line straight to disk at
 * kLogFileName. The console route writes to standard output instead, and over-long lines are cut
 * to the line buffer. The fixture enters the temporary directory and calls reset on both
 * construction and destruction, so each test starts with the log closed and the console route
 * chosen, and leaves no open log behind.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::ScopedCwd;
using test::TempDir;

class PlatformLog : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir_ exists before cwd_ is made from its path.
    PlatformLog() : cwd_(dir_.path()) { reset(); }
    ~PlatformLog() override { reset(); }

    static void reset() {
        log_close();
        log_set_to_file(false);
    }
    fs::path log_path() const { return dir_.path() / kLogFileName; }

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformLog, LinesBeforeOpeningAreDropped) {
    EXPECT_FALSE(log_enabled());
    log_set_to_file(true);
    EXPECT_FALSE(log_line("lost %d\n", 1));
    EXPECT_FALSE(fs::exists(log_path()));
}

TEST_F(PlatformLog, FileIsCreatedByTheFirstLineAndEveryLineIsFlushed) {
    dir_.write(kLogFileName, "previous run\n");
    ASSERT_TRUE(log_open());
    log_set_to_file(true);
    // Opening and choosing the file route leave the earlier contents alone, so the file is only
    // created or truncated by the first line.
    EXPECT_EQ(read_file_bytes(log_path()), "previous run\n");  // not touched yet

    EXPECT_TRUE(log_line("Zentravo version %.2f initiated\n", 6.56));
    // Read while the log is still open: the line must already be on disk.
    EXPECT_EQ(read_file_bytes(log_path()), "Zentravo version 6.56 initiated\n");
    EXPECT_TRUE(log_line("FEL VID %s HANDLE CAR\n", "KX_MOVEOBJECT"));
    EXPECT_EQ(read_file_bytes(log_path()),
              "Zentravo version 6.56 initiated\nFEL VID KX_MOVEOBJECT HANDLE CAR\n");

    log_close();
    EXPECT_FALSE(log_enabled());
    EXPECT_FALSE(log_line("after close\n"));

    // Reopening with the file route chosen truncates at once.
    ASSERT_TRUE(log_open());
    // With the file route still chosen from before the close, the reopen empties the file without
    // any line being written.
    EXPECT_EQ(read_file_bytes(log_path()), "");
}

TEST_F(PlatformLog, LongLinesAreCutAt207Characters) {
    ASSERT_TRUE(log_open());
    log_set_to_file(true);
    const std::string long_text(300, 'w');
    EXPECT_TRUE(log_line("%s\n", long_text.c_str()));
    // The format makes 300 'w' plus a newline, and only kLogLineBuffer - 1 characters survive, so
    // even the newline is lost.
    EXPECT_EQ(read_file_bytes(log_path()), std::string(kLogLineBuffer - 1, 'w'));
}

TEST_F(PlatformLog, ConsoleRouteWritesToStandardOutput) {
    ASSERT_TRUE(log_open());
    ::testing::internal::CaptureStdout();
    bool ok = log_line("console %d\n", 7);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "console 7\n");
    // The console route never creates the log file.
    EXPECT_FALSE(fs::exists(log_path()));
}

TEST_F(PlatformLog, UnwritableLogFileAnswersFalse) {
    // A directory in the file's place makes the write fail, and log_line reports false. The reopen
    // also fails, because with the file route chosen it truncates at once.
    fs::create_directory(log_path());  // a directory where the file should go
    ASSERT_TRUE(log_open());
    log_set_to_file(true);
    EXPECT_FALSE(log_line("nowhere\n"));
    log_close();
    EXPECT_FALSE(log_open());
}

}  // namespace
}  // namespace zv
