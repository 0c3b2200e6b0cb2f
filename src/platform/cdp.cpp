/*
 * Plays CDP animations: a header, a palette, then frames of byte codes painted into a caller's
 * frame buffer. cdp_open checks the header and walks every frame without writing, so playback
 * never meets codes that run past the data. cdp_next_frame then decodes one frame per call,
 * starting again from the first once the count runs out. The palette goes to an installed sink, or
 * to the harness when none is set.
 */
#include "platform/cdp.h"

#include <algorithm>
#include <cstring>

#include "platform/harness.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

constexpr uint8_t kEscape = 246;
constexpr uint8_t kShortSkipLast = 250;
constexpr uint8_t kSkip = 251;
constexpr uint8_t kLongSkip = 252;
constexpr uint8_t kRun = 253;
constexpr uint8_t kLongRun = 254;
constexpr uint8_t kEnd = 255;
constexpr size_t kTruncated = static_cast<size_t>(-1);

CdpPaletteSink g_palette_sink = nullptr;

// Codes 246 and 251 take one operand byte, 252 and 253 take two, 254 takes three, and literals,
// the short skips and 255 take none.
size_t operand_count(uint8_t code) {
    switch (code) {
    case kEscape:
    case kSkip:
        return 1;
    case kLongSkip:
    case kRun:
        return 2;
    case kLongRun:
        return 3;
    default:
        return 0;
    }
}

// Applies one frame's codes from `pos` up to its 255, into `out` when it is not null (writes and
// skips past the buffer's end are cut there, but the codes are still read to the 255). Answers
// the position after the 255, or kTruncated when the codes or operands run past the data.
size_t walk_frame(const uint8_t* data, size_t size, size_t pos, uint8_t* out) {
    // `at` is the pixel position in the frame, which starts at 0 for every frame.
    int64_t at = 0;
    const auto put = [&](int64_t count, int32_t value) {
        // The count is clamped to the room left in the frame, and a value of -1 marks a skip,
        // which advances without writing; skipped pixels keep what the buffer already held.
        const int64_t n = std::clamp<int64_t>(kCdpFrameBytes - at, 0, count);
        if (out != nullptr && value >= 0 && n > 0) {
            std::memset(out + at, value, static_cast<size_t>(n));
        }
        at += n;
    };
    while (pos < size) {
        const uint8_t code = data[pos++];
        if (code == kEnd) {
            return pos;
        }
        const size_t operands = operand_count(code);
        if (!fits(size, pos, operands)) {
            return kTruncated;
        }
        const uint8_t* op = data + pos;
        pos += operands;
        // For example, the codes 7, 248, 253 0 9, 255 set pixel 0 to 7, skip 3 pixels, fill pixels
        // 4 to 259 with 9 and end the frame.
        if (code < kEscape) {
            put(1, code);
        } else if (code == kEscape) {
            put(1, op[0]);
        } else if (code <= kShortSkipLast) {
            // Codes 247 to 250 skip 2 to 5 pixels.
            put(code - 245, -1);
        } else if (code == kSkip) {
            put(op[0], -1);
        } else if (code == kLongSkip) {
            put(read_le16(op), -1);
        } else if (code == kRun) {
            // A run count of 0 stands for 256, and the long run's 0 stands for 65 536.
            put(op[0] == 0 ? 256 : op[0], op[1]);
        } else {
            const int64_t n = read_le16(op);
            put(n == 0 ? 65536 : n, op[2]);
        }
    }
    // Data that ends before a 255 leaves the frame truncated.
    return kTruncated;
}

}  // namespace

int32_t cdp_open(CdpPlayer* player, const uint8_t* data, size_t size, uint8_t* frame_buffer) {
    if (player == nullptr) {
        return 0;
    }
    *player = CdpPlayer{};
    const auto refuse = [player](const char* problem) {
        player->problem = problem;
        return 0;
    };
    if (data == nullptr || size < kCdpFirstFrameOffset) {
        return refuse("shorter than its 784-byte header and palette");
    }
    if (std::memcmp(data, "CDP\0", 4) != 0) {
        return refuse("does not start with \"CDP\"");
    }
    if (read_le16(data + 4) != kCdpVersion) {
        return refuse("version is not 100");
    }
    // The header words hold the version at 4, the frame count at 6, the loop flag at 8, and two
    // more at 10 and 12.
    const auto frames = static_cast<uint16_t>(read_le16(data + 6));
    if (frames == 0) {
        return refuse("holds no frames");
    }
    if (frame_buffer == nullptr) {
        return refuse("has no frame buffer to play into");
    }
    size_t pos = kCdpFirstFrameOffset;
    // Every frame is walked without output, so cdp_next_frame can decode straight from the data.
    for (uint32_t f = 0; f < frames; ++f) {
        pos = walk_frame(data, size, pos, nullptr);
        if (pos == kTruncated) {
            return refuse("a frame runs past the end of the file");
        }
    }
    player->data = data;
    player->size = size;
    player->frame_buffer = frame_buffer;
    player->frames = frames;
    player->loop = static_cast<uint16_t>(read_le16(data + 8));
    player->word3 = static_cast<uint16_t>(read_le16(data + 10));
    player->word4 = static_cast<uint16_t>(read_le16(data + 12));
    player->palette = data + kCdpPaletteOffset;
    player->current_frame = 0;
    player->first_frame = kCdpFirstFrameOffset;
    player->read_position = kCdpFirstFrameOffset;
    player->open = 1;
    return 1;
}

int32_t cdp_next_frame(CdpPlayer* player) {
    // A player that is null or not open answers -1.
    if (player == nullptr || player->open != 1) {
        return -1;
    }
    const size_t next = walk_frame(player->data, player->size, player->read_position, player->frame_buffer);
    // Open walked every frame, so this cannot happen; rewinding keeps a damaged player harmless.
    player->read_position = next == kTruncated ? player->first_frame : next;
    ++player->current_frame;
    // The last frame is still decoded into the buffer; after it the player rewinds and answers 1
    // only when loop is 1, otherwise 0.
    if (player->current_frame >= player->frames || next == kTruncated) {
        player->read_position = player->first_frame;
        player->current_frame = 0;
        return player->loop == 1 ? 1 : 0;
    }
    return 1;
}

void cdp_set_palette_sink(CdpPaletteSink sink) { g_palette_sink = sink; }

void cdp_show_palette(const CdpPlayer* player) {
    if (player == nullptr || player->open != 1) {
        return;
    }
    // An installed sink comes before the harness, and with neither set the palette goes nowhere.
    if (g_palette_sink != nullptr) {
        g_palette_sink(player->palette);
    } else if (harness_active()) {
        harness_capture_palette(player->palette);
    }
}

}  // namespace zv
