/*
 * Mixes the active voices into one 10 ms chunk at a time, tracking each voice's position in 32.32
 * fixed point. mixer_build sizes the centre bus for one chunk of the format and fills a volume
 * table mapping a level and a sample byte to a scaled 16-bit value; mixer_mix_chunk writes nothing
 * until a build succeeds. Each chunk stops invalid voices, frees stopped ones, orders the rest by
 * audibility, mixes the first mix_count through the table into the centre bus, moves the others'
 * positions on unheard, and converts the bus to the output format. The bus is zeroed only after a
 * chunk wrote into it.
 */
#include "audio/mixer.h"

#include <cstring>
#include <new>
#include <vector>

#include "audio/voices.h"

namespace zv {
namespace {

// centre_clear is true while the centre bus holds only zeros, which lets a silent chunk skip both
// the memset and the bus read.
struct MixerState {
    int32_t mix_count = 6;
    OutputFormat format = kOutputFormats[0];
    int32_t chunk_frames = 0;
    std::vector<int16_t> volume_table;  // kVolumeRows x 256
    std::vector<int16_t> centre;
    bool centre_clear = true;
};

MixerState g_mixer;

constexpr int64_t kOne = int64_t{1} << 32;

// Keeps the low 16 bits, so sums wrap instead of clipping: 30000 + 10000 = 40000 becomes -25536.
int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// Brings a position at or past its end point back into the loop, or stops the voice. false when
// the voice stopped.
bool wrap_or_stop(Voice& v, int64_t& pos) {
    const Sample& s = *v.sample;
    for (;;) {
        // A negative loops_left is never decremented, so it loops for ever; a positive one counts
        // down the passes still allowed.
        const bool looping = v.loops_left != 0 && s.loop_length > 0;
        const int64_t end = (looping ? static_cast<int64_t>(s.loop_start) + s.loop_length : s.length) << 32;
        if (pos < end) {
            return true;
        }
        if (!looping) {
            v.rate = 0;
            return false;
        }
        const int64_t loop = static_cast<int64_t>(s.loop_length) << 32;
        // Example with integer parts: loop_start 100, loop_length 50, end 150, pos 230 gives
        // passes (230 - 150) / 50 + 1 = 2 and pos 130; with loops_left 1 only one pass is taken,
        // pos 180, and the next turn checks against the full length.
        int64_t passes = (pos - end) / loop + 1;
        if (v.loops_left > 0 && passes > v.loops_left) {
            passes = v.loops_left;
        }
        pos -= passes * loop;
        if (v.loops_left > 0) {
            v.loops_left -= static_cast<int32_t>(passes);
        }
    }
}

// At equal rates the step is exactly 1 << 32, one source frame per output frame; a rate of 11025
// into 22050 Hz gives half of that.
int64_t source_step(const Voice& v) {
    // Rate / output rate in 32.32, the four lowest fraction bits cleared.
    return ((static_cast<int64_t>(v.rate) << 32) / g_mixer.format.rate) & ~int64_t{0xF};
}

void store_position(Voice& v, int64_t pos) {
    v.position = static_cast<int32_t>(pos >> 32);
    v.position_fraction = static_cast<uint32_t>(pos);
}

template <typename Value>
int32_t mix_run(const Value* data, const int16_t* row, int64_t& pos, int64_t end, int64_t step, int16_t* bus,
                int32_t frames) {
    int32_t f = 0;
    while (f < frames && pos < end) {
        uint8_t b;
        if constexpr (sizeof(Value) == 2) {
            // 16-bit samples keep only their high byte, so both widths index the same 256-entry
            // row.
            b = static_cast<uint8_t>(static_cast<uint16_t>(data[pos >> 32]) >> 8);
        } else {
            b = static_cast<uint8_t>(data[pos >> 32]);
        }
        bus[f] = wrap16(bus[f] + row[b]);
        pos += step;
        ++f;
    }
    return f;
}

void mix_voice(Voice& v, int32_t master_volume) {
    const Sample& s = *v.sample;
    const int64_t volume = v.volume < 0 ? 0 : (v.volume > 0xFFFF ? 0xFFFF : v.volume);
    // The level, volume x master volume shifted down by 25 bits, chooses the volume-table row.
    const int64_t level = (volume * master_volume) >> 25;
    const int16_t* row = &g_mixer.volume_table[static_cast<size_t>(level) * 256];
    const int64_t step = source_step(v);
    int64_t pos = (static_cast<int64_t>(v.position) << 32) | v.position_fraction;
    int32_t done = 0;
    // Each pass mixes until the chunk fills or the current end point; wrap_or_stop then brings the
    // position back into the loop or stops the voice.
    while (done < g_mixer.chunk_frames && wrap_or_stop(v, pos)) {
        const bool looping = v.loops_left != 0 && s.loop_length > 0;
        const int64_t end = (looping ? static_cast<int64_t>(s.loop_start) + s.loop_length : s.length) << 32;
        int16_t* bus = g_mixer.centre.data() + done;
        const int32_t left = g_mixer.chunk_frames - done;
        done += s.bits == 16 ? mix_run(static_cast<const int16_t*>(s.data), row, pos, end, step, bus, left)
                             : mix_run(static_cast<const int8_t*>(s.data), row, pos, end, step, bus, left);
    }
    if (v.rate != 0) {
        wrap_or_stop(v, pos);  // a voice that ends with the chunk stops now, not a chunk later
    }
    store_position(v, pos);
}

void advance_voice(Voice& v) {
    // Moves the position as far as mixing would have, so a voice that becomes audible again
    // resumes in step.
    int64_t pos = (static_cast<int64_t>(v.position) << 32) | v.position_fraction;
    pos += source_step(v) * g_mixer.chunk_frames;
    wrap_or_stop(v, pos);
    store_position(v, pos);
}

}  // namespace

bool mixer_build(int32_t mix_count, const OutputFormat& format) {
    mixer_release();
    g_mixer.mix_count = mix_count;
    g_mixer.format = format;
    g_mixer.chunk_frames = output_chunk_frames(format);
    try {
        g_mixer.volume_table.resize(static_cast<size_t>(kVolumeRows) * 256);
        g_mixer.centre.assign(static_cast<size_t>(g_mixer.chunk_frames), 0);
    } catch (const std::bad_alloc&) {
        mixer_release();
        return false;
    }
    // Scaled so mix_count voices at full level stay inside 16 bits: with 2 voices the step is
    // 65536 and byte 127 at row 127 gives 127 x 127 = 16129, twice 32258.
    const int32_t step = 131072 / mix_count;
    for (int32_t v = 0; v < kVolumeRows; ++v) {
        for (int32_t b = 0; b < 256; ++b) {
            // The byte is read as signed: 0x80 becomes -128, 0x7F stays 127.
            const int32_t s = static_cast<int8_t>(static_cast<uint8_t>(b));
            g_mixer.volume_table[static_cast<size_t>(v * 256 + b)] = static_cast<int16_t>((s * v * step) >> 16);
        }
    }
    g_mixer.centre_clear = true;
    return true;
}

void mixer_release() { g_mixer = MixerState{}; }

size_t mixer_chunk_bytes() {
    return static_cast<size_t>(g_mixer.chunk_frames) * static_cast<size_t>(output_bytes_per_frame(g_mixer.format));
}

int16_t mixer_volume_entry(int32_t row, uint8_t b) {
    return g_mixer.volume_table[static_cast<size_t>(row) * 256 + b];
}

size_t mixer_mix_chunk(int32_t master_volume, uint8_t* out) {
    // Before mixer_build, or after it failed, nothing is written and 0 is returned.
    if (g_mixer.volume_table.empty()) {
        return 0;
    }
    master_volume = master_volume < 0 ? 0 : (master_volume > kFullVolume ? kFullVolume : master_volume);
    const int32_t count = voices_active_count();
    for (int32_t i = 0; i < count; ++i) {
        Voice& v = voices_active(i);
        // A negative rate has no meaning; it would walk the position backwards out of the data.
        if (v.rate < 0 || v.sample == nullptr) {
            v.rate = 0;
        }
    }
    // Freeing before ordering keeps stopped voices from taking mixing places.
    voices_free_stopped();
    voices_order_by_audibility(g_mixer.mix_count);

    if (!g_mixer.centre_clear) {
        std::memset(g_mixer.centre.data(), 0, g_mixer.centre.size() * sizeof(int16_t));
        g_mixer.centre_clear = true;
    }
    const int32_t active = voices_active_count();
    for (int32_t i = 0; i < active; ++i) {
        Voice& v = voices_active(i);
        if (v.rate == 0) {
            continue;
        }
        // After ordering, voices past the first mix_count are not heard this chunk but still
        // advance.
        if (i >= g_mixer.mix_count) {
            advance_voice(v);
        } else if (v.position >= 0 && v.position < v.sample->length) {
            mix_voice(v, master_volume);
            g_mixer.centre_clear = false;
        } else {
            v.rate = 0;  // a voice outside its data would hold a mixing place for ever
        }
    }
    // A null centre bus makes the conversion write silence without reading the buffer.
    convert_buses(nullptr, g_mixer.centre_clear ? nullptr : g_mixer.centre.data(), nullptr, g_mixer.chunk_frames,
                  g_mixer.format, out);
    return mixer_chunk_bytes();
}

void convert_buses(const int16_t* left, const int16_t* centre, const int16_t* right, int32_t frames,
                   const OutputFormat& format, uint8_t* out) {
    // 8-bit output keeps the high byte and flips its top bit to make it unsigned: 0 becomes 0x80,
    // -32768 becomes 0x00.
    auto write = [&](int16_t value) {
        if (format.bits == 16) {
            std::memcpy(out, &value, sizeof value);
            out += 2;
        } else {
            *out++ = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) ^ 0x80);
        }
    };
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t l = left != nullptr ? left[f] : 0;
        const int32_t c = centre != nullptr ? centre[f] : 0;
        const int32_t r = right != nullptr ? right[f] : 0;
        // Stereo writes left then right per frame; mono writes one summed sample.
        if (format.channels == 2) {
            write(wrap16(l + c));
            write(wrap16(r + c));
        } else {
            write(wrap16(l + c + r));
        }
    }
}

}  // namespace zv
