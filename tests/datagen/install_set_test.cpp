/*
 * Tests that installing a generated data set into a directory replaces only what the builder
 * itself wrote there. Each test builds a small DataTree and installs it through
 * datagen::install_data_set, passing a checker that accepts or rejects the staged set. It then
 * compares a snapshot of the whole directory before and after. The player's own files, a
 * neighbouring "*.tmp" directory and unrelated folders must survive, and files that an older
 * build's manifest lists but the new build lacks must go. The last test runs the real builder
 * executable twice on one directory and compares the result with the build's fresh set.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "datagen/generators.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using datagen::Bytes;
using datagen::DataTree;
using datagen::Problems;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every file below `root` with its contents, and every directory as "dir/".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    // A target that is not a directory is captured as its file contents under one fixed key, so a
    // test still notices if the install turns it into something else.
    if (!fs::is_directory(root)) {
        files["(not a directory)"] = test::read_file_bytes(root);
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Keys are relative to root with forward slashes, so every spelling of the target yields
        // the same keys; directories get a trailing "/" and an empty value, so a left-over empty
        // directory shows up in the comparison.
        const std::string name = fs::relative(entry.path(), root).generic_string();
        files[entry.is_directory() ? name + "/" : name] =
            entry.is_directory() ? "" : test::read_file_bytes(entry.path());
    }
    return files;
}

// Checker passed to the installer: returning no problems lets the staged set be installed.
Problems accept_all(const fs::path&) { return {}; }

// Checker that always reports one problem, so the install must stop and keep the previous set.
Problems reject_all(const fs::path&) {
    Problems p;
    p.add("LEVELS/JAPAN/JAPAN.COL: broken on purpose");
    return p;
}

// Two small builds: the second changes one file, keeps one, drops one and adds one.
DataTree first_build() {
    DataTree tree;
    tree.add_directory("GHOSTS");
    tree.add("SYS.COL", bytes_of("palette one"));
    tree.add("LEVELS/JAPAN/JAPAN.COL", bytes_of("japan colours"));
    tree.add("OLD/GONE.BIN", bytes_of("dropped by the next build"));
    return tree;
}

DataTree second_build() {
    DataTree tree;
    tree.add_directory("GHOSTS");
    tree.add("SYS.COL", bytes_of("palette two, longer"));
    tree.add("LEVELS/JAPAN/JAPAN.COL", bytes_of("japan colours"));
    tree.add("NEW/ADDED.BIN", bytes_of("new in this build"));
    return tree;
}

// What the player keeps in the game's directory, some of it beside generated files.
const std::map<std::string, std::string> kPlayerFiles = {
    {"zen_win.btz", std::string(1431, '\x07')},
    {"GHOSTS/TOKYOBUL.GST", "a recorded ghost"},
    {"KDR0.TGA", "a screenshot"},
    {"Default.fil", "the log"},
    {"notes of my own.txt", "mine"},
    {"LEVELS/JAPAN/my track notes.txt", "also mine"},
};

TEST(InstallSet, ARebuildReplacesOnlyItsOwnFilesWhateverTheSpelling) {
    // The same target written bare, with a trailing slash, and with "./" and "/." parts; each must
    // be recognised as the directory the first install filled.
    const char* spellings[] = {"out", "out/", "./out/."};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        test::TempDir dir;
        test::ScopedCwd cwd(dir.path());
        // An unrelated directory whose name a builder could take for its staging area.
        dir.write("out.tmp/marker", "not the builder's");

        // The first install runs into an empty working directory, so it must succeed; only
        // afterwards do the player files go in beside generated ones, some inside generated
        // folders.
        ASSERT_TRUE(datagen::install_data_set(first_build(), spelling, accept_all).list.empty());
        for (const auto& [name, bytes] : kPlayerFiles) {
            dir.write("out/" + name, bytes);
        }
        const DataTree next = second_build();
        const Problems problems = datagen::install_data_set(next, spelling, accept_all);
        EXPECT_TRUE(problems.list.empty()) << (problems.list.empty() ? "" : problems.list[0]);

        // Expected contents are every player file, every file of the second build (SYS.COL with
        // its new bytes), its manifest and the directories; OLD/GONE.BIN is absent because the
        // first build made it and the second does not.
        std::map<std::string, std::string> expected = kPlayerFiles;
        for (const auto& [name, bytes] : next.files()) {
            expected[name] = std::string(bytes.begin(), bytes.end());
        }
        expected["MANIFEST.txt"] = next.manifest();
        for (const char* folder : {"GHOSTS/", "LEVELS/", "LEVELS/JAPAN/", "NEW/", "OLD/"}) {
            expected[folder] = "";  // OLD/ stays, emptied: only files are removed
        }
        EXPECT_EQ(snapshot(dir.path() / "out"), expected);
        EXPECT_EQ(test::read_file_bytes(dir.path() / "out.tmp/marker"), "not the builder's");
        // Nothing of the staging is left beside the target.
        EXPECT_EQ(snapshot(dir.path()).size(), expected.size() + 3) << "out/, out.tmp/ and its marker";
    }
}

TEST(InstallSet, ADirectoryNotFilledByTheBuilderIsRefusedUntouched) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;  // below the target; empty for a plain file
    };
    const Case cases[] = {
        {"a user's folder", {{"letter.txt", "dear"}, {"photos/one.jpg", "jpeg"}}},
        {"a manifest of something else", {{"MANIFEST.txt", "shopping list\n"}, {"eggs", "6"}}},
        {"a manifest naming a file outside", {{"MANIFEST.txt", "../victim 4 00000000\n"}}},
        {"a file where the directory should be", {}},
    };
    // Each case leaves "victim" beside the target; the manifest case names it through "..", so an
    // install that followed that manifest would delete a file outside the target.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.write("victim", "must survive");
        // An empty file map stands for a plain file occupying the target's name.
        if (c.files.empty()) {
            dir.write("out", "a file");
        }
        for (const auto& [name, bytes] : c.files) {
            dir.write("out/" + name, bytes);
        }
        // Both the query and the install must report a problem, and the install must not change a
        // single file or directory below the temporary directory.
        const auto before = snapshot(dir.path());
        EXPECT_FALSE(datagen::install_target_problem(dir.path() / "out").empty());
        EXPECT_FALSE(datagen::install_data_set(first_build(), dir.path() / "out", accept_all).list.empty());
        EXPECT_EQ(snapshot(dir.path()), before);
    }
    // A missing or empty directory takes a set.
    test::TempDir dir;
    fs::create_directory(dir.path() / "empty");
    EXPECT_EQ(datagen::install_target_problem(dir.path() / "empty"), "");
    // A target whose parent directories do not exist yet is also accepted.
    EXPECT_EQ(datagen::install_target_problem(dir.path() / "new/deeper"), "");
}

TEST(InstallSet, AFailedCheckLeavesThePreviousSetAsItWas) {
    test::TempDir dir;
    ASSERT_TRUE(datagen::install_data_set(first_build(), dir.path() / "out", accept_all).list.empty());
    dir.write("out/zen_win.btz", "settings");
    const auto before = snapshot(dir.path());
    // The rejecting checker's single message is the only problem expected, and the settings file
    // written into the installed set must still be there afterwards.
    const Problems problems = datagen::install_data_set(second_build(), dir.path() / "out", reject_all);
    EXPECT_EQ(problems.list.size(), 1u);
    EXPECT_EQ(snapshot(dir.path()), before);
}

// The real builder, run twice on one directory as `make run` does after a change to it.
TEST(InstallSet, TheBuilderKeepsPlayerFilesAcrossARebuild) {
    const fs::path builder = fs::path(ZV_BUILD_DIR) / "zentravo-data";
    test::TempDir dir;
    // Runs the builder on one target with stdout and stderr sent to out.txt; returns its exit
    // code, or -1 when it did not exit normally, for example when killed by a signal.
    auto run = [&](const std::string& target) {
        const std::string command = "\"" + builder.string() + "\" \"" + target + "\" >\"" +
                                    (dir.path() / "out.txt").string() + "\" 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    dir.write("foreign/letter.txt", "dear");
    // A directory holding a user's file is refused with a non-zero exit and left as it was.
    EXPECT_NE(run((dir.path() / "foreign").string()), 0);
    EXPECT_NE(test::read_file_bytes(dir.path() / "out.txt").find("foreign"), std::string::npos)
        << "the message names the directory";
    EXPECT_EQ(test::read_file_bytes(dir.path() / "foreign/letter.txt"), "dear");

    dir.write("set.tmp/marker", "not the builder's");
    // Trailing slash, with a set.tmp directory beside it, as in the first test.
    const std::string target = (dir.path() / "set").string() + "/";
    ASSERT_EQ(run(target), 0) << test::read_file_bytes(dir.path() / "out.txt");
    for (const auto& [name, bytes] : kPlayerFiles) {
        dir.write("set/" + name, bytes);
    }
    // An older build wrote a file this one no longer makes, and a generated file differs.
    const std::string manifest = test::read_file_bytes(dir.path() / "set/MANIFEST.txt");
    // The prepended manifest entry makes OLD.TRI look like output of an older build (5 is the byte
    // length of "older"), so the rebuild must delete it; SYS.COL is overwritten so the rebuild
    // must restore it.
    dir.write("set/MANIFEST.txt", "LEVELS/OLDTRACK/OLD.TRI 5 00000000\n" + manifest);
    dir.write("set/LEVELS/OLDTRACK/OLD.TRI", "older");
    dir.write("set/SYS.COL", "an older palette");
    ASSERT_EQ(run(target), 0) << test::read_file_bytes(dir.path() / "out.txt");

    for (const auto& [name, bytes] : kPlayerFiles) {
        EXPECT_EQ(test::read_file_bytes(dir.path() / "set" / name), bytes) << name;
    }
    EXPECT_EQ(test::read_file_bytes(dir.path() / "set.tmp/marker"), "not the builder's");
    EXPECT_FALSE(fs::exists(dir.path() / "set/LEVELS/OLDTRACK/OLD.TRI"));
    // Every generated file equals the build's own fresh set.
    const fs::path fresh = test::generated_data_dir();
    const std::string fresh_manifest = test::read_file_bytes(fresh / "MANIFEST.txt");
    EXPECT_EQ(test::read_file_bytes(dir.path() / "set/MANIFEST.txt"), fresh_manifest);
    std::istringstream lines(fresh_manifest);
    for (std::string line; std::getline(lines, line);) {
        // The name is everything before the last two space-separated fields, so a name containing
        // spaces stays whole: "a b.txt 4 00000000" yields "a b.txt".
        const std::string name = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
        EXPECT_TRUE(test::read_file_bytes(dir.path() / "set" / name) == test::read_file_bytes(fresh / name)) << name;
    }
    // The rebuilt directory, player files included, must still pass the data-set validator.
    EXPECT_TRUE(datagen::validate_data_set(dir.path() / "set").list.empty());
}

}  // namespace
}  // namespace zv
