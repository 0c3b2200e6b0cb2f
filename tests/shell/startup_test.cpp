#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "support/game_process.h"
#include "support/scenario.h"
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

// The probe file is found in any letter case; start-up then goes on to the system pictures.
TEST(Startup, LowerCaseProbeFilePassesTheCheck) {
    test::TempDir dir;
    dir.write("LEVELS/japan/japan.col", std::string(776, '\0'));
    test::GameProcess game(dir.path());
    const auto status = game.wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_NE(test::read_file_bytes(dir.path() / "Default.fil").find("Error while loading N_SYSGFX.PIC\n"),
              std::string::npos);
}

// Each missing start-up file stops the game with its own line and status.
TEST(Startup, MissingSystemFilesStopWithTheirMessages) {
    struct Case {
        const char* remove;
        const char* message;
        int status;
    };
    const Case cases[] = {
        {"n_Sysgfx.pic", "Error while loading N_SYSGFX.PIC\n", 1},
        {"n_Sysg_2.pic", "Error while loading N_SYSG_2.PIC\n", 1},
        {"SYS.COL", "Error while loading SYS.COL\n", 1},
        {"quorvath/data/bluelite.lft", "Could not get a font handle (3).\n", 255},
        {"FONTS/small.lft", "Could not get a font handle (7).\n", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        test::TempDir dir;
        std::filesystem::copy(test::generated_data_dir(), dir.path() / "data", std::filesystem::copy_options::recursive);
        ASSERT_TRUE(std::filesystem::remove(dir.path() / "data" / c.remove));
        test::GameProcess game(dir.path() / "data");
        const auto status = game.wait(20s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        EXPECT_NE(test::read_file_bytes(dir.path() / "data" / "Default.fil").find(c.message), std::string::npos);
        EXPECT_NE(game.err().find(c.message), std::string::npos) << game.err();
    }
}

// A quit from outside (window close, SIGTERM) ends the game cleanly without the menus' shutdown
// line.
TEST(Startup, QuitFromOutsideEndsCleanly) {
    test::TempDir dir;
    std::filesystem::copy(test::generated_data_dir(), dir.path() / "data", std::filesystem::copy_options::recursive);
    test::GameProcess game(dir.path() / "data");
    const auto log = dir.path() / "data" / "Default.fil";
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

// SIGTERM in the menus saves the settings as QUIT does, and the unreadable file found at start
// is kept aside rather than overwritten.
TEST(Startup, QuitFromOutsideSavesTheSettingsAndKeepsAnUnreadableFile) {
    test::TempDir dir;
    std::filesystem::copy(test::generated_data_dir(), dir.path() / "data", std::filesystem::copy_options::recursive);
    dir.write("data/zen_win.btz", "short");
    test::GameProcess game(dir.path() / "data");
    const auto log = dir.path() / "data" / "Default.fil";
    // Logged while the menus start; the quit is handled only after that step.
    ASSERT_TRUE(test::eventually(
        [&] { return test::read_file_bytes(log).find("zen_win.btz is shorter") != std::string::npos; }, 20s))
        << "stderr: " << game.err();
    game.send_signal(SIGTERM);
    const auto status = game.wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(test::read_file_bytes(dir.path() / "data" / "zen_win.btz.bad"), "short");
    const std::string saved = test::read_file_bytes(dir.path() / "data" / "zen_win.btz");
    ASSERT_EQ(saved.size(), 1431u);
    EXPECT_EQ(saved.substr(0, 4), std::string("\x1f\0\0\0", 4)) << "version 31";
}

// Two games in one directory would each save their own records over the other's: the second
// one stops at once, saying where, and writes nothing; once the first has ended, the directory
// is free again.
TEST(Startup, ASecondGameInTheSameDirectoryStopsAndSaysWhere) {
    test::TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::copy(test::generated_data_dir(), data, std::filesystem::copy_options::recursive);
    const auto log = data / "Default.fil";
    const auto started = [&] {
        return test::read_file_bytes(log).find("Zentravo version 6.56 initiated\n") != std::string::npos;
    };
    test::GameProcess first(data);
    ASSERT_TRUE(test::eventually(started, 20s)) << "stderr: " << first.err();
    const std::string first_log = test::read_file_bytes(log);

    test::GameProcess second(data);
    const auto status = second.wait(20s);
    ASSERT_TRUE(status.has_value()) << "the second game runs on";
    EXPECT_EQ(*status, 1);
    const std::string err = second.err();
    EXPECT_NE(err.find("another game is running in " + std::filesystem::canonical(data).string()), std::string::npos)
        << err;
    EXPECT_TRUE(first.running());
    EXPECT_EQ(test::read_file_bytes(log).rfind(first_log, 0), 0u) << "the first game's log is its own";

    first.send_signal(SIGTERM);
    ASSERT_EQ(first.wait(20s), 0);
    std::filesystem::remove(log);
    test::GameProcess third(data);
    ASSERT_TRUE(test::eventually(started, 20s)) << "stderr: " << third.err();
    third.send_signal(SIGTERM);
    EXPECT_EQ(third.wait(20s), 0);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(Startup, NoVideoSystemIsAnErrorWithAReason) {
    test::TempDir dir;
    test::GameProcess game(dir.path(), {{"SDL_VIDEO_DRIVER", "no-such-driver"}});
    const auto status = game.wait(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    EXPECT_NE(game.err().find("zentravo: cannot start the video system"), std::string::npos) << game.err();
}

}  // namespace
}  // namespace zv
