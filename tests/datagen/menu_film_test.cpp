// The builder's menu film, played by the game's own reader and rasterizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datagen/films/menu_film_scene.h"
#include "datagen/generators.h"
#include "datagen/pictures/colour_tables.h"
#include "datagen/pictures/palette_design.h"
#include "engine/camera.h"
#include "engine/render.h"
#include "frontend/menus/menu_film_decode.h"
#include "frontend/menus/menu_film_format.h"
#include "support/scenario.h"

namespace zv {
namespace {

using datagen::Bytes;

// A file that cannot be opened reads as empty Bytes. The texture loop below stops on exactly that.
Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns a backslash path into a forward-slash path under root; for example
// "LEVELS\CANADA\CANADA.SHD" becomes root/"LEVELS/CANADA/CANADA.SHD".
std::filesystem::path tree_file(const std::filesystem::path& root, const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return root / p;
}

// Holds a film together with its textures, shade tables and decode work space. film points at
// bytes held either in this object's tree or in own_film. index must be filled by film_index
// before draw is called.
struct Played {
    datagen::DataTree tree;
    Bytes own_film;
    const Bytes* film = nullptr;
    FilmIndex index;
    std::vector<FilmPlayEntry> order;
    Bytes pages;
    Bytes shade;
    Bytes identity;
    std::vector<uint8_t> records;
    std::vector<DrawCommand*> list;
    std::vector<int32_t> points;

    // Builds the film into the tree. pages stays empty if the tree has no CANADA.TEX, and the
    // shade table is made from the menu palette.
    Played() {
        datagen::build_menu_film(tree);
        film = tree.find("quorvath/data/test.pfm");
        const Bytes* tex = tree.find("quorvath/data/TEXTURES/CANADA.TEX");
        if (tex != nullptr) {
            pages = *tex;
        }
        shade = datagen::make_shade_table(datagen::pal::menu_palette());
        make_identity();
    }

    // The film of a written data set, with its texture files and shade table as the game loads them.
    explicit Played(const std::filesystem::path& root) {
        // Texture files are read in kFilmTexturePaths order until the first one that is missing or
        // empty. Each is cut to kFilmTextureFileMax, then zero-padded to whole pages, so a file
        // one byte over a page takes two pages.
        own_film = read_file(tree_file(root, kFilmPath));
        film = &own_film;
        for (const char* path : kFilmTexturePaths) {
            Bytes tex = read_file(tree_file(root, path));
            if (tex.empty()) {
                break;
            }
            tex.resize(std::min<size_t>(tex.size(), kFilmTextureFileMax));
            tex.resize((tex.size() + kFilmPageBytes - 1) / kFilmPageBytes * kFilmPageBytes, 0);
            pages.insert(pages.end(), tex.begin(), tex.end());
        }
        // An empty result here means the file is missing; the preview test checks for the full
        // 65536 bytes.
        shade = read_file(tree_file(root, "LEVELS/CANADA/CANADA.SHD"));
        make_identity();
    }

    // Same rule as the cover test's identity table: row 0 passes the destination through, and
    // every other row r gives r.
    void make_identity() {
        identity.resize(65536);
        for (int r = 0; r < 256; ++r) {
            for (int c = 0; c < 256; ++c) {
                identity[r * 256 + c] = static_cast<uint8_t>(r == 0 ? c : r);
            }
        }
    }

