/*
 * Builds menu film files byte by byte and tests their indexing, decoding, play order and loading.
 * A film is a chain of chunks, each a four-byte tag and a little-endian 32-bit length: sprites
 * kx03, texture map kx02, points kx01, draw commands kx00, then the empty end chunk kxxx.
 * film_index checks a whole file and records its frames and the largest work sizes;
 * film_decode_frame turns one frame's opcodes into draw records in buffers the caller sizes from
 * that index. A play order lists runs of frames that loop, and menu_film_load reads the film,
 * order, shade table and texture pages from disk so ticks can draw frames into a background.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render_commands.h"
#include "frontend/menus/menu_film.h"
#include "frontend/menus/menu_film_decode.h"
#include "frontend/menus/menu_film_format.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian: low byte first.
void u16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low 16 bits first, so the four bytes come out least significant first.
void u32(Bytes& b, uint32_t v) {
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}
// A chunk is its four-byte tag, the data size as u32, then the data.
void chunk(Bytes& film, const char* tag, const Bytes& data) {
    film.insert(film.end(), tag, tag + 4);
    u32(film, static_cast<uint32_t>(data.size()));
    film.insert(film.end(), data.begin(), data.end());
}

// Points (x, y in 1/16 pixel): a triangle covering the top-left of a 320 x 200 frame and one
// at its far corner.
Bytes points() {
    Bytes p;
    for (int v : {0, 0, 160 * 16, 0, 0, 100 * 16, 300 * 16, 190 * 16}) {
        u16(p, static_cast<uint32_t>(v));
    }
    return p;
}
Bytes texmap() {
    // Two entries of six u16 texture coordinates and a u32 page; the coordinates at positions 2
    // and 5 are 255 * 256.
    Bytes t;
    for (int e = 0; e < 2; ++e) {
        for (int v : {0, 0, 255 * 256, 0, 0, 255 * 256}) {
            u16(t, static_cast<uint32_t>(v));
        }
        u32(t, e == 0 ? 0 : 99);  // 99 counts as page 0
    }
    return t;
}
Bytes sprites() {
    // One sprite entry of eight u16 fields; the page test below puts the page in field 6, and the
    // bad-table case puts the shading table in field 7.
    Bytes s;
    for (int v : {2, 3, 8, 4, 16, 32, 0, 1}) {
        u16(s, static_cast<uint32_t>(v));
    }
    return s;
}
// Chunks go in the order sprites, texture map, points, commands, end; the points default to the
// four above.
Bytes film_of(const Bytes& commands, const Bytes& pts = points()) {
    Bytes f;
    chunk(f, "kx03", sprites());
    chunk(f, "kx02", texmap());
    chunk(f, "kx01", pts);
    chunk(f, "kx00", commands);
    chunk(f, "kxxx", {});
    return f;
}

struct Decoded {
    FilmIndex index;
    std::vector<uint8_t> records;
    std::vector<DrawCommand*> list;
    std::vector<int32_t> pts;
    // One texture page of colour 5 and two 64 KiB shading tables of colour 1, so decoded pointers
    // can be matched by address.
    Bytes page = Bytes(65536, 5);
    Bytes tables = Bytes(2 * 65536, 1);
    // Stays -1 when the index finds no frames and nothing is decoded.
    int32_t count = -1;

    explicit Decoded(const Bytes& film) {
        std::string problem;
        EXPECT_TRUE(film_index(film.data(), film.size(), index, problem)) << problem;
        if (index.frames.empty()) {
            return;
        }
        // Work buffers are sized from the index; the list gets one more slot for the null that
        // follows the last record.
        records.resize(index.max_record_bytes + 8);
        list.resize(index.max_records + 1);
        // Two ints per point, x and y.
        pts.resize(2 * index.max_points);
        FilmTables t;
        t.pages = page.data();
        t.page_count = 1;
        t.shade[0] = tables.data();
        t.shade[1] = tables.data() + 65536;
        count = film_decode_frame(film.data(), index.frames[0], t, FilmWork{records.data(), list.data(), pts.data()});
    }
    template <typename T>
    const T& at(int i) const { return *reinterpret_cast<const T*>(list[static_cast<size_t>(i)]); }
};

TEST(MenuFilmDecode, EachOpcodeBecomesItsRecord) {
    struct Case {
        const char* name;
        Bytes record;
        uint8_t opcode;
        int type;  // -1: no record
    };
    // Records take u16 point numbers and then their own fields: the line's 0, 0, 3, 0, 9 is points
    // 0 and 3 and colour 9, the flat one's points 0, 1, 2 and colour 44.
    const std::vector<Case> cases = {
        {"sprite", {0, 0, 0, 2, 0, 3, 3, 0}, 0x07, 7},
        {"line", {0, 0, 3, 0, 9}, 0x0B, 11},
        {"skipped", {9, 9, 9, 9, 9, 9, 9}, 0x0D, -1},
        {"flat", {0, 0, 1, 0, 2, 0, 44}, 0x0F, 15},
        {"textured", {0, 0, 1, 0, 2, 0, 1, 0}, 0x11, 17},
        {"textured shaded", {0, 0, 1, 0, 2, 0, 0, 0, 1}, 0x12, 18},
        {"flat shaded", {0, 0, 1, 0, 2, 0, 40, 0}, 0x13, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A command block is the opcode, a record count, then the records; 0xFF ends the frame.
        Bytes commands{c.opcode, 1};
        commands.insert(commands.end(), c.record.begin(), c.record.end());
        commands.push_back(0xFF);
        const Decoded d(film_of(commands));
        // An opcode without a record, like 0x0D here, still consumes its seven bytes and leaves an
        // empty list.
        ASSERT_EQ(d.count, c.type < 0 ? 0 : 1);
        EXPECT_EQ(d.list[static_cast<size_t>(d.count)], nullptr);
        if (c.type < 0) {
            continue;
        }
        EXPECT_EQ(d.list[0]->type, c.type);
        const uint8_t* shade0 = d.tables.data();
        const uint8_t* shade1 = d.tables.data() + 65536;
        switch (c.type) {
        case 7: {
            const auto& b = d.at<CmdBillboard>(0);
            // Points stored in 1/16 pixel come back in 1/256 pixel: 300 * 16 becomes 300 * 256.
            EXPECT_EQ(b.x, 300 * 256);  // point 3, × 16
            EXPECT_EQ(b.y, 190 * 256);
            EXPECT_EQ(b.matrix->x_per_u, 2 * 65536);
            EXPECT_EQ(b.matrix->y_per_v, 3 * 65536);
            EXPECT_EQ(b.sprite->half_width, 2 * 256);
            // The entry's 16 and 32 become left and the base of bottom: right is 16 + 8 and bottom
            // 32 + 4, all in 1/256 pixel, and its last field 1 picks shade1.
            EXPECT_EQ(b.sprite->left, 16 * 256);
            EXPECT_EQ(b.sprite->right, 24 * 256);
            EXPECT_EQ(b.sprite->bottom, 36 * 256);
            EXPECT_EQ(b.sprite->table, shade1);
            break;
        }
        case 11:
            EXPECT_EQ(d.at<CmdLine>(0).xb, 300 * 256);
            EXPECT_EQ(d.at<CmdLine>(0).colour, 9);
            break;
        case 15:
            EXPECT_EQ(d.at<CmdFlat>(0).xb, 160 * 256);
            EXPECT_EQ(d.at<CmdFlat>(0).yc, 100 * 256);
            EXPECT_EQ(d.at<CmdFlat>(0).colour, 44);
            break;
        case 17:
            EXPECT_EQ(d.at<CmdAffine>(0).texture, d.page.data());  // page 99 counts as page 0
            EXPECT_EQ(d.at<CmdAffine>(0).uv[2], 255 * 256);
            break;
        case 18:
            EXPECT_EQ(d.at<CmdAffineTable>(0).table, shade1);
            EXPECT_EQ(d.at<CmdAffineTable>(0).affine.uv[5], 255 * 256);
            break;
        case 19:
            EXPECT_EQ(d.at<CmdShadow>(0).level, 40);
            // Shading table 0 of the flat shaded record is shade0.
            EXPECT_EQ(d.at<CmdShadow>(0).shade, shade0);
            break;
        }
    }
}

TEST(MenuFilmDecode, SpritesOnPagesNotLoadedAreLeftOut) {
    Bytes s;
    for (int v : {0, 0, 8, 8, 0, 0, 3, 1}) {  // page 3 of a single loaded page
        u16(s, static_cast<uint32_t>(v));
    }
    Bytes f;
    chunk(f, "kx03", s);
    chunk(f, "kx01", points());
    // The sprite record is dropped, and the flat record after it still decodes as the only record.
    chunk(f, "kx00", {0x07, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0x0F, 1, 0, 0, 1, 0, 2, 0, 7, 0xFF});
    chunk(f, "kxxx", {});
    const Decoded d(f);
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.list[0]->type, 15);
}

TEST(MenuFilmDecode, BadFilmsAreRefusedWithTheirProblem) {
    auto with_tail = [](Bytes f, const Bytes& tail) {
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    };
    const Bytes good_frame{0x0F, 1, 0, 0, 1, 0, 2, 0, 7, 0xFF};
    Bytes truncated = film_of(good_frame);
    // Cuts the last 8 bytes, which are the whole empty end chunk: its tag and its size.
    truncated.resize(truncated.size() - 8);
    Bytes past_end = film_of(good_frame);
    past_end[4] = 0xFF;  // the sprite chunk claims 255 bytes
    Bytes odd_points;
    // Three bytes cannot hold whole points of two u16 each.
    chunk(odd_points, "kx01", {1, 2, 3});
    chunk(odd_points, "kxxx", {});
    Bytes unknown_tag;
    chunk(unknown_tag, "kx04", {});
    chunk(unknown_tag, "kxxx", {});
    Bytes no_frames;
    chunk(no_frames, "kxxx", {});
    // Sprite records decode to 88 bytes from 8: enough of them would wrap the 32-bit work size.
    Bytes huge_frame;
    for (uint32_t groups = 0; groups * 255 * 88 <= kFilmMaxFrameRecordBytes; ++groups) {
        huge_frame.insert(huge_frame.end(), {0x07, 255});
        for (int r = 0; r < 255; ++r) {
            huge_frame.insert(huge_frame.end(), {0, 0, 1, 0, 1, 0, 0, 0});
        }
    }
    huge_frame.push_back(0xFF);
    const struct {
        const char* name;
        Bytes film;
        const char* problem;
    } cases[] = {
        {"unknown tag", unknown_tag, "unknown chunk 'kx04'"},
        {"no end chunk", truncated, "no end chunk"},
        {"chunk past the end", past_end, "runs past the end of the file"},
        {"points not whole", odd_points, "whole number"},
        {"no frames", no_frames, "no frames"},
        {"point out of range", film_of({0x0F, 1, 0, 0, 1, 0, 4, 0, 7, 0xFF}), "point number"},
        {"line point out of range", film_of({0x0B, 1, 9, 0, 0, 0, 7, 0xFF}), "point number"},
        {"texture map entry", film_of({0x11, 1, 0, 0, 1, 0, 2, 0, 2, 0, 0xFF}), "texture map entry 2"},
        {"sprite entry", film_of({0x07, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF}), "sprite entry 1"},
        {"shading table", film_of({0x13, 1, 0, 0, 1, 0, 2, 0, 40, 2, 0xFF}), "shading table 2"},
        {"unknown opcode", film_of({0x0E, 1, 0, 0xFF}), "unknown opcode 0x0E"},
        {"records past the chunk", film_of({0x0F, 2, 0, 0, 1, 0, 2, 0, 7, 0xFF}), "past the end of its chunk"},
        {"no end opcode", film_of({0x0F, 1, 0, 0, 1, 0, 2, 0, 7}), "no end opcode"},
        {"too many records", film_of(huge_frame), "bytes of draw records"},
        {"bad table in a sprite entry", with_tail(Bytes{}, [] {
             Bytes f;
             Bytes s;
             for (int v : {0, 0, 8, 8, 0, 0, 0, 2}) {
                 u16(s, static_cast<uint32_t>(v));
             }
             chunk(f, "kx03", s);
             chunk(f, "kxxx", {});
             return f;
         }()),
         "missing shading table"},
    };
    for (const auto& c : cases) {
        FilmIndex index;
        std::string problem;
        EXPECT_FALSE(film_index(c.film.data(), c.film.size(), index, problem)) << c.name;
        // Each case must also report a problem text containing its expected phrase.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(MenuFilmDecode, PlayOrderLoopsAndIsChecked) {
    Bytes order;
    // Each entry is three u32 values, the first two the start frame and the count; the empty
    // middle entry is skipped.
    for (int v : {3, 2, 0, 0, 0, 0, 7, 1, 0}) {  // frames 3, 4; an empty entry; frame 7
        u32(order, static_cast<uint32_t>(v));
    }
    std::vector<FilmPlayEntry> entries;
    std::string problem;
    ASSERT_TRUE(film_play_order(order.data(), order.size(), 8, entries, problem)) << problem;
    FilmPlayPosition pos;
    std::vector<int32_t> shown;
    for (int i = 0; i < 7; ++i) {
        shown.push_back(film_play_next(entries, pos));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 4, 7, 3, 4, 7, 3}));

    // With 7 frames, frame 7 is out of range and the third entry, counted from 0 as entry 2, is
    // reported.
    EXPECT_FALSE(film_play_order(order.data(), order.size(), 7, entries, problem));  // frame 7 of 7
    EXPECT_NE(problem.find("entry 2"), std::string::npos) << problem;
    // One byte short leaves a partial entry.
    EXPECT_FALSE(film_play_order(order.data(), order.size() - 1, 8, entries, problem));
    Bytes empty;
    for (int v : {0, 0, 0}) {
        u32(empty, static_cast<uint32_t>(v));
    }
    // An order whose only entry is empty has nothing to play.
    EXPECT_FALSE(film_play_order(empty.data(), empty.size(), 8, entries, problem));
}

class MenuFilmLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from no pools and a single DEFAULT pool.
        pool_free_all();
        pool_create("DEFAULT");
    }
    void TearDown() override {
        menu_film_release();
        log_close();
        pool_free_all();
    }
    void write(const char* name, const Bytes& bytes) { dir_.write(name, std::string(bytes.begin(), bytes.end())); }
    void write_data_set(const Bytes& film) {
        write("quorvath/data/test.pfm", film);
        Bytes order;
        for (int v : {0, 1, 0}) {
            u32(order, static_cast<uint32_t>(v));
        }
        // A play order of one entry: frame 0, one frame long.
        write("quorvath/data/default.psq", order);
        write("LEVELS/CANADA/CANADA.SHD", Bytes(65536, 3));
        // 70000 bytes fill more than one 65536-byte page.
        write("quorvath/data/TEXTURES/CANADA.TEX", Bytes(70000, 6));  // two pages
    }
    test::TempDir dir_;
};

TEST_F(MenuFilmLoad, PlaysIntoTheBackgroundAndLoops) {
    // Frame: a flat triangle in colour 44 over the top left, a textured one over the far corner.
    write_data_set(film_of({0x0F, 1, 0, 0, 1, 0, 2, 0, 44, 0x11, 1, 0, 0, 3, 0, 1, 0, 0, 0, 0xFF}));
    const test::ScopedCwd cwd(dir_.path());
    ASSERT_TRUE(menu_film_load());
    EXPECT_EQ(menu_film_frame_count(), 1);
    std::vector<uint8_t> frame(kFilmWidth * kFilmHeight, 200);
    // A tick of 2.0 is not enough for a frame; the 0.2 that follows is.
    EXPECT_FALSE(menu_film_tick(frame.data(), 2.0));  // not yet a frame's time
    EXPECT_TRUE(menu_film_tick(frame.data(), 0.2));
    EXPECT_EQ(menu_film_current_frame(), 0);
    EXPECT_EQ(frame[10 * kFilmWidth + 10], 44);
    EXPECT_EQ(frame[199 * kFilmWidth + 319], 200);  // untouched
    // (150, 30) lies outside the flat triangle, since 150 / 160 + 30 / 100 is above 1, but inside
    // the textured one on points 0, 3 and 1, so it shows texture colour 6.
    EXPECT_EQ(frame[30 * kFilmWidth + 150], 6);     // texel of page 0
    // With a one-frame order the next frame is frame 0 again.
    EXPECT_TRUE(menu_film_step(frame.data()));      // the one-frame order loops
    EXPECT_EQ(menu_film_current_frame(), 0);
}

TEST_F(MenuFilmLoad, BadOrMissingFilesLeaveTheFilmUnloaded) {
    struct Case {
        const char* name;
        const char* remove;  // file to delete, or null
        Bytes film;
        const char* logged;
    };
    const Bytes good = film_of({0x0F, 1, 0, 0, 1, 0, 2, 0, 44, 0xFF});
    const Case cases[] = {
        {"bad point", nullptr, film_of({0x0F, 1, 0, 0, 1, 0, 9, 0, 44, 0xFF}), "quorvath\\data\\test.pfm: frame 0"},
        {"no film", "quorvath/data/test.pfm", good, "quorvath\\data\\test.pfm: missing"},
        {"no play order", "quorvath/data/default.psq", good, "default.psq: missing"},
        {"no shade table", "LEVELS/CANADA/CANADA.SHD", good, "canada.SHD: missing"},
    };
    // Each case writes the full data set, then removes or damages one part, so only that problem
    // can fail the load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_data_set(c.film);
        if (c.remove != nullptr) {
            std::filesystem::remove(dir_.path() / c.remove);
        }
        const test::ScopedCwd cwd(dir_.path());
        log_open();
        log_set_to_file(true);
        EXPECT_FALSE(menu_film_load());
        EXPECT_FALSE(menu_film_loaded());
        std::vector<uint8_t> frame(kFilmWidth * kFilmHeight, 200);
        // Stepping an unloaded film draws nothing.
        EXPECT_FALSE(menu_film_step(frame.data()));
        EXPECT_EQ(frame[10 * kFilmWidth + 10], 200);
        log_close();
        const std::string log = test::read_file_bytes(dir_.path() / kLogFileName);
        // The log names the file with backslashes, as the loader writes it.
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Deleted so the next case reads only its own log.
        std::filesystem::remove(dir_.path() / kLogFileName);
    }
}

}  // namespace
}  // namespace zv
