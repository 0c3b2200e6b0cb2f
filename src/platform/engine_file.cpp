/*
 * Answers the engine's file calls with its numeric result codes and hands the work to the data_*
 * file layer. engine_load_file records why it failed in one shared value. engine_last_error reads
 * that value, and engine_set_last_error lets other layers write it; the other calls return their
 * code directly.
 */
#include "platform/engine_file.h"

#include "platform/data_file.h"
#include "platform/pool.h"

namespace zv {
namespace {

struct EngineFileState {
    int32_t last_error = 0;
};

EngineFileState g_engine_file;

// Records the code and returns nullptr, so each failure path of engine_load_file ends in one step.
void* fail_load(int32_t code) {
    g_engine_file.last_error = code;
    return nullptr;
}

}  // namespace

int32_t engine_file_exists(const char* path) {
    // Existence is tested by opening the file for reading, so a file that exists but will not open
    // also answers kFileNotFoundExists.
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        return kFileNotFoundExists;
    }
    data_close(file);
    return kFileOk;
}

int32_t engine_delete_file(const char* path) {
    return data_remove(path) ? kFileOk : kFileNotRemoved;
}

int32_t engine_file_size(const char* path) {
    return data_file_size_by_name(path);
}

void* engine_load_file(const char* path, int32_t* out_size) {
    if (out_size != nullptr) {
        *out_size = 0;
    }
    // This first open tells a missing file (kFileNotFound) apart from one with no size; the file
    // is opened again for the read itself.
    DataFile* probe = data_open_read(path);
    if (probe == nullptr) {
        return fail_load(kFileNotFound);
    }
    data_close(probe);

    int32_t size = data_file_size_by_name(path);
    // A size of 0, or -1 for something that is not a regular file, gives kFileEmpty.
    if (size <= 0) {
        return fail_load(kFileEmpty);
    }
    void* buffer = pool_alloc(kDefaultPool, size);
    if (buffer == nullptr) {
        return fail_load(kFileNoMemory);
    }
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        pool_free_block(kDefaultPool, buffer);
        return fail_load(kFileOpenFailed);
    }
    size_t got = data_read(file, buffer, static_cast<size_t>(size));
    data_close(file);
    // A partial read frees the block, so the caller never holds a half-filled buffer.
    if (got != static_cast<size_t>(size)) {
        pool_free_block(kDefaultPool, buffer);
        return fail_load(kFileShortRead);
    }
    g_engine_file.last_error = kFileOk;
    if (out_size != nullptr) {
        *out_size = size;
    }
    return buffer;
}

int32_t engine_last_error() {
    return g_engine_file.last_error;
}

int32_t engine_read_file_part(const char* path, void* buffer, int32_t count, int32_t offset) {
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        return kFileOpenFailed;
    }
    // A negative count fails before any seek or read and gives kFileShortRead, and so does a
    // failed seek.
    bool ok = count >= 0 && data_seek_set(file, offset) &&
              data_read(file, buffer, static_cast<size_t>(count)) == static_cast<size_t>(count);
    data_close(file);
    return ok ? kFileOk : kFileShortRead;
}

int32_t engine_write_file(const char* path, const void* buffer, int32_t count) {
    if (count < 0) {
        return kFileShortWrite;
    }
    // Through a temporary file: a failed or interrupted write keeps the previous file whole.
    switch (data_write_safely(path, buffer, static_cast<size_t>(count))) {
    case SafeWrite::kWritten:
        return kFileOk;
    case SafeWrite::kNotOpened:
        return kFileOpenFailed;
    // Every other result of data_write_safely counts as a short write.
    default:
        return kFileShortWrite;
    }
}

}  // namespace zv

namespace zv {

void engine_set_last_error(int32_t code) { g_engine_file.last_error = code; }

}  // namespace zv
