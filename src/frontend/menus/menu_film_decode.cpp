/*
 * Checks a chunked menu film and turns its frames into draw records. film_index walks the chunks
 * once and remembers the latest point, texture-map and sprite spans. For each frame chunk it runs
 * check_frame, which range-checks every record and sums its decoded size, so the caller can size
 * the work buffers from the index maxima. film_decode_frame then relies on that check: it rereads
 * the same command list without bounds tests, builds records by placement new into the work buffer
 * and ends a pointer list with null. film_play_order checks the play-order entries, and
 * film_play_next cycles through them.
 */
#include "frontend/menus/menu_film_decode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "frontend/menus/menu_film_format.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

// Rounds up to a multiple of 8 so each placed record starts 8-byte aligned; for example 36 bytes
// becomes 40 (36 + 7 = 43, masked down to 40).
constexpr uint32_t align8(size_t bytes) { return static_cast<uint32_t>((bytes + 7) & ~size_t{7}); }

// Decoded sizes; textured triangles carry their six int32 texture coordinates behind the record.
constexpr uint32_t kUvBytes = 6 * sizeof(int32_t);
// Decoded size per opcode, used both when check_frame measures a frame and when place advances the
// output pointer. The two uses must agree, or decoded records would outgrow the buffer sized from
// the index. Skip and unknown opcodes give 0.
constexpr uint32_t decoded_bytes(uint8_t opcode) {
    switch (opcode) {
    case kFilmOpSprite: return align8(sizeof(CmdBillboard));
    case kFilmOpLine: return align8(sizeof(CmdLine));
    case kFilmOpFlat: return align8(sizeof(CmdFlat));
    case kFilmOpTextured: return align8(sizeof(CmdAffine) + kUvBytes);
    case kFilmOpTexturedShaded: return align8(sizeof(CmdAffineTable) + kUvBytes);
    case kFilmOpFlatShaded: return align8(sizeof(CmdShadow));
    default: return 0;
    }
}

