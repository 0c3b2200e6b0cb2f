#pragma once

// Small sample files built in the tests, byte by byte, the way the formats lay them out.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/voices.h"

namespace zv::test {

inline void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string out = id;
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (pad && body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

inline std::string fmt_chunk(uint32_t channels, uint32_t bits, uint32_t rate = 22050, uint32_t tag = 1) {
    std::string body;
    put16(body, tag);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, channels * bits / 8);
    put16(body, bits);
    return chunk("fmt ", body);
}

// A "smpl" chunk with `loops` loops, the first from `start` to `end`.
inline std::string smpl_chunk(uint32_t loops, uint32_t start = 0, uint32_t end = 0) {
    std::string body;
    for (int i = 0; i < 7; ++i) {
        put32(body, 0);
    }
    put32(body, loops);
    put32(body, 0);
    for (uint32_t i = 0; i < loops; ++i) {
        put32(body, 0);
        put32(body, 0);
        put32(body, start);
        put32(body, end);
        put32(body, 0);
        put32(body, 0);
    }
    return chunk("smpl", body);
}

inline std::string riff(const std::string& chunks) {
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

// A mono 8-bit WAVE file (unsigned data, as WAVE stores it).
inline std::string wave8(const std::vector<uint8_t>& unsigned_values, uint32_t rate = 22050) {
    return riff(fmt_chunk(1, 8, rate) +
                chunk("data", std::string(unsigned_values.begin(), unsigned_values.end())));
}

// Signed 8-bit values as raw RW8 bytes.
inline std::string raw8(const std::vector<int8_t>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size());
}

// Plays a whole bank-0 sample with the given changes to the default request.
inline int32_t play(int32_t slot, int32_t number, int32_t loops = 0, int32_t volume = kFullVolume, int32_t rate = 0,
                    int32_t bias = 0, int32_t keep = 0) {
    PlayRequest r;
    r.slot = slot;
    r.number = number;
    r.loops = loops;
    r.volume = volume;
    r.rate = rate;
    r.priority_bias = bias;
    r.keep = keep;
    return sound_play(r);
}

}  // namespace zv::test

namespace zv::test {

// A GF1 patch of one wave: the 335-byte header with the fields the game reads, then the data.
inline std::string gus_patch(const std::string& data, uint8_t modes, uint32_t loop_start = 0, uint32_t loop_end = 0,
                             uint32_t rate = 22050) {
    std::string out(335, '\0');
    std::memcpy(out.data(), "GF1PATCH110", 12);
    auto set32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    set32(247, static_cast<uint32_t>(data.size()));
    set32(251, loop_start);
    set32(255, loop_end);
    out[259] = static_cast<char>(rate & 0xFF);
    out[260] = static_cast<char>((rate >> 8) & 0xFF);
    out[294] = static_cast<char>(modes);
    return out + data;
}

// An extended instrument with `samples` sample headers, the first describing `deltas` (bytes as
// stored, delta-coded), its type byte and loop in bytes.
inline std::string xi_instrument(const std::string& deltas, uint8_t type, uint32_t loop_start = 0,
                                 uint32_t loop_length = 0, uint16_t samples = 1, uint32_t declared = UINT32_MAX) {
    std::string out = "Extended Instrument: ";
    out.resize(296, '\0');
    put16(out, samples);
    std::string header;
    put32(header, declared == UINT32_MAX ? static_cast<uint32_t>(deltas.size()) : declared);
    put32(header, loop_start);
    put32(header, loop_length);
    header.resize(40, '\0');
    header[14] = static_cast<char>(type);
    out += header;
    for (uint16_t i = 1; i < samples; ++i) {
        out += std::string(40, '\0');
    }
    return out + deltas;
}

}  // namespace zv::test
