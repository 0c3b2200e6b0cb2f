/*
 * Plays a prerecorded film behind the menus. The film file, its play order, the texture pages and
 * two shade tables are loaded into a pool of their own, and a pool id of 0 or more is what marks
 * the film as loaded. load_all needs the order it uses: the frame index comes before the play
 * order, which is checked against the frame count, and the work buffers are sized from the index's
 * maxima. menu_film_tick adds up menu ticks and calls menu_film_step, which advances the play
 * order, decodes the frame into the work buffers and renders it into the caller's background.
 * menu_film_release frees the pool and resets the state.
 */
#include "frontend/menus/menu_film.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/render.h"
#include "frontend/menus/menu_film_decode.h"
#include "frontend/menus/menu_film_format.h"
#include "platform/data_file.h"
#include "platform/log.h"
#include "platform/pool.h"

namespace zv {
namespace {

// pool -1 means unloaded, film points into the pool, current stays -1 until a frame is drawn, and
// ticks holds the time left over toward the next frame.
struct FilmState {
    int32_t pool = -1;
    const uint8_t* film = nullptr;
    FilmIndex index;
    std::vector<FilmPlayEntry> order;
    FilmPlayPosition position;
    FilmTables tables;
    FilmWork work;
    int32_t current = -1;
    double ticks = 0.0;
};

FilmState g_film;

void refuse(const char* path, const std::string& problem) {
    log_line("Menu film: %s: %s\n", path, problem.c_str());
}

// The whole file copied into the film's pool; null (and a log line) when it cannot be read.
uint8_t* load_file(const char* path, size_t& size) {
    // The bytes are copied into the film pool so that freeing the pool frees them. Sizes above
    // 0x7FFFFFFF are refused because pool_alloc takes an int32 size. The loaded buffer is freed in
    // every case.
    void* bytes = data_load_whole(path, &size);
    if (bytes == nullptr) {
        refuse(path, "missing, empty or unreadable");
        return nullptr;
    }
    auto* copy = size <= 0x7FFFFFFF ? static_cast<uint8_t*>(pool_alloc(g_film.pool, static_cast<int32_t>(size)))
                                    : nullptr;
    if (copy == nullptr) {
        refuse(path, "no memory");
    } else {
        std::memcpy(copy, bytes, size);
    }
    data_free(bytes);
    return copy;
}

// Reads the texture files, each at most 1 MiB, into consecutive 64 KiB pages; the list ends at
// the first file that is missing or empty.
bool load_textures() {
    // Each file is capped at kFilmTextureFileMax and rounded up to whole pages, so a file of one
    // and a half pages takes two pages and the next file starts on a page boundary.
    std::array<int32_t, kFilmTextureFiles> sizes{};
    int32_t files = 0;
    int32_t pages = 0;
    for (; files < kFilmTextureFiles; ++files) {
        const int32_t size = data_file_size_by_name(kFilmTexturePaths[static_cast<size_t>(files)]);
        if (size <= 0) {
            break;
        }
        sizes[static_cast<size_t>(files)] = std::min(size, kFilmTextureFileMax);
        pages += (sizes[static_cast<size_t>(files)] + kFilmPageBytes - 1) / kFilmPageBytes;
    }
    // Having no texture files is not an error; the page table then stays empty.
    if (pages == 0) {
        return true;
    }
    auto* block = static_cast<uint8_t*>(pool_alloc_zeroed(g_film.pool, pages * kFilmPageBytes));
    if (block == nullptr) {
        refuse(kFilmTexturePaths[0], "no memory for the texture pages");
        return false;
    }
    uint8_t* at = block;
    for (int32_t i = 0; i < files; ++i) {
        DataFile* file = data_open_read(kFilmTexturePaths[static_cast<size_t>(i)]);
        const auto want = static_cast<size_t>(sizes[static_cast<size_t>(i)]);
        // A file that shrank since it was measured keeps zero texels for what is missing.
        data_read(file, at, want);
        data_close(file);
        // Moves to the next page boundary, matching the page count worked out above.
        at += (want + kFilmPageBytes - 1) / kFilmPageBytes * kFilmPageBytes;
    }
    g_film.tables.pages = block;
    g_film.tables.page_count = pages;
    return true;
}

// A shade table is 256 rows of 256 bytes. The file fills one slot and a table built here fills the
// identity slot.
bool load_shade_tables() {
    size_t size = 0;
    const uint8_t* shd = load_file(kFilmShadeTablePath, size);
    if (shd == nullptr) {
        return false;
    }
    if (size != 65536) {
        refuse(kFilmShadeTablePath, "a shade table has 65536 bytes");
        return false;
    }
    // Row 0 passes the pixel through; row r turns every pixel into r.
    auto* identity = static_cast<uint8_t*>(pool_alloc(g_film.pool, 65536));
    if (identity == nullptr) {
        refuse(kFilmShadeTablePath, "no memory");
        return false;
    }
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            identity[r * 256 + c] = static_cast<uint8_t>(r == 0 ? c : r);
        }
    }
    g_film.tables.shade[kFilmShadeTableCanada] = shd;
    g_film.tables.shade[kFilmShadeTableIdentity] = identity;
    return true;
}