// Formats into a 160-byte stack buffer; snprintf truncates anything longer, so problem texts are
// cut at 159 characters.
std::string format(const char* fmt, auto... args) {
    char line[160];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

// Shows a chunk tag in messages, turning bytes outside printable ASCII 32..126 into '?' so a
// corrupt tag cannot put control characters into the problem text.
std::string tag_text(const uint8_t* p) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(p[i]);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// The tag arrays have no terminator, so exactly four raw bytes are compared.
bool is_tag(const uint8_t* p, const std::array<char, 4>& tag) { return std::memcmp(p, tag.data(), 4) == 0; }

// Checks one frame's command list and measures its records.
bool check_frame(const uint8_t* data, FilmFrame& frame, int32_t number, std::string& problem) {
    // commands.count holds the chunk's byte length here, not a record count, so at is a byte
    // offset inside the chunk.
    const uint8_t* p = data + frame.commands.offset;
    const uint32_t size = frame.commands.count;
    uint32_t at = 0;
    auto point_ok = [&](uint32_t point) { return point < frame.points.count; };
    // Walks opcode groups until kFilmOpEnd. Each group is an opcode byte, a count byte and count
    // fixed-size records; reaching the chunk end first is an error.
    for (;;) {
        if (at >= size) {
            problem = format("frame %d has no end opcode", number);
            return false;
        }
        const uint8_t opcode = p[at];
        if (opcode == kFilmOpEnd) {
            return true;
        }
        const uint32_t record = film_record_bytes(opcode);
        if (record == 0) {
            problem = format("frame %d: unknown opcode 0x%02X at byte %u", number, opcode, at);
            return false;
        }
        // The first test guards the read of the count byte. The second is written as a subtraction
        // so it cannot wrap: with size 20, at 4 and 9-byte records, a count of 2 needs 18 bytes
        // but only 14 remain, so it fails.
        if (at + 2 > size || p[at + 1] * record > size - at - 2) {
            problem = format("frame %d: opcode 0x%02X runs past the end of its chunk", number, opcode);
            return false;
        }
        const uint32_t count = p[at + 1];
        at += 2;
        // Records are checked against the spans captured when the frame was indexed. A frame
        // before any point chunk has a point list of count 0, so any point reference fails.
        for (uint32_t i = 0; i < count; ++i, at += record) {
            const uint8_t* r = p + at;
            bool points_ok = true;
            uint32_t table = 0;
            switch (opcode) {
            case kFilmOpSprite:
                points_ok = point_ok(read_le16(r + 6));
                // Checking the sprite entry number here lets film_decode_frame index the sprite
                // chunk without a bounds test.
                if (read_le16(r) >= frame.sprites.count) {
                    problem = format("frame %d: sprite entry %u beyond the %u sprite entries", number, read_le16(r),
                                     frame.sprites.count);
                    return false;
                }
                break;
            case kFilmOpLine:
                points_ok = point_ok(read_le16(r)) && point_ok(read_le16(r + 2));
                break;
            // Skip records hold nothing to check and decode to 0 bytes, so they add neither size
            // nor a record below.
            case kFilmOpSkip:
                break;
            default:  // the triangles
                points_ok = point_ok(read_le16(r)) && point_ok(read_le16(r + 2)) && point_ok(read_le16(r + 4));
                // The shading-table byte sits at offset 8 for textured-shaded records (after three
                // points and the texture map entry) and at 7 for flat-shaded ones (after the level
                // byte). Other records use 0, which passes the table check.
                table = opcode == kFilmOpTexturedShaded ? r[8] : opcode == kFilmOpFlatShaded ? r[7] : 0;
                if (opcode == kFilmOpTextured || opcode == kFilmOpTexturedShaded) {
                    const uint32_t texmap = read_le16(r + 6);
                    if (texmap >= frame.texmap.count) {
                        problem = format("frame %d: texture map entry %u beyond the %u entries", number, texmap,
                                         frame.texmap.count);
                        return false;
                    }
                }
                break;
            }
            if (!points_ok) {
                problem = format("frame %d: point number beyond the %u points of its list", number,
                                 frame.points.count);
                return false;
            }
            // Only table numbers below kFilmShadeTables pass, so film_decode_frame can index
            // tables.shade directly.
            if (table >= static_cast<uint32_t>(kFilmShadeTables)) {
                problem = format("frame %d: shading table %u does not exist", number, table);
                return false;
            }
            // Compared against the remaining headroom so the running sum cannot wrap. record_bytes
            // never exceeds the limit, so the subtraction cannot underflow.
            if (decoded_bytes(opcode) > kFilmMaxFrameRecordBytes - frame.record_bytes) {
                problem = format("frame %d needs more than %u bytes of draw records", number, kFilmMaxFrameRecordBytes);
                return false;
            }
            frame.record_bytes += decoded_bytes(opcode);
            // Line records have a nonzero decoded size and count here. The total is an upper bound
            // for the draw list, because decoding leaves out sprites and textured triangles whose
            // page is not loaded.
            frame.records += decoded_bytes(opcode) != 0 ? 1 : 0;
        }
    }
}

}  // namespace