    // Decodes and draws a frame over a frame full of colour 0; answers the frame.
    std::vector<uint8_t> draw(size_t number, int32_t* records_out = nullptr) {
        // Work buffers are sized from the index maxima: record bytes plus 8, one list slot more
        // than the record count, and two ints per point plus two. `number` must be below
        // index.frames.size().
        records.assign(index.max_record_bytes + 8, 0);
        list.assign(index.max_records + 1, nullptr);
        points.assign(2 * size_t{index.max_points} + 2, 0);
        FilmTables tables;
        tables.pages = pages.data();
        // Whole pages only; the path constructor's padding makes the size a multiple of the page
        // size.
        tables.page_count = static_cast<int32_t>(pages.size() / kFilmPageBytes);
        tables.shade[0] = shade.data();
        // Shade slot 0 gets the loaded shade table and slot 1 gets the identity table.
        tables.shade[1] = identity.data();
        const FilmWork work{records.data(), list.data(), points.data()};
        const int32_t n = film_decode_frame(film->data(), index.frames[number], tables, work);
        if (records_out != nullptr) {
            *records_out = n;
        }
        // Starting from 0 lets the full-frame test count the pixels the film left undrawn.
        std::vector<uint8_t> frame(kFilmWidth * kFilmHeight, 0);
        ViewRecord view;
        view.draw_list = list.data();
        view.target = view.target2 = frame.data();
        view.colour_level = identity.data();
        view.x1 = kFilmWidth - 1;
        view.y1 = kFilmHeight - 1;
        render_target_size(kFilmWidth, kFilmHeight);
        draw_view(&view, false);
        return frame;
    }
};

// Every chunk kind and every opcode turns up somewhere in the film (non-empty chunks only).
void expect_every_chunk_kind_and_opcode(const Bytes& film) {
    std::set<uint8_t> opcodes;
    std::set<std::string> tags;
    // Walks the chunks, each with an 8-byte header: a 4-character tag, then a 3-byte little-endian
    // size (byte 7 is not read), then the body. The walk stops once fewer than 8 bytes remain.
    for (size_t at = 0; at + 8 <= film.size();) {
        const std::string tag(reinterpret_cast<const char*>(&film[at]), 4);
        const uint32_t size = film[at + 4] | (film[at + 5] << 8) | (film[at + 6] << 16);
        // Empty chunks don't count, except kxxx, which counts even when empty.
        if (size > 0 || tag == "kxxx") {
            tags.insert(tag);
        }
        if (tag == "kx00") {
            // A kx00 body is a list of records up to kFilmOpEnd. Each record is an opcode byte, a
            // count byte, then count times film_record_bytes(opcode) bytes. For example, a count
            // of 3 with 12-byte records advances 2+36 = 38 bytes.
            for (size_t c = at + 8; film[c] != kFilmOpEnd; c += 2 + film[c + 1] * film_record_bytes(film[c])) {
                opcodes.insert(film[c]);
            }
        }
        at += 8 + size;
    }
    EXPECT_EQ(tags, (std::set<std::string>{"kx00", "kx01", "kx02", "kx03", "kxxx"}));
    EXPECT_EQ(opcodes, (std::set<uint8_t>{0x07, 0x0B, 0x0D, 0x0F, 0x11, 0x12, 0x13}));
}

TEST(MenuFilm, BuiltFilmDecodesAndDrawsFullFrames) {
    Played p;
    ASSERT_NE(p.film, nullptr);
    ASSERT_EQ(p.pages.size() % kFilmPageBytes, 0u);
    std::string problem;
    ASSERT_TRUE(film_index(p.film->data(), p.film->size(), p.index, problem)) << problem;
    const int32_t frames = static_cast<int32_t>(p.index.frames.size());
    // Between 10 and 20 seconds of frames, and the film is under 5 MiB (5<<20).
    EXPECT_GE(frames, 10 * kFilmFramesPerSecond);
    EXPECT_LE(frames, 20 * kFilmFramesPerSecond);
    EXPECT_LT(p.film->size(), 5u << 20);
    const Bytes* order = p.tree.find("quorvath/data/default.psq");
    ASSERT_NE(order, nullptr);
    // The play order is checked against the film's frame count.
    ASSERT_TRUE(film_play_order(order->data(), order->size(), frames, p.order, problem)) << problem;

    expect_every_chunk_kind_and_opcode(*p.film);

    // Every 37th frame is sampled, starting at frame 0.
    for (size_t f = 0; f < p.index.frames.size(); f += 37) {
        int32_t records = 0;
        const std::vector<uint8_t> frame = p.draw(f, &records);
        EXPECT_GT(records, 50) << "frame " << f;
        // Sky and ground cover the whole frame; the scene gives it many colours.
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 0) << "frame " << f;
        EXPECT_GT(std::set<uint8_t>(frame.begin(), frame.end()).size(), 30u) << "frame " << f;
    }
}

// The film of the generated data set flies along the real first track and still stays small.
TEST(MenuFilm, GeneratedFilmStaysCompact) {
    // Without a written data set on disk the test is skipped, not failed.
    const std::filesystem::path data = test::generated_data_dir();
    if (!std::filesystem::exists(tree_file(data, kFilmPath))) {
        GTEST_SKIP() << "no generated data set at " << data;
    }
    Played p(data);
    std::string problem;
    ASSERT_TRUE(film_index(p.film->data(), p.film->size(), p.index, problem)) << problem;
    EXPECT_GE(p.index.frames.size(), size_t{10} * kFilmFramesPerSecond);
    // The limit is 4 MiB, tighter than the built film's 5 MiB.
    EXPECT_LE(p.film->size(), size_t{4} << 20);
    expect_every_chunk_kind_and_opcode(*p.film);
}

// A fly-through of a placed track read back from .PLC/.MSH words follows its road pieces.
TEST(MenuFilm, TrackPathFollowsTheRoadPieces) {
    // Packs each value as one 32-bit word with put_u32.
    auto words = [](std::vector<int32_t> w) {
        Bytes b;
        for (int32_t v : w) {
            datagen::put_u32(b, static_cast<uint32_t>(v));
        }
        return b;
    };
    // One shape (a flat textured square) placed as six road pieces on a line and one scenery piece.
    const Bytes msh = words({4, 2, 0, 0, 0, 100, 0, 0, 100, 0, 100, 0, 0, 100,
                             17, 0, 1, 2, 0, 0, 256, 0, 256, 256, 0,
                             15, 0, 2, 3, 7});
    // The PLC is a piece count of 7, then five words per piece: 0, kind, x, 0, 0.
    std::vector<int32_t> plc{7};
    const int kinds[7] = {2, 2, 0, 2, 8, 2, 1};
    const int xs[7] = {400, 500, 0, 300, 5000, 200, 100};
    for (int i = 0; i < 7; ++i) {
        plc.insert(plc.end(), {0, kinds[i], xs[i], 0, 0});
    }
    datagen::film::Scene scene;
    ASSERT_TRUE(datagen::film::read_track(words(plc), msh, scene));
    // From the start piece towards the marker, then piece by piece; the marker and the scenery
    // piece are not on the path.
    const double expected[5] = {0, 200, 300, 400, 500};
    ASSERT_EQ(scene.path.size(), 5u);
    for (size_t i = 0; i < scene.path.size(); ++i) {
        EXPECT_DOUBLE_EQ(scene.path[i].x, expected[i]) << i;
    }
    EXPECT_EQ(scene.faces.size(), 14u);
    // Cut files are refused.
    EXPECT_FALSE(datagen::film::read_track(words({7, 0, 2}), msh, scene));
}

// Writes a binary PPM, turning each palette index into its three palette bytes, so the palette
// needs 768 bytes. ImageMagick's convert then doubles it into a PNG and the PPM is removed. The
// inner scope closes the stream so the file is complete before convert reads it.
void save_png(const std::vector<uint8_t>& pixels, int width, int height, const Bytes& palette,
              const std::filesystem::path& png) {
    const std::filesystem::path ppm = png.string() + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (uint8_t c : pixels) {
            out.write(reinterpret_cast<const char*>(&palette[3 * size_t{c}]), 3);
        }
    }
    const std::string cmd = "/usr/bin/convert '" + ppm.string() + "' -scale 200% '" + png.string() + "'";
    // A failing ASSERT returns from this function, so the PPM stays behind.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::filesystem::remove(ppm);
}

