/*
 * Converts mono samples between SampleData (signed values with a bit width, rate and loop) and
 * four file formats: RIFF WAVE, GF1 patch, extended instrument and headerless 8-bit raw. quantise
 * turns a floating-point wave into SampleData; write_sample checks the width against the format
 * and hands it to one writer, while read_sample picks a reader from the file extension. Writers
 * append fields in file order and check fixed header sizes, which keeps the fixed offsets used by
 * the readers valid. Every reader ends in check_loop, which fills in and validates the loop
 * bounds; all multi-byte values are little-endian.
 */
#include "datagen/sound/sample_writers.h"
#include "platform/le_bytes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zv::datagen {
namespace {

// A GF1 patch has 335 bytes before its wave data; an XI instrument has 298 before its sample
// header and 338 before its data. Writers check these sizes, and readers use fixed offsets inside
// them.
constexpr size_t kPatHeaderSize = 335;
constexpr size_t kXiSampleHeader = 298;
constexpr size_t kXiDataStart = 338;
// The game reads this much of a "smpl" chunk whatever its size, so ours are never shorter.
constexpr uint32_t kSmplChunkSize = 84;

// Writes exactly size bytes, zero-padded; a longer text is cut off with no terminator, so a
// 20-character name in a 16-byte field keeps 16 characters.
void put_bytes(Bytes& out, const char* text, size_t size) {
    const size_t len = std::strlen(text);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(i < len ? static_cast<uint8_t>(text[i]) : 0);
    }
}

void put_zeros(Bytes& out, size_t count) { out.insert(out.end(), count, 0); }

uint32_t le16(const Bytes& b, size_t at) { return read_le16(b.data() + at); }
uint32_t le32(const Bytes& b, size_t at) { return read_le32(b.data() + at); }

bool is_16(SampleFormat f) {
    return f == SampleFormat::Wav16 || f == SampleFormat::Pat16 || f == SampleFormat::Pat16Unsigned ||
           f == SampleFormat::Xi16;
}

// Sample values as little-endian bytes, optionally offset to unsigned.
void put_values(Bytes& out, const SampleData& s, bool make_unsigned) {
    // Unsigned 8-bit values gain 128, so -5 becomes 123; 16-bit values are masked to their low two
    // bytes, so -1 is written as 0xFFFF.
    for (int32_t v : s.values) {
        if (s.bits == 16) {
            put_u16(out, static_cast<uint32_t>(v + (make_unsigned ? 32768 : 0)) & 0xFFFF);
        } else {
            out.push_back(static_cast<uint8_t>(v + (make_unsigned ? 128 : 0)));
        }
    }
}

