// The layers of the program, checked on the sources: the game logic runs without SDL or WebGPU,
// and no library reaches up into one built on top of it.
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

std::vector<std::string> violations(const fs::path& folder, const std::vector<std::string>& forbidden) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string name = included(line);
            for (const std::string& prefix : forbidden) {
                // A file may include its own header even when others may not.
                const bool own = path.stem() == fs::path(name).stem() && name.find('/') != std::string::npos &&
                                 path.parent_path().filename() == fs::path(name).parent_path();
                if (!name.empty() && name.compare(0, prefix.size(), prefix) == 0 && !own) {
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
        for (const std::string& v : violations(src / rule.folder, rule.forbidden)) {
            ADD_FAILURE() << "src/" << rule.folder << " may not include " << v;
        }
    }
}

TEST(Layers, TheCheckFindsAForbiddenInclude) {
    const test::TempDir dir;
    dir.write("race/car.cpp", "#include \"race/car.h\"\n  #  include <SDL3/SDL_timer.h>\n// #include \"shell/x.h\"\n");
    dir.write("race/race_instance.cpp", "#include \"race/race_instance.h\"\n");
    dir.write("race/race_step.cpp", "#include \"race/race_instance.h\"\n");
    std::vector<std::string> found = violations(dir.path() / "race", kRules[5].forbidden);
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("car.cpp:2: SDL3/SDL_timer.h"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("race_step.cpp:1: race/race_instance.h"), std::string::npos) << found[1];
}

}  // namespace
}  // namespace zv
