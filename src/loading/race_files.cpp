/*
 * Reads whole files into blocks of a memory pool and reports each failure as a FileRead status;
 * the race_ functions turn those statuses into the program's stops. read_file_into_pool checks its
 * arguments, sizes and allocates the block, reads into its aligned start and zero-fills the extra
 * tail. read_words_into_pool reuses it at int32 alignment and converts the bytes to words in
 * place, and race_alloc_aligned hands out zeroed aligned blocks with the same over-allocation.
 */
#include "loading/race_files.h"

#include <cstring>

#include "engine/word_array.h"
#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/pool.h"

namespace zv {
namespace {

// Rounds up to the next multiple of a power-of-two `align`: address 0x1003 with align 4 gives mask
// 3 and (0x1006 & ~3) = 0x1004, while an already aligned address stays put.
uint8_t* align_up(void* block, int32_t align) {
    const auto address = reinterpret_cast<uintptr_t>(block);
    const auto mask = static_cast<uintptr_t>(align) - 1;
    return reinterpret_cast<uint8_t*>((address + mask) & ~mask);
}

}  // namespace

FileRead read_file_into_pool(int32_t pool, const char* path, int32_t extra, int32_t align, ByteFile* out) {
    *out = ByteFile{};
    // x & (x - 1) is zero only for powers of two (8 & 7 = 0, but 6 & 5 = 4); a bad alignment or a
    // negative extra is reported as kNoMemory.
    if (align < 1 || (align & (align - 1)) != 0 || extra < 0) {
        return FileRead::kNoMemory;
    }
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        return FileRead::kNotOpened;
    }
    const int32_t size = data_size(file);
    // The sum is taken in 64 bits so it cannot wrap before the comparison; a negative size means
    // the file could not be sized and counts as not opened.
    if (size < 0 || static_cast<int64_t>(size) + extra + align > INT32_MAX) {
        data_close(file);
        return size < 0 ? FileRead::kNotOpened : FileRead::kNoMemory;
    }
    // The align - 1 spare bytes absorb the most align_up can move the start: size 100, extra 4,
    // align 16 takes 119 bytes.
    void* block = pool_alloc(pool, size + extra + align - 1);
    if (block == nullptr) {
        data_close(file);
        return FileRead::kNoMemory;
    }
    uint8_t* bytes = align_up(block, align);
    const size_t read = data_read(file, bytes, static_cast<size_t>(size));
    data_close(file);
    if (read != static_cast<size_t>(size)) {
        // The pool gets back the block it handed out, not the aligned pointer inside it.
        pool_free_block(pool, block);
        return FileRead::kNotOpened;
    }
    // The zeroed extra bytes lie past the data, and the size handed back covers the file alone.
    std::memset(bytes + size, 0, static_cast<size_t>(extra));
    *out = ByteFile{bytes, static_cast<size_t>(size)};
    return FileRead::kOk;
}

FileRead read_words_into_pool(int32_t pool, const char* path, WordFile* out) {
    *out = WordFile{};
    ByteFile file;
    // int32 alignment lets words_in_place treat the bytes as words without copying them.
    const FileRead result = read_file_into_pool(pool, path, 0, alignof(int32_t), &file);
    if (result != FileRead::kOk) {
        return result;
    }
    size_t count = 0;
    int32_t* words = words_in_place(file.bytes, file.size, &count);
    if (words == nullptr) {
        return FileRead::kNotWords;
    }
    *out = WordFile{words, count};
    return FileRead::kOk;
}

ByteFile race_read_file(int32_t pool, const char* path, int32_t extra, int32_t align) {
    ByteFile file;
    switch (read_file_into_pool(pool, path, extra, align, &file)) {
        case FileRead::kOk:
            return file;
        // Only kNoMemory goes to the out-of-memory stop; the other failures share the read-error
        // line below.
        case FileRead::kNoMemory:
            out_of_memory();
        case FileRead::kNotOpened:
        case FileRead::kNotWords:
            break;
    }
    fatal_exit(1, "Error while trying to read %s\n", path);
}

WordFile race_read_words(int32_t pool, const char* path) {
    WordFile file;
    switch (read_words_into_pool(pool, path, &file)) {
        case FileRead::kOk:
            return file;
        case FileRead::kNoMemory:
            out_of_memory();
        // A size that is not a whole number of words gets the rejection line naming the file.
        case FileRead::kNotWords:
            race_file_rejected(path, "is not a whole number of 32-bit words");
        case FileRead::kNotOpened:
            break;
    }
    fatal_exit(1, "Error while trying to read %s\n", path);
}

uint8_t* race_alloc_aligned(int32_t pool, int32_t bytes, int32_t align) {
    // The checks keep bytes + align - 1 within int32 for the pool call.
    if (bytes < 0 || align < 1 || static_cast<int64_t>(bytes) + align > INT32_MAX) {
        out_of_memory();
    }
    // The block is zeroed, so everything from the aligned start to the requested size reads as
    // zero.
    void* block = pool_alloc_zeroed(pool, bytes + align - 1);
    if (block == nullptr) {
        out_of_memory();
    }
    return align_up(block, align);
}

void race_file_rejected(const char* path, const std::string& problem) {
    fatal_exit(1, "%s: %s\n", path, problem.c_str());
}

}  // namespace zv