Bytes write_wav(const SampleData& s, const std::string& name) {
    Bytes out;
    put_bytes(out, "RIFF", 4);
    // RIFF size placeholder, patched once the whole file is built.
    put_u32(out, 0);
    put_bytes(out, "WAVE", 4);

    put_bytes(out, "fmt ", 4);
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, static_cast<uint32_t>(s.rate));
    // Byte rate and block alignment for one channel: 22 050 Hz at 16 bits gives 44 100 bytes per
    // second and 2 bytes per frame.
    put_u32(out, static_cast<uint32_t>(s.rate * s.bits / 8));
    put_u16(out, static_cast<uint32_t>(s.bits / 8));
    put_u16(out, static_cast<uint32_t>(s.bits));

    // The name as an INFO list: one more chunk a reader has to step over.
    std::string title = name;
    if (title.size() % 2 == 0) {
        title += ' ';  // name plus its terminating zero stays even
    }
    put_bytes(out, "LIST", 4);
    // The size counts INFO (4), the INAM header (8) and the padded name with its zero: HORN
    // becomes "HORN " for an INAM size of 6 and a LIST size of 18.
    put_u32(out, static_cast<uint32_t>(4 + 8 + title.size() + 1));
    put_bytes(out, "INFO", 4);
    put_bytes(out, "INAM", 4);
    put_u32(out, static_cast<uint32_t>(title.size() + 1));
    put_bytes(out, title.c_str(), title.size() + 1);

    const size_t data_bytes = s.values.size() * static_cast<size_t>(s.bits / 8);
    put_bytes(out, "data", 4);
    put_u32(out, static_cast<uint32_t>(data_bytes));
    // 8-bit WAV data is unsigned, so its values are offset by 128 here.
    put_values(out, s, s.bits == 8);
    if (data_bytes % 2 != 0) {
        out.push_back(0);  // chunks start on even offsets
    }

    if (s.looped) {
        put_bytes(out, "smpl", 4);
        // Nine header words (36 bytes), one 24-byte loop and 24 bytes of sampler data make up the
        // 84.
        put_u32(out, kSmplChunkSize);
        put_u32(out, 0);                                           // manufacturer
        put_u32(out, 0);                                           // product
        // Whole nanoseconds per sample: 22 050 Hz gives 45 351.
        put_u32(out, static_cast<uint32_t>(1000000000u / s.rate));  // sample period, ns
        put_u32(out, 60);                                          // unity note
        put_u32(out, 0);                                           // pitch fraction
        put_u32(out, 0);                                           // SMPTE format
        put_u32(out, 0);                                           // SMPTE offset
        put_u32(out, 1);                                           // loops
        put_u32(out, 24);                                          // sampler data after the loop
        put_u32(out, 0);                                           // cue point
        put_u32(out, 0);                                           // forward loop
        put_u32(out, static_cast<uint32_t>(s.loop_start));
        put_u32(out, static_cast<uint32_t>(s.loop_start + s.loop_length));  // end, as read: start + length
        put_u32(out, 0);                                           // fraction
        put_u32(out, 0);                                           // play count: for ever
        put_zeros(out, 24);
    }
    // Everything after the RIFF id and size field.
    set_u32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

Bytes write_pat(const SampleData& s, const std::string& name, bool make_unsigned) {
    const uint32_t bytes_per = static_cast<uint32_t>(s.bits / 8);
    const uint32_t wave_size = static_cast<uint32_t>(s.values.size()) * bytes_per;
    Bytes out;
    put_bytes(out, "GF1PATCH110", 12);
    put_bytes(out, "ID#000002", 10);
    put_bytes(out, ("Zentravo " + name).c_str(), 60);
    out.push_back(1);  // instruments
    out.push_back(14); // voices
    out.push_back(0);  // channels
    put_u16(out, 1);   // waveforms
    put_u16(out, 127); // master volume
    put_u32(out, wave_size);
    put_zeros(out, 36);
    // Instrument.
    put_u16(out, 0);
    put_bytes(out, name.c_str(), 16);
    put_u32(out, wave_size + 96 + 63);
    out.push_back(1);  // layers
    put_zeros(out, 40);
    // Layer.
    out.push_back(0);
    out.push_back(0);
    put_u32(out, wave_size + 96);
    out.push_back(1);  // samples
    put_zeros(out, 40);
    // Sample header, at 239.
    put_bytes(out, name.substr(0, 6).c_str(), 7);
    out.push_back(0);  // loop fractions
    put_u32(out, wave_size);
    // Loop points are byte offsets: a 16-bit loop starting at sample 100 is written as 200.
    const uint32_t loop_start = s.looped ? static_cast<uint32_t>(s.loop_start) * bytes_per : 0;
    const uint32_t loop_end =
        s.looped ? static_cast<uint32_t>(s.loop_start + s.loop_length) * bytes_per : wave_size;
    put_u32(out, loop_start);
    put_u32(out, loop_end);
    put_u16(out, static_cast<uint32_t>(s.rate));
    put_u32(out, 8176);      // lowest frequency, mHz
    put_u32(out, 12543854);  // highest
    put_u32(out, 261626);    // root: middle C
    put_u16(out, 0);         // tune
    out.push_back(7);        // balance: centre
    const uint8_t rates[6] = {63, 63, 63, 63, 63, 63};
    const uint8_t offsets[6] = {245, 245, 245, 245, 245, 245};
    out.insert(out.end(), rates, rates + 6);
    out.insert(out.end(), offsets, offsets + 6);
    put_zeros(out, 6);  // tremolo and vibrato
    // Mode bits as read_pat tests them: 0x01 16-bit, 0x02 unsigned, 0x04 looped.
    uint8_t modes = 0;
    if (s.bits == 16) {
        modes |= 0x01;
    }
    if (make_unsigned) {
        modes |= 0x02;
    }
    if (s.looped) {
        modes |= 0x04;
    }
    out.push_back(modes);
    put_u16(out, 60);    // scale frequency
    put_u16(out, 1024);  // scale factor
    put_zeros(out, 36);
    // read_pat takes wave size, loop points, rate and modes from offsets 247, 251, 255, 259 and
    // 294, which hold only if the header is exactly this long.
    if (out.size() != kPatHeaderSize) {
        throw std::logic_error("GF1 patch header has the wrong size");
    }
    put_values(out, s, make_unsigned);
    return out;
}

