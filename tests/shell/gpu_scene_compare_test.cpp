// The GPU scene end to end: the game runs under the harness on a private Xvfb with the WebGPU
// presenter on the machine's Vulkan driver (lavapipe where there is no GPU), the GPU scene on and
// the comparison mode writing into a directory. It lingers on the car choice (the menu car) and
// then races at 800 x 600; every comparison must come out close to the software picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/scenario.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Measured on lavapipe: menu comparisons 0.2 - 0.5 mean difference (0.1 - 0.2 % of the pixels
// differing), race comparisons 2.4 - 5.9 (1.2 - 3.1 %); the bounds leave room for other scenes.
constexpr double kMaxMenuDifference = 1.5;
constexpr double kMaxDifference = 8.0;
constexpr double kMaxDifferingPercent = 5.0;

struct Comparison {
    unsigned long frame = 0;
    double mean = 0.0;
    double percent = 0.0;
};

std::vector<Comparison> read_comparisons(const fs::path& file) {
    std::vector<Comparison> out;
    std::istringstream lines(test::read_file_bytes(file));
    std::string line;
    while (std::getline(lines, line)) {
        Comparison c;
        if (std::sscanf(line.c_str(), "image %lu écart_moyen %lf pixels_écartés %lf%%", &c.frame, &c.mean, &c.percent) == 3) {
            out.push_back(c);
        }
    }
    return out;
}

// GFX OPTIONS -> 800 x 600, then SINGLE PLAYER -> SINGLE RACE, a wait on the car choice, the car,
// the track, and a few seconds of the race.
std::string scenario() {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("DOWN").tap("DOWN").tap("RETURN").tap("DOWN").tap("RETURN");  // OPTIONS, GFX OPTIONS
    k.tap("RIGHT").tap("RIGHT").tap("ESCAPE").tap("ESCAPE").tap("UP").tap("UP");
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE: the car choice
    k.at(k.tick() + 160).tap("RETURN").tap("RETURN");
    k.end(k.tick() + 300);
    return k.text();
}

TEST(GpuSceneCompare, MenuCarAndRaceComeOutCloseToTheSoftwarePictures) {
#if !ZV_HAVE_WEBGPU
    GTEST_SKIP() << "built without WebGPU";
#else
    if (!fs::exists(ZV_WEBGPU_LIBRARY)) {
        GTEST_SKIP() << "no WebGPU library at " << ZV_WEBGPU_LIBRARY;
    }
    test::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    test::TempDir dir;
    fs::copy(test::generated_data_dir(), dir.path() / "data", fs::copy_options::recursive);
    std::ofstream(dir.path() / "run.scn") << scenario();
    const fs::path out = dir.path() / "out";
    const fs::path compare = dir.path() / "compare";
    fs::create_directories(out);
    fs::create_directories(compare);
    test::GameProcess game(dir.path() / "data", {{"DISPLAY", server.display()},
                                                  {"SDL_VIDEO_DRIVER", "x11"},
                                                  {"ZV_RENDER_ENGINE", "webgpu"},
                                                  {"ZV_RENDER_3D", "1"},
                                                  {"ZV_RENDER_COMPARE", compare.string()},
                                                  {"ZV_HARNESS_SCRIPT", (dir.path() / "run.scn").string()},
                                                  {"ZV_HARNESS_OUTPUT", out.string()},
                                                  {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(game.wait(600s), 0) << game.err();
    EXPECT_EQ(game.err().find("indisponible"), std::string::npos) << game.err();
    EXPECT_EQ(game.err().find("WebGPU : erreur"), std::string::npos) << game.err();

    const std::vector<Comparison> comparisons = read_comparisons(compare / "compare.txt");
    ASSERT_GE(comparisons.size(), 6u) << "menu and race comparisons\n" << test::read_file_bytes(compare / "compare.txt");
    EXPECT_LT(comparisons.front().mean, kMaxMenuDifference) << "the menu car";
    for (const Comparison& c : comparisons) {
        EXPECT_LT(c.mean, kMaxDifference) << "frame " << c.frame;
        EXPECT_LT(c.percent, kMaxDifferingPercent) << "frame " << c.frame;
    }
    // BMP pairs for the first and the sixth comparison: a menu frame and a race frame.
    for (const size_t n : {size_t{0}, size_t{5}}) {
        char name[64];
        std::snprintf(name, sizeof(name), "image_%05lu_gpu.bmp", comparisons[n].frame);
        const std::string gpu = test::read_file_bytes(compare / name);
        std::snprintf(name, sizeof(name), "image_%05lu_logiciel.bmp", comparisons[n].frame);
        const std::string software = test::read_file_bytes(compare / name);
        const size_t expected = n == 0 ? 54 + 960 * 200 : 54 + 2400 * 600;
        EXPECT_EQ(gpu.size(), expected) << "comparison " << n;
        EXPECT_EQ(software.size(), expected) << "comparison " << n;
    }
#endif
}

}  // namespace
}  // namespace zv
