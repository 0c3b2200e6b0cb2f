/*
 * Exercises the data-file layer through its C-style calls. Each test runs in a fresh temporary
 * directory that is also the working directory, so relative names such as GHOSTS\\Japan.GST
 * resolve inside it. Names arrive with backslashes and any letter case and are matched against
 * what is on disk; the tests then inspect the disk directly with std::filesystem rather than
 * through the layer. Handles come from data_open_read or data_open_write and go back through
 * data_close, while the whole-file helpers take names instead. The safe-write, rename and new-file
 * tests pin down what may be replaced around a target and what may be left behind.
 */
#include "platform/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/durable_file.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::ScopedCwd;
using test::TempDir;

class PlatformDataFile : public ::testing::Test {
protected:
    // dir_ is declared before cwd_, so the temporary directory exists before the working directory
    // moves into it, and cwd_ is destroyed before dir_.
    PlatformDataFile() : cwd_(dir_.path()) {}

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformDataFile, WriteThenReadSeekAndSizeThroughAnyCase) {
    // Only the lower-case folder exists. The write below must find it even though the name says
    // GHOSTS, and the new file keeps the case it was given, Japan.GST.
    dir_.write("ghosts/.keep", "");
    DataFile* out = data_open_write("GHOSTS\\Japan.GST");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(data_write(out, "0123456789", 10), 10u);
    EXPECT_TRUE(data_flush(out));
    EXPECT_TRUE(data_close(out));
    EXPECT_EQ(read_file_bytes(dir_.path() / "ghosts/Japan.GST"), "0123456789");

    // Opened under yet another spelling: both the folder and the file are matched without regard
    // to case.
    DataFile* in = data_open_read("ghosts\\JAPAN.gst");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(data_size(in), 10);
    char buf[8] = {};
    // Position trace: seeking to 4 and reading 3 gives 456 and leaves the position at 7; moving
    // back 5 gives 2, so the next two bytes are 23 and the position becomes 4.
    EXPECT_TRUE(data_seek_set(in, 4));
    EXPECT_EQ(data_read(in, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_TRUE(data_seek_cur(in, -5));
    EXPECT_EQ(data_read(in, buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "23");
    // From position 4 a step of -10 would land at -6.
    EXPECT_FALSE(data_seek_cur(in, -10));  // before the start
    EXPECT_FALSE(data_seek_set(in, -1));
    EXPECT_EQ(data_read(in, buf, 0), 0u);
    // From offset 9 only one of the ten bytes is left, so a request for 8 returns 1.
    EXPECT_TRUE(data_seek_set(in, 9));
    EXPECT_EQ(data_read(in, buf, 8), 1u);  // short at the end
    EXPECT_EQ(data_write(in, "x", 1), 0u);  // opened for reading
    EXPECT_TRUE(data_close(in));

    // The size query needs no open handle and also resolves the name in any case.
    EXPECT_EQ(data_file_size_by_name("GHOSTS\\JAPAN.GST"), 10);
}

TEST_F(PlatformDataFile, MissingHandleAndMissingFileAnswersAreSafe) {
    char buf[4];
    // Each call given a null handle answers without failing loudly: closing counts as success,
    // reads and writes move 0 bytes, size is -1, and flush and both seeks fail.
    EXPECT_TRUE(data_close(nullptr));
    EXPECT_EQ(data_read(nullptr, buf, 4), 0u);
    EXPECT_EQ(data_write(nullptr, buf, 4), 0u);
    EXPECT_FALSE(data_flush(nullptr));
    EXPECT_EQ(data_size(nullptr), -1);
    EXPECT_FALSE(data_seek_set(nullptr, 0));
    EXPECT_FALSE(data_seek_cur(nullptr, 0));

    EXPECT_EQ(data_open_read("NOPE.BIN"), nullptr);
    // The folder NO does not exist, so no file can be created below it.
    EXPECT_EQ(data_open_write("NO\\SUCH\\DIR.BIN"), nullptr);
    EXPECT_EQ(data_file_size_by_name("NOPE.BIN"), -1);
    EXPECT_FALSE(data_remove("NOPE.BIN"));
    // size starts at 123 to show that a failed whole load writes 0 back rather than leaving the
    // caller's value.
    size_t size = 123;
    EXPECT_EQ(data_load_whole("NOPE.BIN", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // A missing file gives -1 from data_read_at, unlike the 0 it gives for a bad offset on a file
    // that does open (see ReadAtOffset).
    EXPECT_EQ(data_read_at("NOPE.BIN", 0, buf, 4), -1);
}

TEST_F(PlatformDataFile, DirectoriesAreNotFiles) {
    dir_.write("cars/car0.dat", "c");
    // Writing only cars/car0.dat makes cars a folder. Opening, sizing and removing it as a file
    // all fail, and the folder stays.
    EXPECT_EQ(data_open_read("CARS"), nullptr);
    EXPECT_EQ(data_file_size_by_name("CARS"), -1);
    EXPECT_FALSE(data_remove("CARS"));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "cars"));

    char resolved[64];
    // data_exists does accept a folder, and the path it resolves carries the case found on disk.
    EXPECT_TRUE(data_exists("CARS", resolved, sizeof resolved));
    EXPECT_STREQ(resolved, "cars");
}

TEST_F(PlatformDataFile, ExistsCopiesTheResolvedPathWithinTheBuffer) {
    dir_.write("levels/japan/japan.col", "p");
    char resolved[64];
    // The resolved path uses the on-disk case and forward slashes.
    EXPECT_TRUE(data_exists("LEVELS\\JAPAN\\JAPAN.COL", resolved, sizeof resolved));
    EXPECT_STREQ(resolved, "levels/japan/japan.col");

    char small[8];
    // Filling with '#' shows that the copy is NUL-terminated inside the buffer: 8 bytes hold 7
    // characters plus the terminator, giving levels/.
    std::memset(small, '#', sizeof small);
    EXPECT_TRUE(data_exists("LEVELS\\JAPAN\\JAPAN.COL", small, sizeof small));
    EXPECT_STREQ(small, "levels/");

    // When the last part is missing the call fails, yet the buffer still holds the part matched on
    // disk followed by the rest as written, which gives levels/MISSING.COL.
    EXPECT_FALSE(data_exists("LEVELS\\MISSING.COL", resolved, sizeof resolved));
    EXPECT_STREQ(resolved, "levels/MISSING.COL");
    // A null buffer of size 0 is accepted when only the yes-or-no answer is wanted.
    EXPECT_TRUE(data_exists("LEVELS", nullptr, 0));
}

TEST_F(PlatformDataFile, RemoveDeletesRegularFilesFoundInAnyCase) {
    dir_.write("ghosts/track1.gst", "g");
    // Removal finds the file in any case; the second attempt fails because nothing is left.
    EXPECT_TRUE(data_remove("GHOSTS\\TRACK1.GST"));
    EXPECT_FALSE(fs::exists(dir_.path() / "ghosts/track1.gst"));
    EXPECT_FALSE(data_remove("GHOSTS\\TRACK1.GST"));
}

TEST_F(PlatformDataFile, LoadWholeAnswersExactlyTheFileOrNothing) {
    // Eight bytes with an embedded zero and a 0xff byte. The explicit length keeps the string from
    // stopping at the zero, and comparing with the loaded copy checks that nothing is cut there.
    const std::string bytes("\x00\x01\xff tail", 8);
    dir_.write("data/blob.bin", bytes);
    dir_.write("data/empty.bin", "");

    size_t size = 0;
    void* data = data_load_whole("DATA\\BLOB.BIN", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), bytes);
    // Memory from data_load_whole is handed back through data_free.
    data_free(data);

    size = 99;
    // An empty file loads as nothing: the result is null and size is set to 0, the same as for a
    // missing file.
    EXPECT_EQ(data_load_whole("DATA\\EMPTY.BIN", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(PlatformDataFile, ReadAtOffset) {
    dir_.write("table.bin", "abcdefgh");
    char buf[8] = {};
    // Reading abcdefgh at offset 2 for 3 bytes gives cde; at 6 only gh remains, so 2 comes back;
    // at 20 nothing is left.
    EXPECT_EQ(data_read_at("TABLE.BIN", 2, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "cde");
    EXPECT_EQ(data_read_at("TABLE.BIN", 6, buf, 8), 2);
    EXPECT_EQ(data_read_at("TABLE.BIN", 20, buf, 4), 0);
    // A negative offset or a negative length reads nothing and answers 0, not the -1 kept for a
    // file that does not open.
    EXPECT_EQ(data_read_at("TABLE.BIN", -1, buf, 4), 0);  // seek fails
    EXPECT_EQ(data_read_at("TABLE.BIN", 0, buf, -4), 0);
}

TEST_F(PlatformDataFile, SafeWriteCreatesAndShortens) {
    dir_.write("kdr0.tga", "old contents that are long");
    // The old 26-byte contents must be gone entirely rather than overwritten at the front, so the
    // result is exactly new.
    ASSERT_TRUE(data_write_whole_safely("KDR0.TGA", "new", 3));
    EXPECT_EQ(read_file_bytes(dir_.path() / "kdr0.tga"), "new");
    // A zero-length write still creates the file.
    ASSERT_TRUE(data_write_whole_safely("fresh.bin", "", 0));
    EXPECT_TRUE(fs::exists(dir_.path() / "fresh.bin"));
    EXPECT_EQ(fs::file_size(dir_.path() / "fresh.bin"), 0u);
}

TEST_F(PlatformDataFile, RenameNeverReplacesAnExistingFile) {
    dir_.write("zen_win.btz", "unreadable");
    dir_.write("zen_win.btz.bad", "kept from before");
    // zen_win.btz.bad is taken, so the rename fails and both files keep their bytes.
    EXPECT_FALSE(data_rename("ZEN_WIN.BTZ", "zen_win.btz.bad"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz.bad"), "kept from before");
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz"), "unreadable");

    // A free name succeeds, and the source is moved rather than copied.
    ASSERT_TRUE(data_rename("ZEN_WIN.BTZ", "zen_win.btz.bad1"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz.bad1"), "unreadable");
    EXPECT_FALSE(fs::exists(dir_.path() / "zen_win.btz"));
    EXPECT_FALSE(data_rename("zen_win.btz", "elsewhere")) << "nothing left to rename";
}

TEST_F(PlatformDataFile, SafeWriteReplacesTheFileFoundInAnyCaseAndLeavesNoTemporary) {
    dir_.write("zen_win.btz", "previous");
    // The target exists only in lower case. Writing to ZEN_WIN.BTZ must replace that file instead
    // of adding an upper-case twin.
    ASSERT_TRUE(data_write_whole_safely("ZEN_WIN.BTZ", "replaced", 8));
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz"), "replaced");
    EXPECT_FALSE(fs::exists(dir_.path() / "ZEN_WIN.BTZ"));

    ASSERT_TRUE(data_write_whole_safely("new.bin", "", 0));
    EXPECT_EQ(fs::file_size(dir_.path() / "new.bin"), 0u);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Exactly two entries, zen_win.btz and new.bin, show that neither write left a temporary
    // behind.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(PlatformDataFile, SafeWriteNeverWritesThroughALinkOrAnotherFile) {
    // Whatever lies beside the target under a temporary-looking name is not the writer's.
    const fs::path outside = dir_.write("outside/precious.txt", "precious");
    // A link named like a fixed temporary points outside the directory; a writer that used that
    // name would overwrite precious.txt.
    fs::create_symlink(outside, dir_.path() / "zen_win.btz.tmp");
    // A file named like an unfilled template also stays as it is, so the temporary is not made
    // under that literal name.
    dir_.write("zen_win.btz.XXXXXX", "mine");
    ASSERT_TRUE(data_write_whole_safely("zen_win.btz", "saved", 5));
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz"), "saved");
    EXPECT_EQ(read_file_bytes(outside), "precious");
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz.XXXXXX"), "mine");
}

TEST_F(PlatformDataFile, FailedSafeWriteLeavesTheTargetAndNoTemporary) {
    // A directory cannot be replaced by a file: the rename fails after the data was written.
    dir_.write("settings/inner.txt", "kept");
    EXPECT_FALSE(data_write_whole_safely("SETTINGS", "data", 4));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "settings"));
    // One entry, the settings folder, means the temporary was removed after the failed replace.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1)
        << "no temporary left beside it";

    // A missing parent folder and a 2000-character name both make the call return false.
    EXPECT_FALSE(data_write_whole_safely("NO\\SUCH\\DIR.BIN", "data", 4));
    EXPECT_FALSE(data_write_whole_safely(std::string(2000, 'x').c_str(), "data", 4));
}

// A crash between making a temporary and renaming it leaves the temporary behind; the next save
// of the same file removes it, and nothing that merely looks alike.
TEST_F(PlatformDataFile, TheNextSaveRemovesTheTemporariesACrashLeft) {
    const fs::path outside = dir_.write("outside/precious.txt", "precious");
    // These two leftovers match the pattern the writer cleans: the target name, then .tmp-, then
    // exactly six letters or digits, as in Ab3dE9 and 000000.
    dir_.write("zen_win.btz.tmp-Ab3dE9", "half a record");
    dir_.write("zen_win.btz.tmp-000000", "another");
    const std::vector<std::string> kept = {
        "zen_win.btz.tmp-short",    // not six letters
        "zen_win.btz.tmp-AAAAAAA",  // seven
        "zen_win.btz.tmp-ab_def",   // not a letter or digit
        "zen_win.btz.backup",       // the player's own
        "other.bin.tmp-abcdef",     // another file's temporary
        "zen_win.btz.XXXXXX",
    };
    for (const std::string& name : kept) {
        dir_.write(name, "keep");
    }
    // The pattern also matches these two names, but a link and a folder are not regular files and
    // must survive.
    fs::create_symlink(outside, dir_.path() / "zen_win.btz.tmp-LINK00");
    fs::create_directory(dir_.path() / "zen_win.btz.tmp-DIR000");

    // No file of that name existed in any case, so the saved file keeps the upper-case name as
    // given.
    ASSERT_TRUE(data_write_whole_safely("ZEN_WIN.BTZ", "saved", 5));
    EXPECT_EQ(read_file_bytes(dir_.path() / "ZEN_WIN.BTZ"), "saved");
    EXPECT_FALSE(fs::exists(dir_.path() / "zen_win.btz.tmp-Ab3dE9"));
    EXPECT_FALSE(fs::exists(dir_.path() / "zen_win.btz.tmp-000000"));
    for (const std::string& name : kept) {
        EXPECT_EQ(read_file_bytes(dir_.path() / name), "keep") << name;
    }
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "zen_win.btz.tmp-LINK00")) << "a link is not the writer's";
    EXPECT_EQ(read_file_bytes(outside), "precious");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "zen_win.btz.tmp-DIR000"));
}

// A write that may not replace finds the name taken whatever stands there, in any letter case,
// also when the check before it was passed (the rename itself refuses), and leaves no temporary.
TEST_F(PlatformDataFile, ANewFileNeverReplacesWhatIsThere) {
    dir_.write("kdr0.tga", "last week's shot");
    fs::create_symlink(dir_.path() / "nowhere", dir_.path() / "KDR1.TGA");
    // Both a regular file found in another case and a link to a missing target count as taken.
    // fs::exists follows the link and reports false for nowhere, yet the name is still refused.
    EXPECT_EQ(data_write_new("KDR0.TGA", "new", 3), SafeWrite::kTaken);
    EXPECT_EQ(data_write_new("KDR1.TGA", "new", 3), SafeWrite::kTaken);
    EXPECT_EQ(read_file_bytes(dir_.path() / "kdr0.tga"), "last week's shot");
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "KDR1.TGA"));
    EXPECT_FALSE(fs::exists(dir_.path() / "nowhere"));
    // Past the check: the rename is what refuses.
    EXPECT_EQ(durable_write((dir_.path() / "kdr0.tga").string(), "new", 3, false), DurableWrite::kTaken);
    EXPECT_EQ(read_file_bytes(dir_.path() / "kdr0.tga"), "last week's shot");

    EXPECT_EQ(data_write_new("KDR2.TGA", "new", 3), SafeWrite::kWritten);
    EXPECT_EQ(read_file_bytes(dir_.path() / "KDR2.TGA"), "new");
    // Three entries remain: kdr0.tga, the KDR1.TGA link and the new KDR2.TGA. A fourth would be a
    // temporary left by one of the refused writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3) << "no temporary left";
}

// A kept copy is never replaced, not even a link that points nowhere (which a check that follows
// links takes for a free name).
TEST_F(PlatformDataFile, RenameNeverReplacesALinkStandingAtTheName) {
    dir_.write("zen_win.btz", "unreadable");
    fs::create_symlink(dir_.path() / "gone", dir_.path() / "zen_win.btz.bad");
    // The link points at gone, which does not exist, yet it still blocks the rename.
    EXPECT_FALSE(data_rename("zen_win.btz", "zen_win.btz.bad"));
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "zen_win.btz.bad"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "zen_win.btz"), "unreadable");
    // Folders move too.
    dir_.write("old/inside", "x");
    // Folders are found in any case too: OLD matches old, and its contents move with it.
    ASSERT_TRUE(data_rename("OLD", "older"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "older/inside"), "x");
}