Bytes write_xi(const SampleData& s, const std::string& name) {
    const uint32_t bytes_per = static_cast<uint32_t>(s.bits / 8);
    Bytes out;
    put_bytes(out, "Extended Instrument: ", 21);
    put_bytes(out, name.c_str(), 22);
    out.push_back(0x1A);
    put_bytes(out, "Zentravo data", 20);
    put_u16(out, 0x0102);
    put_zeros(out, 96);   // every note plays sample 0
    put_zeros(out, 96);   // volume and panning envelopes
    put_zeros(out, 14);   // envelope counts, sustain and loop points, types, vibrato
    put_u16(out, 0);      // fade-out
    put_zeros(out, 22);
    put_u16(out, 1);      // samples
    // read_xi finds the sample count at 296 and the sample header at 298 only if this part is
    // exact.
    if (out.size() != kXiSampleHeader) {
        throw std::logic_error("extended instrument header has the wrong size");
    }
    put_u32(out, static_cast<uint32_t>(s.values.size()) * bytes_per);
    put_u32(out, s.looped ? static_cast<uint32_t>(s.loop_start) * bytes_per : 0);
    // XI stores loop start and length, not start and end, both in bytes.
    put_u32(out, s.looped ? static_cast<uint32_t>(s.loop_length) * bytes_per : 0);
    out.push_back(64);  // volume
    out.push_back(0);   // fine tune
    // Type byte: 0x01 forward loop and 0x10 16-bit, the bits that read_xi tests.
    out.push_back(static_cast<uint8_t>((s.looped ? 0x01 : 0x00) | (s.bits == 16 ? 0x10 : 0x00)));
    out.push_back(128);  // panning
    out.push_back(0);    // relative note
    out.push_back(0);
    put_bytes(out, name.c_str(), 22);
    // Each value is stored as the difference from the one before.
    int32_t previous = 0;
    for (int32_t v : s.values) {
        // Deltas wrap to the sample width: 8-bit values 100 then -100 are stored as 100 and 56
        // (-200 mod 256).
        const uint32_t delta = static_cast<uint32_t>(v - previous);
        if (s.bits == 16) {
            put_u16(out, delta & 0xFFFF);
        } else {
            out.push_back(static_cast<uint8_t>(delta));
        }
        previous = v;
    }
    return out;
}

Bytes write_raw(const SampleData& s) {
    // A raw file has no header, so only the layout the .RW8 reader assumes is accepted: signed
    // 8-bit at kSampleRate, unlooped or looped over the whole sample.
    if (s.bits != 8 || s.rate != kSampleRate || (s.looped && (s.loop_start != 0 ||
            s.loop_length != static_cast<int32_t>(s.values.size())))) {
        throw std::logic_error("raw samples are 8-bit at 22050 Hz and loop whole");
    }
    Bytes out;
    put_values(out, s, false);
    return out;
}

// Extension as the game takes it: from the first '.', upper-cased.
std::string extension_of(const std::string& file_name) {
    // First dot, not last: "ENGINE.1.wav" gives ".1.WAV", which no reader accepts, and a name
    // without a dot gives an empty extension.
    const size_t dot = file_name.find('.');
    if (dot == std::string::npos) {
        return "";
    }
    std::string ext = file_name.substr(dot);
    for (char& c : ext) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return ext;
}

