/*
 * Writes and checks the .cdp animation format. encode_cdp_frame codes each frame against the one
 * before as literal, run and skip codes, picking at each position whichever costs fewer bytes.
 * CdpWriter writes the header and palette, passes every added frame through the encoder, and fills
 * in the frame count in finish. check_cdp walks a finished file code by code, counts the pixels of
 * each frame, and reports the first structural problem it finds.
 */
#include "datagen/films/cdp_encoder.h"
#include "platform/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zv::datagen {

namespace {

// Length of the stretch from at that repeats frame[at]. It is at least 1 and never runs past the
// frame's end; for example, values 5 5 5 7 from at give 3.
int run_length(const uint8_t* frame, int at) {
    int end = at + 1;
    while (end < kCdpPixels && frame[end] == frame[at]) {
        ++end;
    }
    return end - at;
}

// Number of pixels from at that already match the previous frame. Without a previous frame it is
// 0, so a first frame is written in full.
int unchanged_length(const uint8_t* previous, const uint8_t* frame, int at) {
    if (previous == nullptr) {
        return 0;
    }
    int end = at;
    while (end < kCdpPixels && frame[end] == previous[end]) {
        ++end;
    }
    return end - at;
}

// Bytes put_skip spends on a skip of n: one code for 2-5, code plus a count byte up to 255, and
// code plus two count bytes beyond that. This must stay in step with put_skip.
int skip_cost(int n) {
    if (n >= 2 && n <= 5) {
        return 1;
    }
    return n <= 255 ? 2 : 3;
}

// Values 246 and up collide with the control codes, so they need the escape byte in front.
int literal_cost(uint8_t v) { return v >= kCdpEscape ? 2 : 1; }

// Cost of writing n pixels of value v as cheaply as a run or literals can.
int fill_cost(int n, uint8_t v) {
    if (n <= 0) {
        return 0;
    }
    // A run costs 3 bytes up to 256 pixels (the count byte stores 256 as 0) and 4 bytes beyond.
    // For example, 2 pixels of value 10 cost 2 as literals, while 2 pixels of 250 cost 4 as
    // escaped literals, so the 3-byte run wins.
    const int literals = n * literal_cost(v);
    const int run = n <= 256 ? 3 : 4;
    return std::min(literals, run);
}

// Codes 247-250 carry skips of 2-5, and a skip of 1 falls to the two-byte form. Counts above 255
// go out low byte first and stay below 65536, because kCdpPixels does.
void put_skip(Bytes& out, int n) {
    if (n >= 2 && n <= 5) {
        out.push_back(static_cast<uint8_t>(245 + n));
    } else if (n <= 255) {
        out.push_back(kCdpSkip);
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(kCdpLongSkip);
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
    }
}

void put_literal(Bytes& out, uint8_t v) {
    if (v >= kCdpEscape) {
        out.push_back(kCdpEscape);
    }
    out.push_back(v);
}

void put_fill(Bytes& out, int n, uint8_t v) {
    // Uses the same comparison as fill_cost, so the bytes written match the cost that was
    // promised; a tie goes to literals.
    if (n * literal_cost(v) <= (n <= 256 ? 3 : 4)) {
        for (int i = 0; i < n; ++i) {
            put_literal(out, v);
        }
    } else if (n <= 256) {
        out.push_back(kCdpRun);
        out.push_back(static_cast<uint8_t>(n & 0xFF));  // 256 is stored as 0
        out.push_back(v);
    } else {
        out.push_back(kCdpLongRun);
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(v);
    }
}

}  // namespace

void encode_cdp_frame(const uint8_t* previous, const uint8_t* frame, Bytes& out) {
    int at = 0;
    while (at < kCdpPixels) {
        // Each pass either skips an unchanged stretch or writes one run. at grows every pass,
        // because run_length is at least 1 and a skip is taken only when same is 2 or more.
        const int same = unchanged_length(previous, frame, at);
        if (at + same == kCdpPixels) {
            break;  // the rest is already on screen
        }
        const int run = run_length(frame, at);
        const uint8_t v = frame[at];
        // A single unchanged pixel is not worth a skip code, so skips start at 2. When the run
        // fits inside the unchanged stretch, the skip covers it at no extra cost.
        if (same >= 2 && run <= same) {
            put_skip(out, same);
            at += same;
        } else if (same >= 2) {
            // The run reaches past the unchanged stretch: one run over both, or skip then fill.
            if (fill_cost(run, v) <= skip_cost(same) + fill_cost(run - same, v)) {
                put_fill(out, run, v);
                at += run;
            } else {
                // The next pass starts where the frame first differs from the previous one, so
                // same is 0 there and the rest of the run gets filled.
                put_skip(out, same);
                at += same;
            }
        } else {
            // same is 0 or 1 here, and the run is written even if it repaints a pixel that already
            // matches.
            put_fill(out, run, v);
            at += run;
        }
    }
    out.push_back(kCdpEnd);
}

