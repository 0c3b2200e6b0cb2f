// Both presenters put the same picture on a real X screen: the game runs under the harness on a
// private Xvfb, is stopped mid-run, and the screen must equal, pixel for pixel inside the
// letterbox (black outside it), the harness's own image of a frame it had just presented.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/letterbox.h"
#include "support/game_process.h"
#include "support/scenario.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;  // the test server's screen; the game opens full screen
constexpr int kScreenHeight = 768;
constexpr long kStopAfterFrames = 150;

// An 8-bit harness image as RGB triplets.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 3>> pixels;
};

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

std::optional<Frame> read_frame(const fs::path& path) {
    const std::string b = test::read_file_bytes(path);
    if (b.size() < 1078) {
        return std::nullopt;
    }
    Frame f;
    f.width = static_cast<int>(le32(b, 18));
    f.height = -static_cast<int32_t>(le32(b, 22));  // stored top-down
    const size_t offset = le32(b, 10);
    const size_t stride = (static_cast<size_t>(f.width) + 3) / 4 * 4;
    if (f.width <= 0 || f.height <= 0 || b.size() < offset + stride * f.height) {
        return std::nullopt;
    }
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const size_t entry = 54 + 4 * static_cast<uint8_t>(b[offset + y * stride + x]);
            f.pixels.push_back({static_cast<uint8_t>(b[entry + 2]), static_cast<uint8_t>(b[entry + 1]),
                                static_cast<uint8_t>(b[entry])});
        }
    }
    return f;
}

// Screen pixels that differ from the frame scaled into the letterbox (nearest texel under each
// pixel centre; at 1024 x 768 no centre falls on a texel edge of a 320 x 200 or 640 x 480 frame).
int64_t mismatches(const std::string& screen, const Frame& frame) {
    const LetterboxRect box = letterbox_rect(kScreenWidth, kScreenHeight);
    int64_t wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            std::array<uint8_t, 3> want = {0, 0, 0};
            const double u = (x + 0.5 - box.x) / box.width * frame.width;
            const double v = (y + 0.5 - box.y) / box.height * frame.height;
            if (u >= 0 && u < frame.width && v >= 0 && v < frame.height) {
                want = frame.pixels[static_cast<size_t>(v) * frame.width + static_cast<size_t>(u)];
            }
            const size_t at = (static_cast<size_t>(y) * kScreenWidth + x) * 3;
            for (int c = 0; c < 3; ++c) {
                if (static_cast<uint8_t>(screen[at + c]) != want[c]) {
                    ++wrong;
                    break;
                }
            }
        }
    }
    return wrong;
}

long traced_frames(const fs::path& trace) { return static_cast<long>(test::parse_trace(test::read_file_bytes(trace)).size()); }

class PresenterScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(PresenterScreenshot, ScreenEqualsAHarnessFrame) {
    const std::string engine = GetParam();
#if !ZV_HAVE_WEBGPU
    if (engine == "webgpu") {
        GTEST_SKIP() << "built without WebGPU";
    }
#endif
    test::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    test::TempDir dir;
    fs::copy(test::generated_data_dir(), dir.path() / "data", fs::copy_options::recursive);
    // Through the intro film into the menus; an image of every frame around the moment the game is
    // stopped, and an end far enough away that it is still running then.
    {
        std::ofstream scenario(dir.path() / "run.scn");
        scenario << "120 press SPACE\n121 release SPACE\n200 press RETURN\n201 release RETURN\n";
        for (long tick = kStopAfterFrames - 10; tick < kStopAfterFrames + 590; ++tick) {
            scenario << tick << " image\n";
        }
        scenario << "5000 end\n";
    }
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    test::GameProcess game(dir.path() / "data", {{"DISPLAY", server.display()},
                                                  {"SDL_VIDEO_DRIVER", "x11"},
                                                  {"ZV_RENDER_ENGINE", engine},
                                                  {"ZV_HARNESS_SCRIPT", (dir.path() / "run.scn").string()},
                                                  {"ZV_HARNESS_OUTPUT", out.string()},
                                                  {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_TRUE(test::eventually([&] { return traced_frames(out / "trace.txt") >= kStopAfterFrames || !game.running(); },
                                 120s))
        << game.err();
    game.send_signal(SIGSTOP);
    ASSERT_TRUE(game.running()) << "the game ended before it was stopped\n" << game.err();
    EXPECT_EQ(game.err().find("indisponible"), std::string::npos) << game.err();
    // The X server finishes drawing what the game had sent before it stopped: two screenshots in a
    // row that agree show the final picture.
    const fs::path shot = dir.path() / "screen.rgb";
    std::string screen;
    for (int attempt = 0; attempt < 50; ++attempt) {
        usleep(200 * 1000);
        ASSERT_EQ(test::run_with_display(server.display(), "import -window root -depth 8 'rgb:" + shot.string() + "'"), 0);
        std::string now = test::read_file_bytes(shot);
        const bool settled = now == screen;
        screen = std::move(now);
        if (settled) {
            break;
        }
    }
    ASSERT_EQ(screen.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);

    // A trace line is written as a frame is handed over, before it is shown; the driver may also
    // still hold a frame or two. One of the last few traced frames is on the screen, whole.
    const long last = traced_frames(out / "trace.txt") - 1;
    std::string seen;
    bool matched = false;
    for (long n = last; n >= last - 4 && !matched; --n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.bmp", n);
        const std::optional<Frame> frame = read_frame(out / name);
        if (!frame) {
            continue;
        }
        const int64_t wrong = mismatches(screen, *frame);
        seen += " frame " + std::to_string(n) + ": " + std::to_string(wrong) + " pixels differ;";
        matched = wrong == 0;
    }
    EXPECT_TRUE(matched) << engine << ", last traced frame " << last << ":" << seen;
}

INSTANTIATE_TEST_SUITE_P(Engines, PresenterScreenshot, ::testing::Values("sdl", "webgpu"));

}  // namespace
}  // namespace zv