// Stores the message and returns false, so a reader can end with return fail(...).
bool fail(std::string& problem, const std::string& what) {
    problem = what;
    return false;
}

bool check_loop(SampleData& out, std::string& problem) {
    const int32_t length = static_cast<int32_t>(out.values.size());
    if (length == 0) {
        return fail(problem, "no sample data");
    }
    if (out.rate <= 0) {
        return fail(problem, "rate " + std::to_string(out.rate));
    }
    // A loop length of 0 means up to the end: 1000 samples with loop start 200 give length 800.
    if (out.loop_length == 0) {
        out.loop_length = length - out.loop_start;
    }
    // Every sample passes this check, looped or not; an unlooped one carries a loop over all of
    // its values.
    if (out.loop_start < 0 || out.loop_start >= length || out.loop_length <= 0 ||
        out.loop_length > length - out.loop_start) {
        return fail(problem, "loop " + std::to_string(out.loop_start) + "+" +
                                 std::to_string(out.loop_length) + " outside " + std::to_string(length) +
                                 " samples");
    }
    return true;
}

void take_values(const Bytes& b, size_t at, size_t count, int bits, bool is_unsigned, SampleData& out) {
    out.values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (bits == 16) {
            const int32_t v = static_cast<int32_t>(le16(b, at + 2 * i));
            // Unsigned data is re-centred and signed data reinterpreted: 0xFFFF reads as 32767
            // when unsigned and -1 when signed.
            out.values[i] = is_unsigned ? v - 32768 : static_cast<int16_t>(v);
        } else {
            const int32_t v = b[at + i];
            out.values[i] = is_unsigned ? v - 128 : static_cast<int8_t>(v);
        }
    }
}

bool read_wav(const Bytes& b, SampleData& out, std::string& problem) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return fail(problem, "not a RIFF WAVE file");
    }
    const uint32_t riff_size = le32(b, 4);
    // The RIFF size must cover the whole file exactly, with no trailing bytes.
    if (riff_size != b.size() - 8) {
        return fail(problem, "RIFF size " + std::to_string(riff_size) + " for a file of " +
                                 std::to_string(b.size()) + " bytes");
    }
    bool have_fmt = false;
    bool have_data = false;
    uint32_t format_tag = 0, channels = 0, bits = 0;
    size_t data_at = 0, data_bytes = 0;
    size_t pos = 12;
    // read counts the bytes covered by the RIFF size, starting with the 4-byte WAVE tag.
    uint64_t read = 4;
    while (read < riff_size) {
        if (pos + 8 > b.size()) {
            return fail(problem, "chunk header past the end");
        }
        const std::string id(reinterpret_cast<const char*>(b.data() + pos), 4);
        const uint32_t size = le32(b, pos + 4);
        const size_t body = pos + 8;
        // pos + 8 lies within the file here, so b.size() - body cannot wrap.
        if (size > b.size() - body) {
            return fail(problem, "chunk \"" + id + "\" runs past the end");
        }
        if (id == "fmt ") {
            if (size < 16) {
                return fail(problem, "short fmt chunk");
            }
            format_tag = le16(b, body);
            channels = le16(b, body + 2);
            out.rate = static_cast<int>(le32(b, body + 4));
            // Bits are rounded up to whole bytes (12 becomes 16); only 8 and 16 pass later.
            bits = (le16(b, body + 14) + 7) / 8 * 8;
            have_fmt = true;
        } else if (id == "data") {
            data_at = body;
            data_bytes = size;
            have_data = true;
        } else if (id == "smpl") {
            if (size < kSmplChunkSize) {
                return fail(problem, "smpl chunk shorter than the 84 bytes the game reads");
            }
            // Loop count at offset 28; the first loop's start and end sit at 44 and 48, with the
            // end taken as start + length, as write_wav writes it.
            if (le32(b, body + 28) > 0) {
                out.looped = true;
                out.loop_start = static_cast<int32_t>(le32(b, body + 44));
                out.loop_length = static_cast<int32_t>(le32(b, body + 48) - le32(b, body + 44));
            }
        } else if (id == "fact" && size < 4) {
            return fail(problem, "short fact chunk");
        }
        // A chunk of odd size is followed by a pad byte: a 5-byte chunk advances 14.
        const size_t step = 8 + static_cast<size_t>(size) + (size & 1);
        pos += step;
        read += step;
    }
    // A last chunk that runs past the RIFF size leaves read beyond it.
    if (read != riff_size) {
        return fail(problem, "chunks overrun the RIFF size");
    }
    if (!have_fmt || format_tag != 1 || channels != 1) {
        return fail(problem, "not mono PCM");
    }
    if (bits != 8 && bits != 16) {
        return fail(problem, std::to_string(bits) + "-bit data");
    }
    if (!have_data || data_bytes % (bits / 8) != 0) {
        return fail(problem, "missing or ragged data chunk");
    }
    out.bits = static_cast<int>(bits);
    // out.looped is true only if a smpl chunk set it, since read_sample clears out first; an
    // unlooped sample loops over all its values.
    if (!out.looped) {
        out.loop_start = 0;
        out.loop_length = static_cast<int32_t>(data_bytes * 8 / bits);
    }
    // 8-bit WAV data is read as unsigned, 16-bit data as signed.
    take_values(b, data_at, data_bytes * 8 / bits, out.bits, out.bits == 8, out);
    return check_loop(out, problem);
}

