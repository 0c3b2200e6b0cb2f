// The race as heard: a single race on GOLD RUSH mixed to SDL's disk driver, once with car 0
// driven by the computer and once standing at the start. After the other cars have driven out of
// earshot only car 0's own voices are left near the listener: its engine (and its wheels) must be
// heard louder and higher (more zero crossings) as it drives than while it idles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/game_process.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr long kEnd = 1100;  // the race starts at about tick 145, the others are far by 800

std::string single_race() {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE PLAYER, SINGLE RACE
    k.tap("RETURN");                            // the car
    k.tap("DOWN").tap("RETURN");                // GOLD RUSH
    k.end(kEnd);
    return k.text();
}

struct Heard {
    int status = -1;
    std::string err;
    double rms = 0;        // of the last third
    double crossings = 0;  // zero crossings per sample, last third
};

// Runs the race with the device pinned to 16-bit mono at 22 050 Hz and measures the end of what
// the disk driver wrote. Runs of exact zeros are a device that ran dry on a busy machine and are
// left out.
Heard hear(const test::TempDir& dir, const char* name, bool autodrive) {
    const fs::path base = dir.path() / name;
    fs::create_directories(base / "out");
    fs::copy(test::generated_data_dir(), base / "data", fs::copy_options::recursive);
    const fs::path script = dir.write(std::string(name) + "/race.scn", single_race());
    const fs::path capture = base / "sound.raw";
    std::map<std::string, std::string> env = {
        {"ZV_HARNESS_SCRIPT", script.string()},  {"ZV_HARNESS_OUTPUT", (base / "out").string()},
        {"SDL_AUDIO_DRIVER", "disk"},            {"SDL_AUDIO_DISK_OUTPUT_FILE", capture.string()},
        {"SDL_AUDIO_FORMAT", "S16"},             {"SDL_AUDIO_CHANNELS", "1"},
        {"SDL_AUDIO_FREQUENCY", "22050"},
    };
    if (autodrive) {
        env["ZV_HARNESS_AUTODRIVE"] = "1";
    }
    test::GameProcess game(base / "data", env);
    Heard heard;
    heard.status = game.wait(std::chrono::seconds(400)).value_or(-1);
    heard.err = game.err();

    const std::string bytes = test::read_file_bytes(capture);
    std::vector<int16_t> all(bytes.size() / 2);
    std::memcpy(all.data(), bytes.data(), all.size() * 2);
    std::vector<int16_t> sound;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j] == 0) {
            ++j;
        }
        if (j - i < 64) {
            sound.insert(sound.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(j));
        }
        i = j;
        while (j < all.size() && all[j] != 0) {
            ++j;
        }
        sound.insert(sound.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(j));
        i = j;
    }
    const size_t from = sound.size() * 2 / 3;
    if (sound.size() - from < 22050) {
        return heard;
    }
    double sum = 0;
    long crossings = 0;
    for (size_t i = from; i < sound.size(); ++i) {
        sum += static_cast<double>(sound[i]) * sound[i];
        crossings += i > from && (sound[i] < 0) != (sound[i - 1] < 0) ? 1 : 0;
    }
    const double n = static_cast<double>(sound.size() - from);
    heard.rms = std::sqrt(sum / n);
    heard.crossings = static_cast<double>(crossings) / n;
    return heard;
}

TEST(RaceEngineSound, TheWatchedCarIsHeardLouderAndHigherAsItDrives) {
    const test::TempDir dir;
    const Heard driving = hear(dir, "driving", true);
    const Heard standing = hear(dir, "standing", false);
    ASSERT_EQ(driving.status, 0) << driving.err;
    ASSERT_EQ(standing.status, 0) << standing.err;
    ASSERT_GT(standing.rms, 100) << "the capture holds sound";
    EXPECT_GT(driving.rms, 1.3 * standing.rms) << "level " << driving.rms << " against " << standing.rms;
    EXPECT_GT(driving.crossings, 1.5 * standing.crossings) << "pitch " << driving.crossings << " against " << standing.crossings;
}

}  // namespace
}  // namespace zv