// Runs only when ZV_PREVIEW_DIR is set, and writes a 3x3 contact sheet of evenly spaced frames.
TEST(Preview, MenuFilmFrames) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (!dir) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the preview pictures";
    }
    std::filesystem::create_directories(dir);
    // The film of the generated data set, which flies along the real first track.
    const std::filesystem::path data = test::generated_data_dir();
    if (!std::filesystem::exists(tree_file(data, kFilmPath))) {
        GTEST_SKIP() << "no generated data set at " << data;
    }
    Played p(data);
    ASSERT_EQ(p.shade.size(), 65536u);
    std::string problem;
    ASSERT_TRUE(film_index(p.film->data(), p.film->size(), p.index, problem)) << problem;
    // Nine frames, three to a row.
    std::vector<uint8_t> sheet(size_t{kFilmWidth} * 3 * kFilmHeight * 3, 0);
    for (size_t i = 0; i < 9; ++i) {
        // Frame i*frames/9 spreads the nine picks from frame 0 to just before the end.
        const std::vector<uint8_t> frame = p.draw(i * p.index.frames.size() / 9);
        // Row y of tile i goes to sheet row (i/3)*height+y at column (i%3)*width. For example,
        // tile 4 lands in the middle of the sheet.
        for (int y = 0; y < kFilmHeight; ++y) {
            std::copy_n(&frame[size_t{static_cast<size_t>(y)} * kFilmWidth], kFilmWidth,
                        &sheet[(i / 3 * kFilmHeight + static_cast<size_t>(y)) * kFilmWidth * 3 + i % 3 * kFilmWidth]);
        }
    }
    save_png(sheet, kFilmWidth * 3, kFilmHeight * 3, datagen::pal::menu_palette(),
             std::filesystem::path(dir) / "menu_film.png");
}

}  // namespace
}  // namespace zv