TEST_F(PlatformDataFile, AFolderIsMadeWhenMissingAndOnlyThen) {
    // With nothing at the name, the folder is made with the case given.
    EXPECT_TRUE(data_make_directory("GHOSTS"));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "GHOSTS"));
    fs::create_directory(dir_.path() / "music");
    EXPECT_TRUE(data_make_directory("MUSIC")) << "found in another letter case";
    EXPECT_FALSE(fs::exists(dir_.path() / "MUSIC"));
    dir_.write("FILMS", "a file stands there");
    // A regular file at the name makes the call fail, and the file stays untouched.
    EXPECT_FALSE(data_make_directory("FILMS"));
    EXPECT_EQ(read_file_bytes(dir_.path() / "FILMS"), "a file stands there");
    // Only one level is made; missing parent folders are not created.
    EXPECT_FALSE(data_make_directory("NO\\SUCH\\PARENT"));
}

TEST_F(PlatformDataFile, SizesBeyondInt32AreReportedAsUnavailable) {
    // Sparse: no disk space is used.
    fs::path big = dir_.write("huge.bin", "");
    std::error_code ec;
    fs::resize_file(big, 3ull << 30, ec);
    // File systems that refuse the resize skip the test instead of failing it.
    if (ec) {
        GTEST_SKIP() << "cannot make a sparse file here: " << ec.message();
    }
    EXPECT_EQ(data_file_size_by_name("HUGE.BIN"), -1);
    DataFile* file = data_open_read("HUGE.BIN");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(data_size(file), -1);
    data_close(file);
    // data_load_whole refuses the file as well, and it accepts a null size pointer.
    EXPECT_EQ(data_load_whole("HUGE.BIN", nullptr), nullptr);
}

