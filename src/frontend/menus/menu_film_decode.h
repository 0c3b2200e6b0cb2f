#pragma once

// Reading the menu film: indexing and checking the film and its play order, and decoding one
// frame into draw records for draw_view. Nothing here allocates the work buffers or logs; the
// caller (menu_film.cpp) does both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render_commands.h"

namespace zv {

// A byte range of the film: offset of the chunk data and the number of entries (or bytes, for
// command lists) in it.
struct FilmSpan {
    uint32_t offset = 0;
    uint32_t count = 0;
};

struct FilmFrame {
    FilmSpan commands;  // bytes
    FilmSpan points;    // of the nearest point list before the frame
    FilmSpan texmap;    // nearest texture map chunk before it
    FilmSpan sprites;   // nearest sprite chunk before it
    uint32_t record_bytes = 0;  // decoded size of its records
    uint32_t records = 0;
};

struct FilmIndex {
    std::vector<FilmFrame> frames;
    uint32_t max_record_bytes = 0;
    uint32_t max_records = 0;
    uint32_t max_points = 0;
};

// Indexes every frame and checks the whole film: chunk tags and sizes against the file, every
// command list (known opcodes, records inside the chunk, an end opcode), point numbers against
// the frame's point list, texture map and sprite numbers against their chunks, shading-table
// numbers. false with `problem` set when the film cannot be played.
bool film_index(const uint8_t* data, size_t size, FilmIndex& index, std::string& problem);

struct FilmPlayEntry {
    int32_t first;
    int32_t count;
};

// Checks the play order against the film's frame count: entries inside the film and at least
// one frame to play.
bool film_play_order(const uint8_t* data, size_t size, int32_t frame_count, std::vector<FilmPlayEntry>& order,
                     std::string& problem);

// Where the play order stands; film_play_next answers the frame to show and moves on, going
// back to the first entry after the last.
struct FilmPlayPosition {
    size_t entry = 0;
    int32_t offset = 0;
};
int32_t film_play_next(const std::vector<FilmPlayEntry>& order, FilmPlayPosition& position);

// What the records point at: the texture pages (64 KiB each) and the shading-table list.
struct FilmTables {
    const uint8_t* pages = nullptr;
    int32_t page_count = 0;
    const uint8_t* shade[2] = {nullptr, nullptr};
};

// Work buffers, sized from the index: record memory of max_record_bytes (8-byte aligned), a draw
// list of max_records + 1 entries and max_points converted points (x, y pairs).
struct FilmWork {
    uint8_t* records = nullptr;
    DrawCommand** list = nullptr;
    int32_t* points = nullptr;
};

// Decodes a frame of an indexed film into records and a null-terminated draw list; answers the
// number of records. Primitives on texture pages that were not loaded are left out.
int32_t film_decode_frame(const uint8_t* film, const FilmFrame& frame, const FilmTables& tables,
                          const FilmWork& work);

}  // namespace zv