bool read_pat(const Bytes& b, SampleData& out, std::string& problem) {
    if (b.size() < kPatHeaderSize || std::memcmp(b.data(), "GF1PATCH110\0", 12) != 0) {
        return fail(problem, "not a GF1 patch");
    }
    const uint32_t wave_size = le32(b, 247);
    // The wave data must fill the file after the 335-byte header exactly.
    if (wave_size != b.size() - kPatHeaderSize) {
        return fail(problem, "wave size " + std::to_string(wave_size) + " does not match the file");
    }
    const uint8_t modes = b[294];
    out.bits = (modes & 0x01) ? 16 : 8;
    out.rate = static_cast<int>(le16(b, 259));
    out.looped = (modes & 0x04) != 0;
    const uint32_t div = static_cast<uint32_t>(out.bits / 8);
    if (wave_size % div != 0) {
        return fail(problem, "odd 16-bit wave size");
    }
    // Loop points are stored in bytes and converted here to sample indices.
    const uint32_t loop_start = le32(b, 251) / div;
    const uint32_t loop_end = le32(b, 255) / div;
    if (loop_end < loop_start) {
        return fail(problem, "loop end before loop start");
    }
    out.loop_start = static_cast<int32_t>(loop_start);
    out.loop_length = static_cast<int32_t>(loop_end - loop_start);
    take_values(b, kPatHeaderSize, wave_size / div, out.bits, (modes & 0x02) != 0, out);
    return check_loop(out, problem);
}

bool read_xi(const Bytes& b, SampleData& out, std::string& problem) {
    if (b.size() < kXiDataStart || std::memcmp(b.data(), "Extended Instrument: ", 21) != 0) {
        return fail(problem, "not an extended instrument");
    }
    if (le16(b, 296) < 1) {
        return fail(problem, "no sample in the instrument");
    }
    const size_t h = kXiSampleHeader;
    // The type byte is at offset 14 of the sample header: 0x10 means 16-bit, and either of the
    // 0x03 bits means looped.
    out.bits = (b[h + 14] & 0x10) ? 16 : 8;
    // No rate is read from the file; every XI sample is taken at kSampleRate.
    out.rate = kSampleRate;
    out.looped = (b[h + 14] & 0x03) != 0;
    const uint32_t div = static_cast<uint32_t>(out.bits / 8);
    const uint32_t length_bytes = le32(b, h);
    // The data must fill the file from byte 338 exactly.
    if (length_bytes != b.size() - kXiDataStart || length_bytes % div != 0) {
        return fail(problem, "sample length " + std::to_string(length_bytes) + " does not match the file");
    }
    out.loop_start = static_cast<int32_t>(le32(b, h + 4) / div);
    out.loop_length = static_cast<int32_t>(le32(b, h + 8) / div);
    const size_t count = length_bytes / div;
    out.values.resize(count);
    int32_t sum = 0;
    // Running sum of deltas, wrapped to the sample width: stored 100 then 56 decode to 100 and
    // -100.
    for (size_t i = 0; i < count; ++i) {
        if (out.bits == 16) {
            sum = static_cast<int16_t>(static_cast<uint16_t>(sum + le16(b, kXiDataStart + 2 * i)));
        } else {
            sum = static_cast<int8_t>(static_cast<uint8_t>(sum + b[kXiDataStart + i]));
        }
        out.values[i] = sum;
    }
    return check_loop(out, problem);
}

}  // namespace

