#include "platform/legacy_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/data_file.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::ScopedCwd;
using test::TempDir;

// A data tree stored in lower case, as an unpacked data set on a case-sensitive file system.
class PlatformLegacyPath : public ::testing::Test {
protected:
    PlatformLegacyPath() : cwd_(dir_.path()) {
        dir_.write("levels/japan/japan.col", "palette");
        dir_.write("levels/japan/other.txt", "x");
        dir_.write("quorvath/data/menu.col", "menu");
    }

    static bool opens(const std::string& legacy) {
        DataFile* file = data_open_read(legacy.c_str());
        data_close(file);
        return file != nullptr;
    }

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformLegacyPath, ResolvesComponentsWithoutRegardToCase) {
    struct Case {
        const char* legacy;
        const char* host;
        bool opens;
    };
    const Case cases[] = {
        {"LEVELS\\JAPAN\\JAPAN.COL", "levels/japan/japan.col", true},
        {"levels/japan/japan.col", "levels/japan/japan.col", true},  // exists as written
        {"Quorvath\\DATA\\Menu.Col", "quorvath/data/menu.col", true},
        {".\\levels\\", "levels", false},
        {"LEVELS", "levels", false},
        {"\\\\.\\LEVELS\\\\.\\japan//", "/LEVELS/japan", false},  // leading separator: absolute
        {"levels\\.\\\\JAPAN\\", "levels/japan", false},
        {"LEVELS\\..\\LEVELS\\JAPAN\\JAPAN.COL", "levels/../levels/japan/japan.col", true},
        {"LEVELS\\JAPAN\\..\\..\\QUORVATH\\DATA\\MENU.COL", "levels/japan/../../quorvath/data/menu.col", true},
        // The first unmatched component switches matching off for the rest of the path, even
        // where a later component would have matched.
        {"LEVELS\\MISSING\\JAPAN.COL", "levels/MISSING/JAPAN.COL", false},
        {"MISSING\\..\\LEVELS\\JAPAN\\JAPAN.COL", "MISSING/../LEVELS/JAPAN/JAPAN.COL", false},
        // A drive letter keeps its root; there is no such directory on this system.
        {"C:\\LEVELS\\JAPAN\\JAPAN.COL", "C:/LEVELS/JAPAN/JAPAN.COL", false},
        {"c:levels", "c:/levels", false},
        {"", "", false},
        {".\\", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legacy);
        EXPECT_EQ(resolve_legacy_path(c.legacy), c.host);
        EXPECT_EQ(opens(c.legacy), c.opens);
    }
}

TEST_F(PlatformLegacyPath, MatchesBelowTheFileSystemRoot) {
    // The temporary directory spelt in capitals from the root down: every component, the first
    // one included, must be found by listing its parent.
    std::string absolute = fs::canonical(dir_.path()).string();
    std::string shouted = absolute;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::replace(shouted.begin(), shouted.end(), '/', '\\');

    EXPECT_EQ(resolve_legacy_path(shouted + "\\LEVELS\\JAPAN\\JAPAN.COL"),
              absolute + "/levels/japan/japan.col");
}

TEST_F(PlatformLegacyPath, FirstListedOfTwoNamesDifferingInCaseWins) {
    dir_.write("twins/Data.bin", "upper");
    dir_.write("twins/data.BIN", "lower");
    std::string first;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "twins")) {
        first = entry.path().filename().string();  // the directory's own order
        break;
    }
    EXPECT_EQ(resolve_legacy_path("TWINS\\DATA.BIN"), "twins/" + first);
}

TEST_F(PlatformLegacyPath, OverLongPathsResolveToNothingInsteadOfAShorterPath) {
    dir_.write("keep.txt", "precious");
    const std::string long_component(1100, 'x');
    const std::string cases[] = {
        {long_component},
        {"KEEP.TXT\\" + long_component},
        {"keep.txt/" + long_component},
        {"LEVELS\\" + std::string(1017, 'y')},  // 1024 bytes once normalised
    };
    for (const std::string& legacy : cases) {
        SCOPED_TRACE(legacy.substr(0, 12));
        std::string out = "stale";
        EXPECT_FALSE(try_resolve_legacy_path(legacy, out));
        EXPECT_EQ(out, "");
        EXPECT_EQ(resolve_legacy_path(legacy), "");
        // Cutting the path short would have opened "keep.txt" for writing and truncated it.
        DataFile* file = data_open_write(legacy.c_str());
        EXPECT_EQ(file, nullptr);
        data_close(file);
    }
    EXPECT_EQ(test::read_file_bytes(dir_.path() / "keep.txt"), "precious");

    // Exactly at the limit is still a path.
    const std::string at_limit = "levels/" + std::string(1016, 'y');
    ASSERT_EQ(at_limit.size(), kPathMax);
    EXPECT_EQ(resolve_legacy_path("LEVELS\\" + std::string(1016, 'y')), at_limit);
}

}  // namespace
}  // namespace zv
