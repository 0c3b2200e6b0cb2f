#pragma once

// Reading a race's files whole into a memory pool. Every call either hands back the buffer or
// says why not; the race's loading stages turn a failure into their log line and status, the menu
// car scene into a quiet refusal.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

struct ByteFile {
    uint8_t* bytes = nullptr;  // used from its alignment boundary
    size_t size = 0;           // of the file
};

struct WordFile {
    int32_t* words = nullptr;  // host order
    size_t count = 0;
};

enum class FileRead : int32_t { kOk, kNotOpened, kNoMemory, kNotWords };

// Opens, sizes and reads the file whole into a block of `pool` of size + extra bytes, used from
// its first multiple of `align` (a power of two). An empty file reads as a valid empty buffer.
FileRead read_file_into_pool(int32_t pool, const char* path, int32_t extra, int32_t align, ByteFile* out);
// The same for a word-array file: whole little-endian 32-bit words, turned to host order.
FileRead read_words_into_pool(int32_t pool, const char* path, WordFile* out);

// The race's form: "Error while trying to read %s\n" and status 1 when the file does not open, the
// out-of-memory stop when the pool has no room, and for a word file of a size that is not a whole
// number of words a log line naming it (status 1).
ByteFile race_read_file(int32_t pool, const char* path, int32_t extra = 0, int32_t align = 1);
WordFile race_read_words(int32_t pool, const char* path);

// A block of `bytes` bytes from `pool` used from its first multiple of `align`; the out-of-memory
// stop when there is no room.
uint8_t* race_alloc_aligned(int32_t pool, int32_t bytes, int32_t align);

// Ends the program with the race loader's line for a file that failed a check:
// "<path>: <problem>\n", status 1.
[[noreturn]] void race_file_rejected(const char* path, const std::string& problem);

}  // namespace zv
