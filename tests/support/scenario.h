#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zv::test {

// One "frame" line of a harness trace.
struct TraceFrame {
    long frame = 0;
    long tick = 0;
    uint32_t image_crc = 0;
    uint32_t palette_crc = 0;
    int width = 0;
    int height = 0;
    uint64_t race_time_bits = 0;
    int cars = 0;
    std::vector<uint64_t> positions;  // x, y, z bits per car
};

struct ScenarioRun {
    std::optional<int> status;  // nullopt: timed out
    std::string out;
    std::string err;
    std::string trace;  // the whole trace file
    std::vector<TraceFrame> frames;
    std::filesystem::path output_dir;  // trace.txt and frame_*.bmp
    std::filesystem::path work_dir;    // the copy of the data directory the game ran in
};

// Writes a scenario's lines: a tap presses a key at the current tick, releases it one tick later
// and moves on four ticks.
class KeyScript {
public:
    KeyScript& at(long tick) {
        tick_ = tick;
        return *this;
    }
    KeyScript& tap(const char* key) {
        text_ += std::to_string(tick_) + " press " + key + "\n" + std::to_string(tick_ + 1) + " release " + key + "\n";
        tick_ += 4;
        return *this;
    }
    // Taps `key` at `tick`, leaving the current tick where it was.
    KeyScript& tap_at(long tick, const char* key) {
        text_ += std::to_string(tick) + " press " + key + "\n" + std::to_string(tick + 1) + " release " + key + "\n";
        return *this;
    }
    KeyScript& image(long tick) {
        text_ += std::to_string(tick) + " image\n";
        return *this;
    }
    KeyScript& end(long tick) {
        text_ += std::to_string(tick) + " end\n";
        return *this;
    }
    long tick() const { return tick_; }
    const std::string& text() const { return text_; }

private:
    long tick_ = 0;
    std::string text_;
};

// An 8-bit frame image of the harness: palette indices, top-down rows.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::string bytes;
    size_t data = 0;
    size_t stride = 0;
    uint8_t at(int x, int y) const { return static_cast<uint8_t>(bytes[data + y * stride + x]); }
};

FrameImage read_frame(const std::filesystem::path& path);
// The image written for the first frame at or after `tick` (empty when there is none).
FrameImage frame_at(const ScenarioRun& run, long tick);

// The little-endian int32 at `at` of a file; -99 when the file is shorter.
int32_t le32_of_file(const std::filesystem::path& path, size_t at);

// The CRC of a track's level palette: the trace's palette column while that track races.
uint32_t level_palette_crc(const std::filesystem::path& data, int track);

// Parses the frame lines of a trace; lines that are not frames are skipped.
std::vector<TraceFrame> parse_trace(const std::string& text);

// The data set this build generated (build tree's "data").
std::filesystem::path generated_data_dir();

// Runs the game under the harness in a temporary copy of data_dir. The copies live in a fresh
// temporary directory until the ScenarioSession is destroyed.
class ScenarioSession {
public:
    // `prepare` (optional) may change the copy before the game starts.
    ScenarioRun run(const std::filesystem::path& data_dir, const std::string& scenario,
                    std::chrono::milliseconds timeout = std::chrono::seconds(120),
                    const std::function<void(const std::filesystem::path& work_dir)>& prepare = {});

private:
    TempDir root_;
    int runs_ = 0;
};

}  // namespace zv::test
