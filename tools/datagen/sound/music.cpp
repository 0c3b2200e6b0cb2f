// The music tracks: each song composed and played by the sequencer, encoded as Ogg Vorbis.
#include <array>
#include <cstdio>
#include <cstring>

#include "datagen/generators.h"
#include "datagen/sound/ogg_encode.h"
#include "datagen/sound/sequencer.h"
#include "platform/le_bytes.h"

namespace zv::datagen {
namespace {

constexpr float kQuality = 0.2f;
// Each track gets its own fixed serial, so re-encoding repeats the same bytes; check_ogg only
// tests that every page repeats the first page's serial, not this value.
constexpr uint32_t kSerialBase = 0x5A560000;  // serial of track n: base + n

std::string track_path(int n) {
    char name[32];
    // Two-digit numbering: track 3 becomes Music/track03.ogg.
    std::snprintf(name, sizeof name, "Music/track%02d.ogg", n);
    return name;
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting from 0.
uint32_t ogg_crc(uint32_t crc, const uint8_t* data, size_t size) {
    // Built once on first call: entry i is byte i placed in the top of the register and run
    // through eight division steps, most significant bit first.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i) {
        // The top byte of the running CRC, XORed with the next data byte, picks the table entry.
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    }
    return crc;
}


// Walks the pages of one logical Vorbis stream; answers the problem found, or "".
std::string check_ogg(const Bytes& b, long expected_frames) {
    size_t pos = 0;
    uint32_t sequence = 0;
    uint32_t serial = 0;
    uint64_t last_granule = 0;
    bool ended = false;
    // sequence counts the pages and is also the sequence number each page must carry, starting at
    // 0.
    while (pos < b.size()) {
        const std::string where = "page " + std::to_string(sequence);
        if (ended) {
            return where + ": data after the end-of-stream page";
        }
        // pos < b.size() inside the loop, so these subtractions cannot wrap; 27 bytes is the fixed
        // header up to the segment count at byte 26.
        if (b.size() - pos < 27 || std::memcmp(&b[pos], "OggS", 4) != 0) {
            return where + ": no \"OggS\" capture pattern";
        }
        const uint8_t* h = &b[pos];
        if (h[4] != 0) {
            return where + ": stream structure version " + std::to_string(h[4]);
        }
        const uint8_t flags = h[5];
        const size_t segments = h[26];
        if (b.size() - pos < 27 + segments) {
            return where + ": segment table past the end";
        }
        // The body length is the sum of the lacing values: segments of 255 and 10 give 265.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += h[27 + i];
        }
        const size_t page_size = 27 + segments + body;
        if (b.size() - pos < page_size) {
            return where + ": page runs past the end";
        }
        // The checksum covers the page with its own field read as zero.
        const uint8_t zeros[4] = {0, 0, 0, 0};
        // Bytes 0 to 21, then four zeros in place of 22 to 25, then byte 26 to the end of the
        // page.
        uint32_t crc = ogg_crc(0, h, 22);
        crc = ogg_crc(crc, zeros, 4);
        crc = ogg_crc(crc, h + 26, page_size - 26);
        if (crc != read_le32(h + 22)) {
            return where + ": checksum mismatch";
        }
        if (read_le32(h + 18) != sequence) {
            return where + ": sequence number " + std::to_string(read_le32(h + 18));
        }
        const bool first = sequence == 0;
        if (first) {
            serial = read_le32(h + 14);
        } else if (read_le32(h + 14) != serial) {
            return where + ": another stream's serial number";
        }
        // Flag 0x02 marks the beginning of the stream and must be set on page 0 and on no other
        // page.
        if (((flags & 0x02) != 0) != first) {
            return where + ": beginning-of-stream flag out of place";
        }
        if (first) {
            // The identification header, alone on the first page.
            const uint8_t* id = h + 27 + segments;
            // A 30-byte body means the identification packet fills the first page alone; channels
            // sit at byte 11 and the rate at byte 12.
            if (body != 30 || std::memcmp(id, "\x01vorbis", 7) != 0) {
                return where + ": not a Vorbis identification header";
            }
            if (id[11] != kMusicChannels || read_le32(id + 12) != static_cast<uint32_t>(kMusicRate)) {
                return where + ": " + std::to_string(id[11]) + " channels at " + std::to_string(read_le32(id + 12)) + " Hz";
            }
        }
        const uint64_t granule = read_le64(h + 6);
        // A granule of all ones marks a page on which no packet ends, so it leaves the last
        // position unchanged.
        if (granule != ~0ull) {
            last_granule = granule;
        }
        // Flag 0x04 ends the stream; any later byte is rejected at the top of the next pass.
        ended = (flags & 0x04) != 0;
        pos += page_size;
        ++sequence;
    }
    if (!ended) {
        return "no end-of-stream page";
    }
    // The final granule is the stream's length in sample frames and must equal the rendered
    // song's.
    if (last_granule != static_cast<uint64_t>(expected_frames)) {
        return "ends at sample " + std::to_string(last_granule) + ", not " + std::to_string(expected_frames);
    }
    return "";
}

}  // namespace

void build_music(DataTree& tree) {
    for (int n = 1; n <= kMusicTrackCount; ++n) {
        // Tracks count from 1 while songs() is indexed from 0.
        const Song& song = songs()[static_cast<size_t>(n - 1)];
        tree.add(track_path(n), encode_ogg_vorbis(render_song(song), kMusicChannels, kMusicRate, kQuality,
                                                  kSerialBase + static_cast<uint32_t>(n), song.title));
    }
}

void validate_music(const std::filesystem::path& root, Problems& problems) {
    for (int n = 1; n <= kMusicTrackCount; ++n) {
        const std::string path = track_path(n);
        const Bytes b = read_data_file(root, path);
        // An empty read is reported as missing before any page is parsed.
        if (b.empty()) {
            problems.add(path + ": missing");
            continue;
        }
        // The expected length comes from the same song that build_music renders for this track
        // number.
        const std::string problem = check_ogg(b, song_frames(songs()[static_cast<size_t>(n - 1)]));
        if (!problem.empty()) {
            problems.add(path + ": " + problem);
        }
    }
}

}  // namespace zv::datagen