// Returns an empty string only for a value outside the enumeration.
const char* sample_extension(SampleFormat format) {
    switch (format) {
        case SampleFormat::Wav8:
        case SampleFormat::Wav16:
            return ".WAV";
        case SampleFormat::Pat8:
        case SampleFormat::Pat8Unsigned:
        case SampleFormat::Pat16:
        case SampleFormat::Pat16Unsigned:
            return ".PAT";
        case SampleFormat::Xi8:
        case SampleFormat::Xi16:
            return ".XI";
        case SampleFormat::Raw8:
            return ".RW8";
    }
    return "";
}

int sample_bits(SampleFormat format) { return is_16(format) ? 16 : 8; }

SampleData quantise(const Wave& wave, int bits, int loop_start, int loop_length) {
    SampleData s;
    s.bits = bits;
    // Maps [-1, 1] to ±127 or ±32767, rounded and clamped: in 8 bits 0.5 gives 64 and 1.2 gives
    // 127, and the most negative code (-128 or -32768) is never produced.
    const double full = bits == 16 ? 32767.0 : 127.0;
    s.values.reserve(wave.size());
    for (double v : wave) {
        s.values.push_back(static_cast<int32_t>(std::clamp(std::lround(v * full), -std::lround(full), std::lround(full))));
    }
    // A loop length of 0 or less means unlooped, with the loop bounds covering the whole wave.
    s.looped = loop_length > 0;
    s.loop_start = s.looped ? loop_start : 0;
    s.loop_length = s.looped ? loop_length : static_cast<int32_t>(wave.size());
    return s;
}

Bytes write_sample(SampleFormat format, const SampleData& sample, const std::string& name) {
    // The format fixes the width: a 16-bit sample given to Wav8 throws.
    if (sample.bits != sample_bits(format)) {
        throw std::logic_error("sample bits do not match the format");
    }
    switch (format) {
        case SampleFormat::Wav8:
        case SampleFormat::Wav16:
            return write_wav(sample, name);
        case SampleFormat::Pat8:
        case SampleFormat::Pat16:
            return write_pat(sample, name, false);
        case SampleFormat::Pat8Unsigned:
        case SampleFormat::Pat16Unsigned:
            return write_pat(sample, name, true);
        case SampleFormat::Xi8:
        case SampleFormat::Xi16:
            return write_xi(sample, name);
        case SampleFormat::Raw8:
            return write_raw(sample);
    }
    throw std::logic_error("unknown sample format");
}

bool read_sample(const std::string& file_name, const Bytes& bytes, SampleData& out, std::string& problem) {
    // Cleared first so nothing from an earlier read survives; read_wav relies on looped starting
    // false.
    out = SampleData{};
    const std::string ext = extension_of(file_name);
    if (ext == ".WAV") {
        return read_wav(bytes, out, problem);
    }
    if (ext == ".PAT") {
        return read_pat(bytes, out, problem);
    }
    if (ext == ".XI") {
        return read_xi(bytes, out, problem);
    }
    if (ext == ".RW8") {
        out.bits = 8;
        out.rate = kSampleRate;  // nothing marks a loop: the game loops the whole of it
        // Every byte becomes one signed 8-bit value; check_loop turns the zero loop length into a
        // loop over the whole file.
        take_values(bytes, 0, bytes.size(), 8, false, out);
        return check_loop(out, problem);
    }
    return fail(problem, "no reader for \"" + ext + "\"");
}

}  // namespace zv::datagen
