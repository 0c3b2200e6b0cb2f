// The layers of the program, checked on the sources: the game logic runs without SDL or WebGPU,
// no library reaches up into one built on top of it, and the frontend's two rooms stay apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* folder;  // under src/
    std::vector<std::string> forbidden;  // include prefixes
    bool subfolders = true;  // false: the files directly in the folder only
};

const std::vector<std::string> kMachine = {"SDL3/", "SDL.h", "webgpu", "dawn/", "wgpu"};

std::vector<std::string> with_machine(std::vector<std::string> above) {
    above.insert(above.end(), kMachine.begin(), kMachine.end());
    return above;
}

const std::vector<LayerRule> kRules = {
    {"platform", {"display/", "audio/", "engine/", "loading/", "race/", "frontend/", "shell/"}},
    {"display", {"audio/", "engine/", "loading/", "race/", "frontend/", "shell/"}},
    {"audio", {"display/", "engine/", "loading/", "race/", "frontend/", "shell/"}},
    {"engine", with_machine({"loading/", "race/", "frontend/", "shell/"})},
    {"loading", with_machine({"race/", "frontend/", "shell/"})},
    // The race's one instance is for the entry points above the race, never for the race itself;
    // the race gets its time as an argument and its files from the loaders.
    {"race", with_machine({"frontend/", "shell/", "race/race_instance.h", "platform/game_clock.h",
                           "platform/data_file.h", "platform/engine_file.h", "platform/legacy_path.h",
                           "fstream"})},
    {"frontend", with_machine({"shell/"})},
    // The frontend's two rooms, the menus and the race's interface, never include each other; the
    // few files both use (settings, texts, fonts, text panels, iris) stand beside them and include
    // neither.
    {"frontend/menus", {"frontend/race/"}},
    {"frontend/race", {"frontend/menus/"}},
    {"frontend", {"frontend/menus/", "frontend/race/"}, false},
};

// The included name of an #include line, or "" for any other line.
std::string included(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return "";
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return "";
    }
    const size_t open = line.find_first_of("<\"", at + 7);
    if (open == std::string::npos) {
        return "";
    }
    const size_t close = line.find_first_of(">\"", open + 1);
    return line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The forbidden includes of the sources in `src`/`rule.folder`.
std::vector<std::string> violations(const fs::path& src, const LayerRule& rule) {
    std::vector<fs::path> files;
    const fs::path folder = src / rule.folder;
    if (rule.subfolders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    } else {
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    }
    std::vector<std::string> found;
    for (const fs::path& path : files) {
        if (!fs::is_regular_file(path) || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        // A file may include its own header even when others may not.
        const fs::path own = fs::path(path).replace_extension(".h").lexically_relative(src);
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string name = included(line);
            for (const std::string& prefix : rule.forbidden) {
                if (!name.empty() && name.compare(0, prefix.size(), prefix) == 0 && fs::path(name) != own) {
                    found.push_back(path.string() + ":" + std::to_string(number) + ": " + name);
                }
            }
        }
    }
    return found;
}

TEST(Layers, NoFolderIncludesAHigherLayerOrTheMachine) {
    const fs::path src = fs::path(ZV_SOURCE_DIR) / "src";
    for (const LayerRule& rule : kRules) {
        ASSERT_TRUE(fs::is_directory(src / rule.folder)) << rule.folder;
        for (const std::string& v : violations(src, rule)) {
            ADD_FAILURE() << "src/" << rule.folder << " may not include " << v;
        }
    }
}

TEST(Layers, TheCheckFindsAForbiddenInclude) {
    const test::TempDir dir;
    dir.write("race/car.cpp", "#include \"race/car.h\"\n  #  include <SDL3/SDL_timer.h>\n// #include \"shell/x.h\"\n");
    dir.write("race/race_instance.cpp", "#include \"race/race_instance.h\"\n");
    dir.write("race/race_step.cpp", "#include \"race/race_instance.h\"\n");
    std::vector<std::string> found = violations(dir.path(), kRules[5]);
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("car.cpp:2: SDL3/SDL_timer.h"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("race_step.cpp:1: race/race_instance.h"), std::string::npos) << found[1];
}

TEST(Layers, TheFrontendsRoomsAndTheFilesBesideThemAreCheckedApart) {
    const test::TempDir dir;
    dir.write("frontend/texts.cpp", "#include \"frontend/texts.h\"\n#include \"frontend/menus/menu_tree.h\"\n");
    dir.write("frontend/menus/menu_tree.cpp", "#include \"frontend/texts.h\"\n#include \"frontend/race/race_view.h\"\n");
    dir.write("frontend/race/race_view.cpp", "#include \"frontend/race/race_view.h\"\n#include \"frontend/menu_fonts.h\"\n");
    auto rule_of = [](const std::string& folder, bool subfolders) {
        return *std::find_if(kRules.begin(), kRules.end(), [&](const LayerRule& r) {
            return r.folder == folder && r.subfolders == subfolders;
        });
    };
    const std::vector<std::string> menus = violations(dir.path(), rule_of("frontend/menus", true));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("menu_tree.cpp:2: frontend/race/race_view.h"), std::string::npos) << menus[0];
    EXPECT_TRUE(violations(dir.path(), rule_of("frontend/race", true)).empty())
        << "a room includes its own files and the ones beside it";
    const std::vector<std::string> beside = violations(dir.path(), rule_of("frontend", false));
    ASSERT_EQ(beside.size(), 1u) << "the rooms' files are left to their own rules";
    EXPECT_NE(beside[0].find("texts.cpp:2: frontend/menus/menu_tree.h"), std::string::npos) << beside[0];
}

}  // namespace
}  // namespace zv
