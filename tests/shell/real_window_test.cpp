#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/game_process.h"
#include "support/scenario.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

std::string window_geometry(const std::string& display) {
    const test::TempDir dir;
    const std::string out = (dir.path() / "geometry").string();
    test::run_with_display(display, "xdotool search --name '^Zentravo$' getwindowgeometry %@ > '" + out + "' 2>/dev/null");
    return test::read_file_bytes(out);
}

// On a real X server the game opens full screen, Alt+Enter (Return released while Alt is held)
// turns it into a 640 x 480 window at the top-left corner, and QUIT -> YES in the menus ends the
// program the normal way.
TEST(RealWindow, FullScreenToggleAndQuit) {
    test::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    test::TempDir dir;
    std::filesystem::copy(test::generated_data_dir(), dir.path() / "data", std::filesystem::copy_options::recursive);
    // The X client libraries keep allocations until exit; they are not ours to report.
    test::GameProcess game(dir.path() / "data",
                           {{"DISPLAY", server.display()}, {"SDL_VIDEO_DRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_TRUE(test::eventually([&] { return window_geometry(server.display()).find("1024x768") != std::string::npos; },
                                 20s))
        << game.err();
    // Focus the game's window, then type on the keyboard as a person would.
    const std::string focus = "xdotool windowfocus --sync $(xdotool search --name '^Zentravo$' | head -n 1) ";
    // The window may take a moment to accept the focus after it first appears.
    auto type = [&](const std::string& keys) {
        return test::eventually([&] { return test::run_with_display(server.display(), focus + keys) == 0; }, 10s);
    };
    ASSERT_TRUE(type("keydown alt keydown Return keyup Return keyup alt"));
    // The new window is mapped first and placed a moment later on a busy machine.
    std::string geometry;
    EXPECT_TRUE(test::eventually(
        [&] {
            geometry = window_geometry(server.display());
            return geometry.find("640x480") != std::string::npos && geometry.find("Position: 0,0") != std::string::npos;
        },
        10s))
        << geometry;

    // Each key is held across a frame (a press and release between two input updates cancel out)
    // and keys come one at a time, since the menus take one frame's keys in scan-code order.
    auto key = [&](const std::string& name) {
        return type("keydown " + name + " sleep 0.3 keyup " + name + " sleep 0.3");
    };
    // Return skips the intro film; after it the credits show until a key is pressed (Escape on the
    // main menu would only pass through the title and come back).
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(type("sleep 3"));
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(type("sleep 1.5"));
    for (const char* name : {"Up", "Return", "Up", "Return"}) {  // QUIT, then YES
        ASSERT_TRUE(key(name));
    }
    const auto status = game.wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_NE(test::read_file_bytes(dir.path() / "data" / "Default.fil").find("shutdown normaly"), std::string::npos);
}

}  // namespace
}  // namespace zv
