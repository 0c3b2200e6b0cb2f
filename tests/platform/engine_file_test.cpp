/*
 * Tests the engine's file calls, which answer with numeric codes and keep the latest code for
 * engine_last_error. Each test runs in a temporary working directory holding
 * levels/japan/japan.tri with ten bytes and an empty empty.srf. Each also gets a fresh DEFAULT
 * pool, which engine_load_file draws its buffers from; the pools are emptied again on teardown.
 */
#include "platform/engine_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/pool.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::ScopedCwd;
using test::TempDir;

class PlatformEngineFile : public ::testing::Test {
protected:
    PlatformEngineFile() : cwd_(dir_.path()) {
        // Pools are emptied before DEFAULT is created, so no earlier test leaves any behind.
        pool_free_all();
        pool_create("DEFAULT");
        dir_.write("levels/japan/japan.tri", "triangles!");
        dir_.write("levels/japan/empty.srf", "");
    }
    ~PlatformEngineFile() override { pool_free_all(); }

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformEngineFile, LoadFileAnswersItsCodeAndRecordsIt) {
    struct Case {
        const char* path;
        int32_t code;
    };
    const Case cases[] = {
        {"LEVELS\\JAPAN\\MISSING.TRI", kFileNotFound},
        {"LEVELS\\JAPAN\\EMPTY.SRF", kFileEmpty},
        {"LEVELS\\JAPAN", kFileNotFound},  // a directory does not open as a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // size starts at 77 so each failure is seen to reset it to 0.
        int32_t size = 77;
        EXPECT_EQ(engine_load_file(c.path, &size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(engine_last_error(), c.code);
    }

    int32_t size = 0;
    // The path is matched against lower-case names on disk, so the mixed-case spelling still
    // loads.
    void* data = engine_load_file("Levels\\Japan\\Japan.Tri", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(engine_last_error(), kFileOk);
    EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), "triangles!");
    // The buffer belongs to the "DEFAULT" pool.
    EXPECT_TRUE(pool_free_block(kDefaultPool, data));
}

TEST_F(PlatformEngineFile, LoadFileWithoutTheDefaultPoolHasNoMemory) {
    // Without DEFAULT the load cannot get a buffer, which is reported as kFileNoMemory even though
    // the file exists.
    pool_free_all();
    EXPECT_EQ(engine_load_file("LEVELS\\JAPAN\\JAPAN.TRI", nullptr), nullptr);
    EXPECT_EQ(engine_last_error(), kFileNoMemory);
}

TEST_F(PlatformEngineFile, ReadPartCodes) {
    char buf[16] = {};
    // Reading 4 bytes from offset 3 of triangles! gives angl. From offset 6 only les! is left, 4
    // of the 8 asked for, so the code is kFileShortRead; a negative offset gives the same code,
    // while a missing file gives kFileOpenFailed.
    EXPECT_EQ(engine_read_file_part("LEVELS\\JAPAN\\JAPAN.TRI", buf, 4, 3), kFileOk);
    EXPECT_EQ(std::string(buf, 4), "angl");
    EXPECT_EQ(engine_read_file_part("LEVELS\\JAPAN\\JAPAN.TRI", buf, 8, 6), kFileShortRead);
    EXPECT_EQ(engine_read_file_part("LEVELS\\JAPAN\\JAPAN.TRI", buf, 4, -2), kFileShortRead);
    EXPECT_EQ(engine_read_file_part("LEVELS\\JAPAN\\NOPE.TRI", buf, 4, 0), kFileOpenFailed);
}

TEST_F(PlatformEngineFile, WriteExistsSizeAndDeleteCodes) {
    EXPECT_EQ(engine_write_file("LEVELS\\JAPAN\\OUT.BIN", "12345", 5), kFileOk);
    EXPECT_EQ(read_file_bytes(dir_.path() / "levels/japan/OUT.BIN"), "12345");
    EXPECT_EQ(engine_write_file("NO\\SUCH\\OUT.BIN", "12345", 5), kFileOpenFailed);
    // Written but not put in place (a folder holds the name): the old contents stay.
    EXPECT_EQ(engine_write_file("LEVELS\\JAPAN", "12345", 5), kFileShortWrite);
    EXPECT_TRUE(fs::is_directory(dir_.path() / "levels/japan"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "levels/japan/OUT.BIN"), "12345");

    // Existence and size find OUT.BIN in any case, and a missing name has size -1.
    EXPECT_EQ(engine_file_exists("levels\\japan\\out.bin"), kFileOk);
    EXPECT_EQ(engine_file_size("levels\\japan\\out.bin"), 5);
    EXPECT_EQ(engine_file_size("levels\\japan\\gone.bin"), -1);

    EXPECT_EQ(engine_delete_file("LEVELS\\JAPAN\\OUT.BIN"), kFileOk);
    // After removal engine_file_exists answers kFileNotFoundExists, a different code from the
    // loader's kFileNotFound. Deleting again, or deleting a folder, gives kFileNotRemoved.
    EXPECT_EQ(engine_file_exists("LEVELS\\JAPAN\\OUT.BIN"), kFileNotFoundExists);
    EXPECT_EQ(engine_delete_file("LEVELS\\JAPAN\\OUT.BIN"), kFileNotRemoved);
    EXPECT_EQ(engine_delete_file("LEVELS\\JAPAN"), kFileNotRemoved);
    EXPECT_TRUE(fs::is_directory(dir_.path() / "levels/japan"));
}

}  // namespace
}  // namespace zv
