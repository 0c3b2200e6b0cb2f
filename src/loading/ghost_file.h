#pragma once

// Ghost files: the best run on a track, "GHOSTS\<track code>.GST", 302 412 bytes: car model,
// track index and time (hundredths) as signed 16-bit values, four name bytes, 21 600 samples of
// seven signed 16-bit values, two zero bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zv {

inline constexpr int32_t kGhostSamples = 21600;
inline constexpr int32_t kGhostSampleValues = 7;
inline constexpr int32_t kGhostValues = kGhostSamples * kGhostSampleValues;  // 151 200
inline constexpr int32_t kGhostHeaderBytes = 10;
inline constexpr int32_t kGhostFileBytes = kGhostHeaderBytes + kGhostValues * 2 + 2;  // 302 412
inline constexpr int32_t kGhostRecordingBytes = kGhostValues * 2;                    // 302 400
inline constexpr int32_t kNoGhostTime = 3000000;  // hundredths: any finished run beats it

struct GhostHeader {
    int32_t car_model = 0;
    int32_t track = 0;
    int32_t time = 0;                // hundredths of a second, sign-extended
    std::array<char, 5> name{};      // up to four characters, 0-terminated here
};

// "GHOSTS\<code>.GST"; empty for a track outside the table.
std::string ghost_file_path(int32_t track);

enum class GhostLoad : int32_t {
    kNone,          // missing, damaged or impossible (model, track, time): race without a ghost
    kOtherTrack,    // recorded on another track: no ghost and no saving this race
    kLoaded,
};

struct GhostFile {
    GhostLoad load = GhostLoad::kNone;
    GhostHeader header;
    int32_t time = kNoGhostTime;  // the time to beat
    std::string problem;          // why it did not load: "no file", "302411 bytes, ...", ...
};

// Decodes a file image. `values` (kGhostValues entries) receives the recording when it loads.
// An image of another size, a model or track outside the tables, a time of no run (0 or less,
// as 327.68 s and more read) or a sample whose x or z lies outside the world gives no ghost with
// the problem said.
GhostFile ghost_file_decode(std::span<const uint8_t> bytes, int32_t current_track, std::span<int16_t> values);

// Reads the track's ghost file and decodes it.
GhostFile ghost_file_read(int32_t current_track, std::span<int16_t> values);

// The log line of a ghost that did not load, naming the file and the problem; empty when it loaded.
std::string ghost_file_notice(const GhostFile& ghost, int32_t current_track);

// The file image of a run: header from the arguments (the time cut to 16 bits, at most
// min(name length + 1, 4) name bytes), the recording, two zero bytes.
std::array<uint8_t, kGhostFileBytes>* ghost_file_encode(int32_t car_model, int32_t track, double race_seconds,
                                                         const char* name, std::span<const int16_t> values,
                                                         std::array<uint8_t, kGhostFileBytes>* out);

// Writes a file image as the track's ghost file, making the GHOSTS folder when it is missing.
// false when it could not be written; an earlier ghost file is then as it was.
bool ghost_file_write(int32_t track, const std::array<uint8_t, kGhostFileBytes>& image);

}  // namespace zv
