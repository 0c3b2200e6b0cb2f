#include "loading/ghost_file.h"

#include <cstring>
#include <vector>

#include "game_facts.h"
#include "platform/engine_file.h"
#include "platform/le_bytes.h"

namespace zv {

std::string ghost_file_path(int32_t track) {
    if (track < 0 || track >= kTrackCount) {
        return {};
    }
    return std::string("GHOSTS\\") + kTrackTable[static_cast<size_t>(track)].track_code + ".GST";
}

GhostFile ghost_file_decode(std::span<const uint8_t> bytes, int32_t current_track, std::span<int16_t> values) {
    GhostFile ghost;
    if (bytes.size() < static_cast<size_t>(kGhostFileBytes) || values.size() < static_cast<size_t>(kGhostValues)) {
        return ghost;
    }
    GhostHeader& h = ghost.header;
    h.car_model = static_cast<int16_t>(read_le16(&bytes[0]));
    h.track = static_cast<int16_t>(read_le16(&bytes[2]));
    h.time = static_cast<int16_t>(read_le16(&bytes[4]));
    std::memcpy(h.name.data(), &bytes[6], 4);
    h.name[4] = 0;
    // The header's model picks the ghost's body; a model or track outside the tables cannot be
    // shown, so such a file counts as no ghost at all.
    if (h.car_model < 0 || h.car_model >= kCarModelCount || h.track < 0 || h.track >= kTrackCount) {
        return GhostFile{};
    }
    if (h.track != current_track) {
        ghost.load = GhostLoad::kOtherTrack;
        return ghost;
    }
    for (int32_t i = 0; i < kGhostValues; ++i) {
        values[static_cast<size_t>(i)] = static_cast<int16_t>(read_le16(&bytes[kGhostHeaderBytes + 2 * static_cast<size_t>(i)]));
    }
    ghost.load = GhostLoad::kLoaded;
    ghost.time = h.time;
    return ghost;
}

GhostFile ghost_file_read(int32_t current_track, std::span<int16_t> values) {
    const std::string path = ghost_file_path(current_track);
    std::vector<uint8_t> image(kGhostFileBytes);
    if (path.empty() || engine_read_file_part(path.c_str(), image.data(), kGhostFileBytes, 0) != kFileOk) {
        return GhostFile{};
    }
    return ghost_file_decode(image, current_track, values);
}

std::array<uint8_t, kGhostFileBytes>* ghost_file_encode(int32_t car_model, int32_t track, double race_seconds,
                                                         const char* name, std::span<const int16_t> values,
                                                         std::array<uint8_t, kGhostFileBytes>* out) {
    out->fill(0);
    write_le16(&(*out)[0], static_cast<uint16_t>(car_model));
    write_le16(&(*out)[2], static_cast<uint16_t>(track));
    write_le16(&(*out)[4], static_cast<uint16_t>(static_cast<int32_t>(race_seconds * 100.0)));
    const size_t name_bytes = std::min<size_t>(std::strlen(name) + 1, 4);
    std::memcpy(&(*out)[6], name, name_bytes);
    for (size_t i = 0; i < static_cast<size_t>(kGhostValues) && i < values.size(); ++i) {
        write_le16(&(*out)[kGhostHeaderBytes + 2 * i], static_cast<uint16_t>(values[i]));
    }
    return out;
}

}  // namespace zv
