// Time trials on GOLD RUSH with the ghost car: the first, with an empty GHOSTS directory, records
// the computer-driven run and saves it; a second, where the player never starts, shows the saved
// run driving away as the ghost, a pale mist over what lies behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kGhostBytes = 302412;
constexpr size_t kHeaderBytes = 10;
constexpr int kFrames = 21600;
constexpr double kCentre = 25600;
const char* const kGhostFile = "GHOSTS/GOLDRUSH.GST";
const char* const kNoGhost = "No ghost car for this track";
const char* const kNoGhostLine = "No ghost car for this track: GHOSTS\\GOLDRUSH.GST (no file)\n";

// Menus to a time trial on GOLD RUSH in the first car.
test::KeyScript time_trial() {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("DOWN").tap("RETURN");  // TIME TRIAL
    k.tap("RETURN");                                          // the car
    k.tap("DOWN").tap("RETURN");                              // GOLD RUSH
    return k;
}

int16_t le16(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Sample `i` of the recording: seven values.
const char* sample(const std::string& ghost, int i) { return ghost.data() + kHeaderBytes + static_cast<size_t>(i) * 14; }
int16_t value(const std::string& ghost, int i, int v) { return le16(ghost, kHeaderBytes + static_cast<size_t>(i) * 14 + 2 * v); }

// Red + green + blue of a palette index, from the image's own colour table.
int brightness(const test::FrameImage& f, uint8_t index) {
    const size_t table = 14 + static_cast<uint8_t>(f.bytes[14]) + (static_cast<uint8_t>(f.bytes[15]) << 8);
    const size_t at = table + 4 * static_cast<size_t>(index);
    return static_cast<uint8_t>(f.bytes[at]) + static_cast<uint8_t>(f.bytes[at + 1]) + static_cast<uint8_t>(f.bytes[at + 2]);
}

double bits_to_double(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(TimeTrialGhost, AFinishedRunIsSavedAndDrivesAsTheGhostOfTheNextTimeTrial) {
    test::ScenarioSession session;

    // The first time trial, driven by the computer to its finish; N at the question.
    test::KeyScript first = time_trial();
    for (long t = 3000; t < 6400; t += 150) {
        first.tap_at(t, "N");
    }
    first.end(6500);
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    const test::ScenarioRun run = session.run(test::generated_data_dir(), first.text(), std::chrono::seconds(400),
                                              [](const fs::path& work) {
                                                  fs::remove_all(work / "GHOSTS");
                                                  fs::create_directory(work / "GHOSTS");
                                              });
    unsetenv("ZV_HARNESS_AUTODRIVE");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::read_file_bytes(run.work_dir / "Default.fil").find(kNoGhostLine), std::string::npos);
    const std::string ghost = test::read_file_bytes(run.work_dir / kGhostFile);
    ASSERT_EQ(ghost.size(), kGhostBytes) << "the finished run was saved";
    std::vector<std::string> saved;
    for (const fs::directory_entry& e : fs::directory_iterator(run.work_dir / "GHOSTS")) {
        saved.push_back(e.path().filename().string());
    }
    EXPECT_EQ(saved, std::vector<std::string>{"GOLDRUSH.GST"}) << "its temporary file was renamed into place";
    EXPECT_EQ(le16(ghost, 0), 0) << "car model";
    EXPECT_EQ(le16(ghost, 2), 1) << "track";
    EXPECT_GT(le16(ghost, 4), 6000) << "race time, hundredths";
    EXPECT_EQ(std::string(ghost.data() + 6, 4), std::string("PL1\0", 4));
    EXPECT_EQ(le16(ghost, kGhostBytes - 2), 0);

    // The recording is the drive the trace shows: every traced position of car 0 lies on it.
    std::vector<std::array<double, 2>> path;
    for (int i = 0; i < kFrames; ++i) {
        path.push_back({value(ghost, i, 0) + kCentre, value(ghost, i, 2) + kCentre});
    }
    int checked = 0;
    for (size_t f = 0; f < run.frames.size(); f += 25) {
        const test::TraceFrame& frame = run.frames[f];
        if (frame.cars != 1) {
            continue;
        }
        const double x = bits_to_double(frame.positions[0]), z = bits_to_double(frame.positions[2]);
        double nearest = 1e9;
        for (const auto& p : path) {
            nearest = std::min(nearest, std::hypot(p[0] - x, p[1] - z));
        }
        EXPECT_LT(nearest, 25.0) << "tick " << frame.tick;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(std::memcmp(sample(ghost, kFrames - 1), sample(ghost, kFrames - 2), 12), 0)
        << "the end of the buffer repeats the last recorded frame";

    // The same time trial without the computer driving, with and without the saved ghost. The
    // player's car stands at the start in both; only the ghost tells the pictures apart.
    test::KeyScript second = time_trial();
    const long soon = 360, later = 400;  // the race starts at about tick 345
    second.image(soon).image(later).end(440);
    const test::ScenarioRun with = session.run(test::generated_data_dir(), second.text(), std::chrono::seconds(200),
                                               [&](const fs::path& work) {
                                                   fs::copy_file(run.work_dir / kGhostFile, work / kGhostFile,
                                                                 fs::copy_options::overwrite_existing);
                                               });
    const test::ScenarioRun without = session.run(test::generated_data_dir(), second.text(), std::chrono::seconds(200),
                                                  [](const fs::path& work) {
                                                      fs::remove_all(work / "GHOSTS");
                                                      fs::create_directory(work / "GHOSTS");
                                                  });
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(test::read_file_bytes(with.work_dir / "Default.fil").find(kNoGhost), std::string::npos);
    ASSERT_EQ(with.frames.size(), without.frames.size());
    for (size_t f = 0; f < with.frames.size(); ++f) {
        ASSERT_EQ(with.frames[f].positions, without.frames[f].positions) << "tick " << with.frames[f].tick;
    }
    // Where the pictures differ: the ghost (and the position it takes from the player), its top
    // further up the screen as it drives away.
    auto ghost_rows = [&](long tick) {
        const test::FrameImage a = test::frame_at(with, tick), b = test::frame_at(without, tick);
        int first = -1, last = -1;  // rows
        for (int y = 0; y < a.height && a.width == b.width && a.height == b.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (a.at(x, y) != b.at(x, y)) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
        }
        return std::array<int, 2>{first, last};
    };
    const auto at_soon = ghost_rows(soon), at_later = ghost_rows(later);
    ASSERT_GE(at_soon[0], 0) << "the ghost shows";
    ASSERT_GE(at_later[0], 0) << "the ghost still shows";
    EXPECT_LT(at_later[0], at_soon[0]) << "and drives away from the standing car";
    // A pale mist over the road, not a dark blob: where the ghost covers the middle of the view
    // the picture is lighter than without it.
    for (const long tick : {soon, later}) {
        const test::FrameImage a = test::frame_at(with, tick), b = test::frame_at(without, tick);
        int lighter = 0, darker = 0;
        for (int y = 0; y < a.height * 2 / 3; ++y) {
            for (int x = a.width / 4; x < a.width * 3 / 4; ++x) {
                const int la = brightness(a, a.at(x, y)), lb = brightness(b, b.at(x, y));
                lighter += la > lb ? 1 : 0;
                darker += la < lb ? 1 : 0;
            }
        }
        EXPECT_GT(lighter, 20) << "tick " << tick;
        EXPECT_GT(lighter, 9 * darker) << "tick " << tick;
    }
}

}  // namespace
}  // namespace zv