// Collects each name handed to the listing callback; stop_after bounds how many are taken before
// the callback asks to stop.
struct Collected {
    std::vector<std::string> names;
    size_t stop_after = SIZE_MAX;
};

// Listing callback that returns true to go on and false once stop_after names are held; with the
// default SIZE_MAX it never stops. For example, with stop_after 2 the size is 2 after the second
// name, 2 < 2 is false, and the listing ends.
bool collect(const char* name, void* user) {
    auto* c = static_cast<Collected*>(user);
    c->names.emplace_back(name);
    return c->names.size() < c->stop_after;
}

TEST_F(PlatformDataFile, ListingsSortWithoutCaseAndPutPrefixesFirst) {
    // The names are chosen so that only a case-blind order with prefixes first gives the expected
    // list.
    for (const char* name : {"b", "Zeta", "a_c", "AB1", "ab", "A", "abc"}) {
        dir_.write(std::string("menu/") + name, "f");
    }
    // Sub and dir are folders inside menu and must appear only in the directory listing.
    dir_.write("menu/Sub/x", "d");
    dir_.write("menu/dir/x", "d");
    // Enough names to outgrow the first capacity of the collected array.
    for (int i = 99; i >= 0; --i) {
        dir_.write("many/f" + std::to_string(1000 + i), "x");
    }

    Collected files;
    // A shorter name that is a prefix of a longer one comes first (A, AB, AB1, ABC), and Zeta
    // follows B.
    EXPECT_TRUE(data_list_files("MENU", collect, &files));
    // Upper-cased, '_' (0x5F) sorts after the letters.
    EXPECT_EQ(files.names, (std::vector<std::string>{"A", "ab", "AB1", "abc", "a_c", "b", "Zeta"}));

    Collected dirs;
    EXPECT_TRUE(data_list_directories(".\\Menu\\", collect, &dirs));
    EXPECT_EQ(dirs.names, (std::vector<std::string>{"dir", "Sub"}));

    Collected top;
    // An empty name lists the working directory, which holds only many and menu.
    EXPECT_TRUE(data_list_directories("", collect, &top));
    EXPECT_EQ(top.names, (std::vector<std::string>{"many", "menu"}));

    Collected many;
    EXPECT_TRUE(data_list_files("many", collect, &many));
    ASSERT_EQ(many.names.size(), 100u);
    EXPECT_EQ(many.names.front(), "f1000");
    EXPECT_EQ(many.names.back(), "f1099");
    EXPECT_TRUE(std::is_sorted(many.names.begin(), many.names.end()));

    Collected first_two;
    first_two.stop_after = 2;
    // Stopping early through the callback still counts as success.
    EXPECT_TRUE(data_list_files("MENU", collect, &first_two));
    EXPECT_EQ(first_two.names, (std::vector<std::string>{"A", "ab"}));

    Collected none;
    // A missing folder and a 2000-character name both fail without calling collect even once.
    EXPECT_FALSE(data_list_files("MISSING", collect, &none));
    EXPECT_FALSE(data_list_files(std::string(2000, 'm').c_str(), collect, &none));
    EXPECT_TRUE(none.names.empty());
}

}  // namespace
}  // namespace zv
