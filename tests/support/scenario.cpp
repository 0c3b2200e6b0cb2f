/*
 * Runs harness scenarios through the game binary and reads what they leave behind.
 * ScenarioSession::run copies a data set into a fresh numbered run directory, writes the script
 * there and starts the game through GameProcess with ZV_HARNESS_SCRIPT and ZV_HARNESS_OUTPUT. It
 * waits, then collects the output, the error output, trace.txt and the parsed frames. frame_at and
 * read_frame open the BMP frames in the output directory, and parse_trace turns trace lines into
 * TraceFrames.
 */
#include "support/scenario.h"

#include <cstdio>
#include <sstream>

#include "game_facts.h"
#include "platform/crc32.h"
#include "support/game_process.h"

namespace zv::test {
namespace {

uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Casting through uint8_t stops a byte with its top bit set from sign-extending into the
        // upper bits.
        v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    }
    return v;
}

}  // namespace

FrameImage read_frame(const std::filesystem::path& path) {
    FrameImage f;
    f.bytes = read_file_bytes(path);
    // 1078 is the 14-byte file header, the 40-byte info header and a 256-entry, 4-byte palette; a
    // shorter file keeps its bytes but leaves every other field at its default.
    if (f.bytes.size() < 1078) {
        return f;
    }
    f.data = le32(f.bytes, 10);
    f.width = static_cast<int>(le32(f.bytes, 18));
    // Offset 10 is the pixel data offset, 18 the width and 22 the height, which is negated because
    // these frames store a negative height for rows written top-down.
    f.height = -static_cast<int>(le32(f.bytes, 22));
    // One byte per pixel, with rows padded to 4 bytes: a width of 321 gives a stride of 324.
    f.stride = (static_cast<size_t>(f.width) + 3) / 4 * 4;
    return f;
}

FrameImage frame_at(const ScenarioRun& run, long tick) {
    for (const TraceFrame& f : run.frames) {
        // This takes the first frame at or after the tick; when none exists it returns an empty
        // FrameImage.
        if (f.tick >= tick) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06ld.bmp", f.frame);
            return read_frame(run.output_dir / name);
        }
    }
    return {};
}

int32_t le32_of_file(const std::filesystem::path& path, size_t at) {
    const std::string bytes = read_file_bytes(path);
    // -99 when the file is too short to hold the four bytes.
    return bytes.size() >= at + 4 ? static_cast<int32_t>(le32(bytes, at)) : -99;
}

uint32_t level_palette_crc(const std::filesystem::path& data, int track) {
    const std::string dir = kTrackTable[static_cast<size_t>(track)].level_dir;
    const std::string bytes = read_file_bytes(data / "LEVELS" / dir / (dir + ".COL"));
    if (bytes.size() < 776) {
        return 0;
    }
    // The CRC covers the 768 bytes after the first 8, so a file needs at least 776 bytes.
    return crc32_of(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, 768);
}

std::vector<TraceFrame> parse_trace(const std::string& text) {
    std::vector<TraceFrame> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        TraceFrame f;
        unsigned long long race = 0;
        int used = 0;
        // All eight fields must match, and %n records where the cars count ends; header and other
        // lines fail the match and are skipped.
        if (std::sscanf(line.c_str(), "frame %ld tick %ld image %8x palette %8x size %dx%d race %16llx cars %d%n",
                        &f.frame, &f.tick, &f.image_crc, &f.palette_crc, &f.width, &f.height, &race, &f.cars,
                        &used) != 8) {
            continue;
        }
        f.race_time_bits = race;
        const char* rest = line.c_str() + used;
        unsigned long long value = 0;
        int n = 0;
        // Position values are read one by one until no hex number follows.
        while (std::sscanf(rest, " %16llx%n", &value, &n) == 1) {
            f.positions.push_back(value);
            rest += n;
        }
        frames.push_back(f);
    }
    return frames;
}

std::filesystem::path generated_data_dir() { return std::filesystem::path(ZV_BUILD_DIR) / "data"; }

ScenarioRun ScenarioSession::run(const std::filesystem::path& data_dir, const std::string& scenario,
                                 std::chrono::milliseconds timeout,
                                 const std::function<void(const std::filesystem::path& work_dir)>& prepare) {
    ScenarioRun result;
    // runs_ numbers the runs, so each run in a session gets its own run0, run1 and so on.
    const std::filesystem::path base = root_.path() / ("run" + std::to_string(runs_++));
    result.work_dir = base / "data";
    result.output_dir = base / "out";
    std::filesystem::create_directories(result.output_dir);
    std::filesystem::copy(data_dir, result.work_dir, std::filesystem::copy_options::recursive);
    // prepare changes only this run's copy of the data, before the game starts.
    if (prepare) {
        prepare(result.work_dir);
    }
    const std::filesystem::path script = base / "scenario.scn";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fwrite(scenario.data(), 1, scenario.size(), f);
        std::fclose(f);
    }
    GameProcess game(result.work_dir,
                     {{"ZV_HARNESS_SCRIPT", script.string()}, {"ZV_HARNESS_OUTPUT", result.output_dir.string()}});
    // The status is empty on time-out, and the captured files are read only after the process has
    // ended.
    result.status = game.wait(timeout);
    result.out = game.out();
    result.err = game.err();
    result.trace = read_file_bytes(result.output_dir / "trace.txt");
    result.frames = parse_trace(result.trace);
    return result;
}

}  // namespace zv::test
