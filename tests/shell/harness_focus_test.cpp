// A scripted run on a real X server owns its input: two runs side by side on one server take the
// keyboard focus from each other, and both must still finish with the trace a run alone gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/game_process.h"
#include "support/scenario.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(HarnessOnXServer, RunsThatTakeTheFocusFromEachOtherGiveTheSameTrace) {
    test::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    test::KeyScript k;
    k.at(5).tap("RETURN").at(60).tap("DOWN").tap("DOWN").tap("UP");
    k.at(k.tick() + 60);
    k.end(k.tick());

    test::TempDir dir;
    std::ofstream(dir.path() / "run.scn") << k.text();
    std::unique_ptr<test::GameProcess> games[2];
    fs::path outs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path base = dir.path() / ("run" + std::to_string(i));
        outs[i] = base / "out";
        fs::create_directories(outs[i]);
        fs::copy(test::generated_data_dir(), base / "data", fs::copy_options::recursive);
        games[i] = std::make_unique<test::GameProcess>(
            base / "data", std::map<std::string, std::string>{
                               {"DISPLAY", server.display()},
                               {"SDL_VIDEO_DRIVER", "x11"},
                               {"ZV_HARNESS_SCRIPT", (dir.path() / "run.scn").string()},
                               {"ZV_HARNESS_OUTPUT", outs[i].string()},
                               {"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // A run that stopped at losing the focus never ends by itself.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(games[i]->wait(120s), 0) << "run " << i << "\n" << games[i]->err();
    }
    const std::string first = test::read_file_bytes(outs[0] / "trace.txt");
    const auto frames = test::parse_trace(first);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().tick, k.tick() - 1);
    EXPECT_EQ(first, test::read_file_bytes(outs[1] / "trace.txt"));
}

}  // namespace
}  // namespace zv
