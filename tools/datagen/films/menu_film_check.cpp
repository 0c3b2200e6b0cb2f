// Checks the written menu film with a reading of the format of its own: chunks, every command
// list, point, texture map and sprite numbers, the pages they name against the texture files, and
// the play order.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "datagen/generators.h"
#include "frontend/menus/menu_film_format.h"
#include "platform/le_bytes.h"

namespace zv::datagen {
namespace {

// Both readers take a byte offset into the buffer and do no bounds check of their own, so each
// caller checks the offset first.
uint32_t u16(const Bytes& b, size_t at) { return read_le16(b.data() + at); }
uint32_t u32(const Bytes& b, size_t at) { return read_le32(b.data() + at); }

// Stored paths use backslashes; for example "A\B.DAT" becomes "A/B.DAT" before it goes to
// read_data_file and into problem texts.
std::string slash(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Where a table chunk's records start in the film, and how many there are; with the default count
// of 0, every index into the table fails the check.
struct Span {
    size_t at = 0;
    uint32_t count = 0;
};

// Problems of one frame's command list, or an empty text.
std::string check_commands(const Bytes& film, size_t at, size_t end, Span points, Span texmap, Span sprites,
                           int32_t pages) {
    // A point index is the u16 at byte p, and it must be below the number of point records.
    auto point = [&](size_t p) { return u16(film, p) < points.count; };
    // Each command is an opcode byte, a count byte, then that many records of
    // film_record_bytes(op) bytes each; the walk stops at the end opcode.
    while (at < end) {
        const uint8_t op = film[at];
        if (op == kFilmOpEnd) {
            return {};
        }
        const uint32_t size = film_record_bytes(op);
        // Unknown opcodes (size 0) fail first, and the count byte is only read once at + 2 fits.
        // For example, size 8 with count 3 at byte 100 needs end ≥ 126.
        if (size == 0 || at + 2 > end || at + 2 + film[at + 1] * size_t{size} > end) {
            return "bad command at byte " + std::to_string(at);
        }
        const uint32_t n = film[at + 1];
        at += 2;
        for (uint32_t i = 0; i < n; ++i, at += size) {
            bool ok = true;
            // In a sprite record, the sprite entry sits at offset 0 and its point at offset 6; the
            // entry's u16 at byte 12 is a page, which must be below pages.
            if (op == kFilmOpSprite) {
                const uint32_t e = u16(film, at);
                ok = point(at + 6) && e < sprites.count &&
                     static_cast<int32_t>(u16(film, sprites.at + e * kFilmSpriteBytes + 12)) < pages;
            } else if (op == kFilmOpLine) {
                // A line names two points; skip records are checked only for their size.
                ok = point(at) && point(at + 2);
            } else if (op != kFilmOpSkip) {
                // Every other opcode is a triangle, with point indices at offsets 0, 2 and 4.
                ok = point(at) && point(at + 2) && point(at + 4);
                if (op == kFilmOpTextured || op == kFilmOpTexturedShaded) {
                    // A textured triangle's map entry sits at offset 6; that entry's 32-bit page
                    // at byte 12 must be below pages.
                    const uint32_t e = u16(film, at + 6);
                    ok = ok && e < texmap.count &&
                         static_cast<int32_t>(u32(film, texmap.at + e * kFilmTexMapBytes + 12)) < pages;
                }
                // The shade table is byte 8 of a textured-shaded record and byte 7 of a
                // flat-shaded one; other triangles use 0.
                const uint32_t table = op == kFilmOpTexturedShaded ? film[at + 8] : op == kFilmOpFlatShaded ? film[at + 7] : 0;
                ok = ok && table < static_cast<uint32_t>(kFilmShadeTables);
            }
            if (!ok) {
                return "opcode " + std::to_string(op) + " record at byte " + std::to_string(at) +
                       " names a missing point, entry, page or table";
            }
        }
    }
    // Running to the frame's end without the end opcode is a problem, and so is an empty frame.
    return "no end opcode";
}

}  // namespace

// Counts texture pages, walks chunks up to the end tag while checking each frame against the
// tables read before it, then checks the play order against the frame count. A structural problem
// stops the check at once.
void validate_menu_film(const std::filesystem::path& root, Problems& problems) {
    int32_t pages = 0;
    // Files are counted in list order until the first one that reads empty; each counts its size,
    // capped at kFilmTextureFileMax, in pages rounded up, so 1.5 pages counts as 2.
    for (const char* path : kFilmTexturePaths) {
        const Bytes tex = read_data_file(root, slash(path));
        if (tex.empty()) {
            break;
        }
        pages += static_cast<int32_t>((std::min<size_t>(tex.size(), kFilmTextureFileMax) + kFilmPageBytes - 1) /
                                      kFilmPageBytes);
    }
    // Page indices beyond kFilmMaxTexturePage count as missing even if texture files supply them.
    pages = std::min(pages, kFilmMaxTexturePage + 1);
    // With no first texture, pages stays 0, so every sprite and textured record below fails as
    // well.
    if (pages == 0) {
        problems.add(slash(kFilmTexturePaths[0]) + ": missing");
    }
    const std::string name = slash(kFilmPath);
    const Bytes film = read_data_file(root, name);
    Span points, texmap, sprites;
    int32_t frames = 0;
    size_t at = 0;
    for (;;) {
        // A chunk is a 4-byte tag with a 32-bit size at byte 4; running out of bytes before the
        // end tag is a problem.
        if (at + kFilmChunkHeader > film.size()) {
            problems.add(name + ": no end chunk");
            return;
        }
        const uint32_t size = u32(film, at + 4);
        const char* tag = reinterpret_cast<const char*>(&film[at]);
        if (std::memcmp(tag, kFilmTagEnd.data(), 4) == 0) {
            break;
        }
        const size_t data = at + kFilmChunkHeader;
        // Comparing against the bytes left, rather than testing data + size, keeps a huge size
        // from wrapping the sum.
        if (size > film.size() - data) {
            problems.add(name + ": chunk at byte " + std::to_string(at) + " runs past the end");
            return;
        }
        // A table chunk whose size is not a whole number of records falls through to "bad chunk".
        // A later table of the same tag replaces the earlier one for the frames after it.
        if (std::memcmp(tag, kFilmTagPoints.data(), 4) == 0 && size % kFilmPointBytes == 0) {
            points = {data, size / kFilmPointBytes};
        } else if (std::memcmp(tag, kFilmTagTexMap.data(), 4) == 0 && size % kFilmTexMapBytes == 0) {
            texmap = {data, size / kFilmTexMapBytes};
        } else if (std::memcmp(tag, kFilmTagSprites.data(), 4) == 0 && size % kFilmSpriteBytes == 0) {
            sprites = {data, size / kFilmSpriteBytes};
        } else if (std::memcmp(tag, kFilmTagFrame.data(), 4) == 0) {
            // Frames are numbered in file order, and that count bounds the play order below.
            const std::string p = check_commands(film, data, data + size, points, texmap, sprites, pages);
            if (!p.empty()) {
                problems.add(name + ": frame " + std::to_string(frames) + ": " + p);
                return;
            }
            ++frames;
        } else {
            problems.add(name + ": bad chunk at byte " + std::to_string(at));
            return;
        }
        at = data + size;
    }
    const std::string order_name = slash(kFilmPlayOrderPath);
    const Bytes order = read_data_file(root, order_name);
    // Each play entry holds a first frame and a count as 32-bit values.
    if (order.empty() || order.size() % kFilmPlayEntryBytes != 0) {
        problems.add(order_name + ": missing or not whole entries");
        return;
    }
    for (size_t i = 0; i < order.size(); i += kFilmPlayEntryBytes) {
        const auto first = static_cast<int32_t>(u32(order, i));
        const auto count = static_cast<int32_t>(u32(order, i + 4));
        // The 64-bit sum cannot overflow; first 10 with count 5 needs at least 15 frames. Unlike
        // the chunks, every bad entry is reported.
        if (first < 0 || count <= 0 || int64_t{first} + count > frames) {
            problems.add(order_name + ": entry " + std::to_string(i / kFilmPlayEntryBytes) + " outside the " +
                         std::to_string(frames) + " frames");
        }
    }
}

}  // namespace zv::datagen