// The header holds the magic, the version, a frame-count slot at offset 6, loop, word3, word4 and
// a zero word: 16 bytes, so the palette lands at kCdpPaletteOffset and frames start at
// kCdpFramesOffset.
CdpWriter::CdpWriter(const CdpPalette& palette, uint16_t loop, uint16_t word3, uint16_t word4) {
    file = {'C', 'D', 'P', 0};
    put_u16(file, kCdpVersion);
    put_u16(file, 0);  // frame count, set by finish()
    put_u16(file, loop);
    put_u16(file, word3);
    put_u16(file, word4);
    put_u16(file, 0);
    file.insert(file.end(), palette.begin(), palette.end());
}

void CdpWriter::add(const uint8_t* frame) {
    // The count field is 16 bits, so stopping at 0xFFFF keeps finish from wrapping it.
    if (frames == 0xFFFF) {
        throw std::length_error("cdp: too many frames");
    }
    // The first frame has no reference and is coded in full; each later frame codes only its
    // differences from the stored copy. That copy must be replaced after encoding, not before.
    encode_cdp_frame(previous.empty() ? nullptr : previous.data(), frame, file);
    previous.assign(frame, frame + kCdpPixels);
    ++frames;
}

Bytes CdpWriter::finish() {
    // Writes the count into the header slot that was left at 0. The bytes are handed over by move,
    // so this ends the writer's use.
    set_u16(file, 6, frames);
    return std::move(file);
}

CdpCheck check_cdp(const Bytes& file) {
    CdpCheck check;
    // A file must hold at least the header and palette before any field is read.
    if (file.size() < kCdpFramesOffset) {
        check.error = "shorter than its header and palette";
        return check;
    }
    if (std::memcmp(file.data(), "CDP\0", 4) != 0) {
        check.error = "bad magic";
        return check;
    }
    const auto u16 = [&](size_t at) { return static_cast<uint16_t>(read_le16(file.data() + at)); };
    if (u16(4) != kCdpVersion) {
        check.error = "version is not 100";
        return check;
    }
    check.frames = u16(6);
    check.loop = u16(8);
    if (check.frames == 0) {
        check.error = "no frames";
        return check;
    }
    if (check.loop > 1) {
        check.error = "loop flag is neither 0 nor 1";
        return check;
    }
    size_t pos = kCdpFramesOffset;
    const auto fail = [&](int frame, const char* what) {
        check.error = "frame " + std::to_string(frame) + ": " + what;
    };
    // Each frame is walked code by code. out counts the pixels covered by writes and skips; it may
    // stop short of the whole frame but may not pass it.
    for (int f = 0; f < check.frames; ++f) {
        long out = 0;
        for (;;) {
            if (pos >= file.size()) {
                fail(f, "runs past the end of the file");
                return check;
            }
            const uint8_t code = file[pos++];
            if (code == kCdpEnd) {
                break;
            }
            size_t operands = 0;
            // Operand bytes per code: escape and skip take one, long skip and run take two, long
            // run takes three. Literals 0-245 and short skips 247-250 take none.
            if (code == kCdpEscape || code == kCdpSkip) {
                operands = 1;
            } else if (code == kCdpLongSkip || code == kCdpRun) {
                operands = 2;
            } else if (code == kCdpLongRun) {
                operands = 3;
            }
            if (pos + operands > file.size()) {
                fail(f, "operands past the end of the file");
                return check;
            }
            const uint8_t* op = file.data() + pos;
            pos += operands;
            long count = 1;  // literal and escape
            bool writes = true;
            // Short skips decode as code - 245, the inverse of put_skip: 247 is 2 pixels and 250
            // is 5.
            if (code >= kCdpShortSkip && code <= 250) {
                count = code - 245;
                writes = false;
            } else if (code == kCdpSkip) {
                count = op[0];
                writes = false;
            } else if (code == kCdpLongSkip) {
                count = static_cast<long>(read_le16(op));
                writes = false;
            } else if (code == kCdpRun) {
                // A run count byte of 0 means 256, matching the n & 0xFF in put_fill.
                count = op[0] == 0 ? 256 : op[0];
            } else if (code == kCdpLongRun) {
                count = static_cast<long>(read_le16(op));
                // A long run of 0 reads as 65536, which the bounds check below then refuses.
                if (count == 0) {
                    count = 65536;
                }
            }
            if (out + count > kCdpPixels) {
                fail(f, writes ? "writes past the frame" : "skips past the frame");
                return check;
            }
            out += count;
        }
    }
    // Trailing bytes after the declared frames are an error, so the frame count must match the
    // stream exactly.
    if (pos != file.size()) {
        check.error = "bytes after the last frame";
    }
    return check;
}

}  // namespace zv::datagen
