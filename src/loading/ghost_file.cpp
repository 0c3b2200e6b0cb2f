/*
 * Reads, checks, decodes, encodes and writes the per-track ghost file. ghost_file_read takes its
 * path from the track table, checks the size, reads the whole image and hands it to
 * ghost_file_decode. The decoder parses the little-endian header, rejects impossible values and
 * samples outside the world, and fills the caller's buffer only when the file loads for the
 * current track. ghost_file_notice turns a result that did not load into a log line.
 * ghost_file_encode builds an image from a finished run, and ghost_file_write stores it after
 * making the folder.
 */
#include "loading/ghost_file.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/placements.h"
#include "game_facts.h"
#include "platform/data_file.h"
#include "platform/engine_file.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

// Must name the same folder as the "GHOSTS\\" prefix of ghost_file_path, because ghost_file_write
// makes this folder and then writes to that path.
constexpr const char* kGhostFolder = "GHOSTS";

}  // namespace

std::string ghost_file_path(int32_t track) {
    if (track < 0 || track >= kTrackCount) {
        return {};
    }
    // Example: track 2 gives "GHOSTS\\SNAKEISL.GST".
    return std::string("GHOSTS\\") + kTrackTable[static_cast<size_t>(track)].track_code + ".GST";
}

namespace {

GhostFile no_ghost(std::string problem) {
    GhostFile ghost;
    ghost.problem = std::move(problem);
    return ghost;
}

GhostFile wrong_size(size_t bytes) {
    return no_ghost(std::to_string(bytes) + " bytes, a ghost file has " + std::to_string(kGhostFileBytes));
}

// The first sample whose position lies outside the world's grid, where the replay could not put
// the ghost; empty when every one is inside.
std::string sample_outside_world(std::span<const uint8_t> bytes) {
    // Stored x and z are offsets that are shifted by kLevelOrigin; the shifted value must lie in
    // [0, kWorldSize).
    auto inside = [](int32_t offset) { return offset + kLevelOrigin >= 0 && offset + kLevelOrigin < kWorldSize; };
    for (int32_t s = 0; s < kGhostSamples; ++s) {
        // Samples are seven 16-bit values (14 bytes) each, after the 10-byte header, so sample 1
        // starts at byte 24. Its x is value 0 and its z is value 2, at byte 4.
        const uint8_t* sample = &bytes[kGhostHeaderBytes + 2 * static_cast<size_t>(s) * kGhostSampleValues];
        // The int16_t cast sign-extends, so negative offsets stay negative.
        const int32_t x = static_cast<int16_t>(read_le16(sample));
        const int32_t z = static_cast<int16_t>(read_le16(sample + 4));
        if (!inside(x) || !inside(z)) {
            return "sample " + std::to_string(s) + " at x " + std::to_string(x) + ", z " + std::to_string(z) +
                   ", outside the world";
        }
    }
    return {};
}

}  // namespace

GhostFile ghost_file_decode(std::span<const uint8_t> bytes, int32_t current_track, std::span<int16_t> values) {
    // The size is checked first so that every fixed header and sample offset read below lies
    // inside the image.
    if (bytes.size() != static_cast<size_t>(kGhostFileBytes)) {
        return wrong_size(bytes.size());
    }
    // The buffer is checked before anything is decoded, so a buffer that is too small never
    // receives a partial write.
    if (values.size() < static_cast<size_t>(kGhostValues)) {
        return no_ghost("no room for its recording");
    }
    GhostHeader h;
    h.car_model = static_cast<int16_t>(read_le16(&bytes[0]));
    h.track = static_cast<int16_t>(read_le16(&bytes[2]));
    h.time = static_cast<int16_t>(read_le16(&bytes[4]));
    std::memcpy(h.name.data(), &bytes[6], 4);
    // Four name bytes may carry no terminator, so the fifth byte always ends the string.
    h.name[4] = 0;
    // The header's model picks the ghost's body; a model or track outside the tables cannot be
    // shown, and a time of no run (327.68 s and more read negative) could never be beaten, so
    // such a file counts as no ghost at all and the next finished run replaces it.
    GhostFile ghost;
    if (h.car_model < 0 || h.car_model >= kCarModelCount) {
        ghost = no_ghost("car model " + std::to_string(h.car_model) + ", not 0 to " + std::to_string(kCarModelCount - 1));
    } else if (h.track < 0 || h.track >= kTrackCount) {
        ghost = no_ghost("track " + std::to_string(h.track) + ", not 0 to " + std::to_string(kTrackCount - 1));
    } else if (h.time <= 0) {
        ghost = no_ghost("a time of " + std::to_string(h.time) + " hundredths of a second");
    } else if (h.track != current_track) {
        // A ghost from another track keeps the default time to beat and leaves values untouched.
        // Its samples are never scanned, because this test runs first.
        ghost.load = GhostLoad::kOtherTrack;
        ghost.problem = "recorded on track " + std::to_string(h.track);
    } else if (std::string outside = sample_outside_world(bytes); !outside.empty()) {
        ghost = no_ghost(std::move(outside));
    } else {
        // values is written only on this branch, so every other outcome leaves the caller's buffer
        // as it was.
        for (int32_t i = 0; i < kGhostValues; ++i) {
            values[static_cast<size_t>(i)] =
                static_cast<int16_t>(read_le16(&bytes[kGhostHeaderBytes + 2 * static_cast<size_t>(i)]));
        }
        ghost.load = GhostLoad::kLoaded;
        ghost.time = h.time;
    }
    // The header is kept on every outcome after the size checks, including rejected files, so a
    // caller can see what the file claimed.
    ghost.header = h;
    return ghost;
}