// A failure part way through leaves allocations in the pool; menu_film_load frees them by
// releasing the pool.
bool load_all() {
    size_t film_size = 0;
    g_film.film = load_file(kFilmPath, film_size);
    if (g_film.film == nullptr) {
        return false;
    }
    std::string problem;
    if (!film_index(g_film.film, film_size, g_film.index, problem)) {
        refuse(kFilmPath, problem);
        return false;
    }
    size_t order_size = 0;
    const uint8_t* order = load_file(kFilmPlayOrderPath, order_size);
    if (order == nullptr) {
        return false;
    }
    if (!film_play_order(order, order_size, static_cast<int32_t>(g_film.index.frames.size()), g_film.order,
                         problem)) {
        refuse(kFilmPlayOrderPath, problem);
        return false;
    }
    if (!load_textures() || !load_shade_tables()) {
        return false;
    }
    const FilmIndex& ix = g_film.index;
    // The buffers are sized for the largest frame in the index: the record bytes, max_records + 1
    // list entries and two int32 values per point.
    g_film.work.records = static_cast<uint8_t*>(pool_alloc(g_film.pool, static_cast<int32_t>(ix.max_record_bytes)));
    g_film.work.list = static_cast<DrawCommand**>(
        pool_alloc(g_film.pool, static_cast<int32_t>((ix.max_records + 1) * sizeof(DrawCommand*))));
    g_film.work.points =
        static_cast<int32_t*>(pool_alloc(g_film.pool, static_cast<int32_t>(ix.max_points * 2 * sizeof(int32_t))));
    if (g_film.work.records == nullptr || g_film.work.list == nullptr || g_film.work.points == nullptr) {
        refuse(kFilmPath, "no memory for the work buffers");
        return false;
    }
    return true;
}

}  // namespace

// Answers true at once when the film is already loaded, so calling it again never reloads
// anything.
bool menu_film_load() {
    if (g_film.pool >= 0) {
        return true;
    }
    g_film.pool = pool_create("MENUFILM");
    if (g_film.pool < 0) {
        refuse(kFilmPath, "no memory pool left");
        return false;
    }
    if (!load_all()) {
        menu_film_release();
        return false;
    }
    return true;
}

bool menu_film_loaded() { return g_film.pool >= 0; }

// The frame number comes from the play order and indexes the film's frame table.
bool menu_film_step(uint8_t* background) {
    if (g_film.pool < 0 || background == nullptr) {
        return false;
    }
    const int32_t number = film_play_next(g_film.order, g_film.position);
    g_film.current = number;
    film_decode_frame(g_film.film, g_film.index.frames[static_cast<size_t>(number)], g_film.tables, g_film.work);
    ViewRecord view;
    view.draw_list = g_film.work.list;
    view.target = background;
    view.target2 = background;
    // Flat triangles carry their colour: the identity table answers it at level 0.
    view.colour_level = g_film.tables.shade[kFilmShadeTableIdentity];
    view.x0 = 0;
    view.y0 = 0;
    view.x1 = kFilmWidth - 1;
    view.y1 = kFilmHeight - 1;
    // The render target size is switched to the film's for the draw and put back afterwards, so
    // later drawing keeps its own size.
    const int32_t pitch = render_target_pitch();
    const int32_t height = render_target_height();
    render_target_size(kFilmWidth, kFilmHeight);
    draw_view(&view, false);
    render_target_size(static_cast<uint32_t>(pitch), static_cast<uint32_t>(height));
    return true;
}

// Negative tick counts add nothing. For example, with three and a half frames' worth of ticks due,
// 3 frames are due, half a frame's worth is kept, 2 frames are skipped and the third is drawn.
bool menu_film_tick(uint8_t* background, double ticks) {
    if (g_film.pool < 0) {
        return false;
    }
    g_film.ticks += std::max(ticks, 0.0);
    const double due = std::floor(g_film.ticks / kFilmTicksPerFrame);
    if (due < 1.0) {
        return false;
    }
    g_film.ticks -= due * kFilmTicksPerFrame;
    // Frames whose time has passed are skipped; a whole loop's worth changes nothing.
    int64_t play_length = 0;
    for (const FilmPlayEntry& e : g_film.order) {
        play_length += e.count;
    }
    // Taking the skip modulo the loop length means a skip of whole loops leaves the position where
    // it was.
    const auto skip = static_cast<int64_t>(std::fmod(due - 1.0, static_cast<double>(play_length)));
    for (int64_t i = 0; i < skip; ++i) {
        film_play_next(g_film.order, g_film.position);
    }
    return menu_film_step(background);
}

int32_t menu_film_current_frame() { return g_film.current; }

int32_t menu_film_frame_count() { return static_cast<int32_t>(g_film.index.frames.size()); }

// Resetting the state puts the play position back, so the next load starts from the first frame.
void menu_film_release() {
    if (g_film.pool >= 0) {
        pool_free(g_film.pool);
    }
    g_film = FilmState{};
}

}  // namespace zv
