#include <gtest/gtest.h>

#include <signal.h>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

TEST(Startup, WithoutADataSetExitsWithStatusOneAndSaysWhy) {
    test::TempDir dir;
    test::GameProcess game(dir.path());
    const auto status = game.wait(20s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, 1);
    const std::string err = game.err();
    EXPECT_NE(err.find("LEVELS\\JAPAN\\JAPAN.COL"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.path().string()), std::string::npos) << err;
    EXPECT_NE(game.out().find("Orka 2 Development System, Compilation 0.91.0"), std::string::npos);
}

// The probe file is found in any letter case; the game then runs until asked to stop, and a quit
// from outside ends it cleanly without the menus' shutdown line.
TEST(Startup, LowerCaseDataSetPassesTheCheckAndQuitEndsCleanly) {
    test::TempDir dir;
    dir.write("LEVELS/japan/japan.col", "x");
    test::GameProcess game(dir.path());
    const auto log = dir.path() / "Default.fil";
    ASSERT_TRUE(test::eventually(
        [&] { return test::read_file_bytes(log).find("Zentravo version 6.56 initiated\n") != std::string::npos; },
        20s))
        << "stderr: " << game.err();
    game.send_signal(SIGTERM);
    const auto status = game.wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(test::read_file_bytes(log).find("shutdown normaly"), std::string::npos);
}

}  // namespace
}  // namespace zv