GhostFile ghost_file_read(int32_t current_track, std::span<int16_t> values) {
    const std::string path = ghost_file_path(current_track);
    if (path.empty()) {
        return no_ghost("no ghost file for track " + std::to_string(current_track));
    }
    const int32_t size = engine_file_size(path.c_str());
    // A negative size is treated as a missing file.
    if (size < 0) {
        return no_ghost("no file");
    }
    // A file of the wrong length is rejected without being read; decode repeats the check for
    // images that come from elsewhere.
    if (size != kGhostFileBytes) {
        return wrong_size(static_cast<size_t>(size));
    }
    std::vector<uint8_t> image(kGhostFileBytes);
    if (engine_read_file_part(path.c_str(), image.data(), kGhostFileBytes, 0) != kFileOk) {
        return no_ghost("it could not be read");
    }
    return ghost_file_decode(image, current_track, values);
}

std::string ghost_file_notice(const GhostFile& ghost, int32_t current_track) {
    if (ghost.load == GhostLoad::kLoaded) {
        return {};
    }
    // Names the current track's path, not the track recorded in the header.
    const std::string where = ghost_file_path(current_track) + " (" + ghost.problem + ")\n";
    if (ghost.load == GhostLoad::kOtherTrack) {
        return "Ghost car of another track: no ghost this race: " + where;
    }
    return "No ghost car for this track: " + where;
}

std::array<uint8_t, kGhostFileBytes>* ghost_file_encode(int32_t car_model, int32_t track, double race_seconds,
                                                         const char* name, std::span<const int16_t> values,
                                                         std::array<uint8_t, kGhostFileBytes>* out) {
    // Zero-filling first leaves the unused name bytes, the trailing two bytes and any samples
    // missing from values as 0.
    out->fill(0);
    write_le16(&(*out)[0], static_cast<uint16_t>(car_model));
    write_le16(&(*out)[2], static_cast<uint16_t>(track));
    // The time is truncated to hundredths and then cut to 16 bits. For example, 75.436 s becomes
    // 7543. A run of 327.68 s gives 32768, which decode reads back as -32768 and rejects.
    write_le16(&(*out)[4], static_cast<uint16_t>(static_cast<int32_t>(race_seconds * 100.0)));
    // Example: "AB" copies 3 bytes including its terminator, while "ABCDE" copies "ABCD" with no
    // terminator, which decode supplies itself.
    const size_t name_bytes = std::min<size_t>(std::strlen(name) + 1, 4);
    std::memcpy(&(*out)[6], name, name_bytes);
    for (size_t i = 0; i < static_cast<size_t>(kGhostValues) && i < values.size(); ++i) {
        write_le16(&(*out)[kGhostHeaderBytes + 2 * i], static_cast<uint16_t>(values[i]));
    }
    return out;
}

bool ghost_file_write(int32_t track, const std::array<uint8_t, kGhostFileBytes>& image) {
    // For a track outside the table the path is empty, and the function returns false before the
    // folder is touched.
    const std::string path = ghost_file_path(track);
    // The folder may have been removed by hand; a folder made again loses nothing.
    return !path.empty() && data_make_directory(kGhostFolder) &&
           engine_write_file(path.c_str(), image.data(), kGhostFileBytes) == kFileOk;
}

}  // namespace zv