bool film_index(const uint8_t* data, size_t size, FilmIndex& index, std::string& problem) {
    // index is reset first. The point, texture-map and sprite spans persist across iterations, so
    // each frame takes the most recent ones seen before it. A later chunk of the same kind
    // replaces them only for the frames that follow it.
    index = FilmIndex{};
    FilmSpan points;
    FilmSpan texmap;
    FilmSpan sprites;
    size_t at = 0;
    for (;;) {
        // A whole chunk header must fit before its tag is read; running out here means the end tag
        // was never reached.
        if (!fits(size, at, kFilmChunkHeader)) {
            problem = format("no end chunk (the file stops at byte %zu)", at);
            return false;
        }
        const uint8_t* head = data + at;
        const uint32_t length = read_le32(head + 4);
        // Scanning stops at the end tag, and bytes after it are not examined.
        if (is_tag(head, kFilmTagEnd)) {
            break;
        }
        if (!fits(size, at + kFilmChunkHeader, length)) {
            problem = format("chunk '%s' at byte %zu runs past the end of the file", tag_text(head).c_str(), at);
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(at + kFilmChunkHeader);
        // Turns a chunk's byte length into an entry count and refuses a partial entry. For
        // example, a 12-byte point chunk holds 3 four-byte points; a 13-byte one fails.
        auto entries = [&](uint32_t bytes, FilmSpan& span) {
            if (length % bytes != 0) {
                problem = format("chunk '%s' at byte %zu is not a whole number of %u-byte entries",
                                 tag_text(head).c_str(), at, bytes);
                return false;
            }
            span = {offset, length / bytes};
            return true;
        };
        if (is_tag(head, kFilmTagFrame)) {
            FilmFrame frame;
            frame.commands = {offset, length};
            frame.points = points;
            frame.texmap = texmap;
            frame.sprites = sprites;
            // The frame's position among the frame chunks found so far is its number in messages,
            // matching its later index in index.frames.
            if (!check_frame(data, frame, static_cast<int32_t>(index.frames.size()), problem)) {
                return false;
            }
            // The maxima across all frames size the shared work buffers, so any single frame fits.
            // max_points comes from the span's length, not from the points the frame actually
            // references.
            index.max_record_bytes = std::max(index.max_record_bytes, frame.record_bytes);
            index.max_records = std::max(index.max_records, frame.records);
            index.max_points = std::max(index.max_points, frame.points.count);
            index.frames.push_back(frame);
        } else if (is_tag(head, kFilmTagPoints)) {
            if (!entries(kFilmPointBytes, points)) {
                return false;
            }
        } else if (is_tag(head, kFilmTagTexMap)) {
            if (!entries(kFilmTexMapBytes, texmap)) {
                return false;
            }
        } else if (is_tag(head, kFilmTagSprites)) {
            if (!entries(kFilmSpriteBytes, sprites)) {
                return false;
            }
            // Byte 14 of each 16-byte sprite entry is its shading-table number; checking it here
            // lets decoding index tables.shade without a test.
            for (uint32_t i = 0; i < sprites.count; ++i) {
                if (read_le16(data + offset + i * kFilmSpriteBytes + 14) >= static_cast<uint32_t>(kFilmShadeTables)) {
                    problem = format("sprite entry %u of the chunk at byte %zu names a missing shading table", i, at);
                    return false;
                }
            }
        } else {
            problem = format("unknown chunk '%s' at byte %zu", tag_text(head).c_str(), at);
            return false;
        }
        // The size_t addition keeps this step from wrapping at 32 bits when length is near its
        // maximum.
        at += kFilmChunkHeader + size_t{length};
    }
    // A film made only of point, texture-map and sprite chunks is refused, so callers can assume
    // at least one frame.
    if (index.frames.empty()) {
        problem = "no frames";
        return false;
    }
    return true;
}

bool film_play_order(const uint8_t* data, size_t size, int32_t frame_count, std::vector<FilmPlayEntry>& order,
                     std::string& problem) {
    // On failure order may still hold the entries accepted before the bad one.
    order.clear();
    if (size % kFilmPlayEntryBytes != 0) {
        problem = format("%zu bytes is not a whole number of %u-byte entries", size, kFilmPlayEntryBytes);
        return false;
    }
    int64_t total = 0;
    for (size_t i = 0; i < size / kFilmPlayEntryBytes; ++i) {
        const uint8_t* p = data + i * kFilmPlayEntryBytes;
        const auto first = static_cast<int32_t>(read_le32(p));
        const auto count = static_cast<int32_t>(read_le32(p + 4));
        // The range end is computed in int64 so a first near INT32_MAX cannot overflow. With 100
        // frames, first 90 and count 10 pass, while count 11 fails. The third int32 of each entry
        // is not read.
        if (first < 0 || count < 0 || int64_t{first} + count > frame_count) {
            problem = format("entry %zu (frames %d, count %d) lies outside the film's %d frames", i, first, count,
                             frame_count);
            return false;
        }
        order.push_back({first, count});
        total += count;
    }
    // Entries of count zero are accepted; only an all-zero total is refused. That is what lets
    // film_play_next always find a frame.
    if (total == 0) {
        problem = "no frames to play";
        return false;
    }
    return true;
}

int32_t film_play_next(const std::vector<FilmPlayEntry>& order, FilmPlayPosition& position) {
    // Empty entries are passed over; the checked order has at least one frame.
    for (size_t guard = 0; guard <= order.size(); ++guard) {
        // Running past the last entry, or a position left beyond a shorter order, restarts at
        // entry 0, offset 0.
        if (position.entry >= order.size()) {
            position = {};
        }
        const FilmPlayEntry& e = order[position.entry];
        // Answers the current frame and steps within the entry; entry {40, 3} yields 40, 41, 42
        // and then moves on.
        if (position.offset < e.count) {
            return e.first + position.offset++;
        }
        ++position.entry;
        position.offset = 0;
    }
    // The guard allows one pass over every entry plus one restart. If every entry is empty, the
    // function answers 0 instead of looping forever.
    return 0;
}

int32_t film_decode_frame(const uint8_t* film, const FilmFrame& frame, const FilmTables& tables,
                          const FilmWork& work) {
    // Converts the frame's whole point list from 1/16 to 1/256 pixel into x, y pairs; a stored x
    // of -3 becomes -48. Records then refer to points by number through px and py.
    for (uint32_t i = 0; i < frame.points.count; ++i) {
        const uint8_t* p = film + frame.points.offset + i * kFilmPointBytes;
        work.points[2 * i] = static_cast<int16_t>(read_le16(p)) * kFilmPointScale;
        work.points[2 * i + 1] = static_cast<int16_t>(read_le16(p + 2)) * kFilmPointScale;
    }
    auto px = [&](const uint8_t* r) { return work.points[2 * read_le16(r)]; };
    auto py = [&](const uint8_t* r) { return work.points[2 * read_le16(r) + 1]; };
    // The three corners of a triangle record from its first three point numbers.
    auto set_corners = [&](auto& c, const uint8_t* r) {
        c.xa = px(r);
        c.ya = py(r);
        c.xb = px(r + 2);
        c.yb = py(r + 2);
        c.xc = px(r + 4);
        c.yc = py(r + 4);
    };
    // Page numbers past the loaded pages give nullptr, which makes the sprite and textured cases
    // drop their primitive without advancing out.
    auto page = [&](uint32_t number) -> const uint8_t* {
        return number < static_cast<uint32_t>(tables.page_count) ? tables.pages + size_t{number} * kFilmPageBytes
                                                                 : nullptr;
    };
    uint8_t* out = work.records;
    int32_t n = 0;
    // Stores the record pointer and advances out by the same aligned size check_frame counted,
    // keeping the writes within max_record_bytes.
    auto place = [&](auto* record, uint8_t opcode) {
        work.list[n++] = reinterpret_cast<DrawCommand*>(record);
        out += decoded_bytes(opcode);
    };
    const uint8_t* p = film + frame.commands.offset;
    // No bounds checks here: this loop relies on check_frame having accepted this frame's command
    // list and every number in it.
    for (;;) {
        const uint8_t opcode = *p;
        if (opcode == kFilmOpEnd) {
            break;
        }
        const uint32_t record = film_record_bytes(opcode);
        const uint32_t count = p[1];
        p += 2;
        for (uint32_t i = 0; i < count; ++i, p += record) {
            switch (opcode) {
            case kFilmOpSprite: {
                // Sprite entry fields are whole units scaled by 256. The source rectangle is the
                // source position plus width and height; a width of 16 at source x 32 gives left
                // 8192 and right 12288.
                const uint8_t* e = film + frame.sprites.offset + read_le16(p) * kFilmSpriteBytes;
                const uint8_t* texture = page(read_le16(e + 12));
                if (texture == nullptr) {
                    break;
                }
                // Placement new builds the record inside work.records. Each head.type value (7,
                // 11, 15, 17, 18, 19) equals the opcode it comes from.
                auto* c = new (out) CmdBillboard{};
                c->head.type = 7;
                BillboardSprite& s = c->sprite_data;
                s.half_width = static_cast<int16_t>(read_le16(e)) * kFilmSpriteUnit;
                s.half_height = static_cast<int16_t>(read_le16(e + 2)) * kFilmSpriteUnit;
                s.left = static_cast<int32_t>(read_le16(e + 8)) * kFilmSpriteUnit;
                s.top = static_cast<int32_t>(read_le16(e + 10)) * kFilmSpriteUnit;
                s.right = s.left + static_cast<int32_t>(read_le16(e + 4)) * kFilmSpriteUnit;
                s.bottom = s.top + static_cast<int32_t>(read_le16(e + 6)) * kFilmSpriteUnit;
                s.texture = texture;
                s.table = tables.shade[read_le16(e + 14)];
                // The record's two scale words form the diagonal of the matrix, and its fourth
                // word is the anchor point.
                c->matrix_data = {static_cast<int32_t>(read_le16(p + 2)) * kFilmSpriteUnit, 0, 0,
                                  static_cast<int32_t>(read_le16(p + 4)) * kFilmSpriteUnit};
                // The sprite and matrix pointers aim inside the same record, so the record must
                // stay where it was placed while the draw list is used.
                c->sprite = &c->sprite_data;
                c->matrix = &c->matrix_data;
                c->x = px(p + 6);
                c->y = py(p + 6);
                place(c, opcode);
                break;
            }
            case kFilmOpLine: {
                auto* c = new (out) CmdLine{};
                c->head.type = 11;
                c->xa = px(p);
                c->ya = py(p);
                c->xb = px(p + 2);
                c->yb = py(p + 2);
                c->colour = p[4];
                place(c, opcode);
                break;
            }
            case kFilmOpFlat: {
                auto* c = new (out) CmdFlat{};
                c->head.type = 15;
                set_corners(*c, p);
                c->colour = p[6];
                place(c, opcode);
                break;
            }
            case kFilmOpTextured:
            case kFilmOpTexturedShaded: {
                const uint8_t* e = film + frame.texmap.offset + read_le16(p + 6) * kFilmTexMapBytes;
                auto number = static_cast<int32_t>(read_le32(e + 12));
                // Page numbers outside 0..kFilmMaxTexturePage fall back to page 0. A number in
                // range whose page is not loaded drops the triangle.
                const uint8_t* texture = page(number >= 0 && number <= kFilmMaxTexturePage ? number : 0);
                if (texture == nullptr) {
                    break;
                }
                CmdAffine* a = nullptr;
                if (opcode == kFilmOpTextured) {
                    a = new (out) CmdAffine{};
                    a->head.type = 17;
                } else {
                    auto* t = new (out) CmdAffineTable{};
                    t->table = tables.shade[p[8]];
                    a = &t->affine;
                    a->head.type = 18;
                }
                const size_t record_size = opcode == kFilmOpTextured ? sizeof(CmdAffine) : sizeof(CmdAffineTable);
                // The six texture coordinates go right behind the record, in the kUvBytes that
                // decoded_bytes reserved. Each uint16 of the texture map entry is widened to
                // int32.
                auto* uv = reinterpret_cast<int32_t*>(out + record_size);
                for (int k = 0; k < 6; ++k) {
                    uv[k] = static_cast<int32_t>(read_le16(e + 2 * k));
                }
                set_corners(*a, p);
                a->uv = uv;
                a->texture = texture;
                place(a, opcode);
                break;
            }
            case kFilmOpFlatShaded: {
                auto* c = new (out) CmdShadow{};
                c->head.type = 19;
                set_corners(*c, p);
                c->level = p[6];
                c->shade = tables.shade[p[7]];
                place(c, opcode);
                break;
            }
            // Skip records still move p past their 7 bytes through the loop step.
            default:  // 0x0D: nothing to draw
                break;
            }
        }
    }
    // The terminator uses the extra list slot beyond max_records. n can be below frame.records
    // when primitives were dropped.
    work.list[n] = nullptr;
    return n;
}

}  // namespace zv
