/*
 * Gives loaders file access through an opaque handle that wraps an SDL stream. Every path goes
 * through legacy path resolution first: opening uses resolve_legacy_path, and queries use
 * try_resolve_legacy_path. Durable writes, renames and new folders are handed to the durable_file
 * functions, and their results are mapped to this interface's own. Directory listings gather the
 * names of one path type, sort them, and only then call the caller's callback.
 */
#include "platform/data_file.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/durable_file.h"
#include "platform/legacy_path.h"

namespace zv {

// Made only by open_resolved. data_close frees the handle and closes the stream with it.
struct DataFile {
    SDL_IOStream* io;
};

namespace {

constexpr size_t kListFirstCapacity = 64;

DataFile* open_resolved(const char* path, const char* mode) {
    if (path == nullptr) {
        return nullptr;
    }
    std::string host = resolve_legacy_path(path);
    SDL_IOStream* io = SDL_IOFromFile(host.c_str(), mode);
    if (io == nullptr) {
        return nullptr;
    }
    auto* file = static_cast<DataFile*>(SDL_malloc(sizeof(DataFile)));
    if (file == nullptr) {
        // The stream is closed when the handle cannot be allocated, so a failed open leaves
        // nothing open.
        SDL_CloseIO(io);
        return nullptr;
    }
    file->io = io;
    return file;
}

int32_t checked_size(int64_t size) {
    // SDL_GetIOSize answers negative on error. A 3 GiB file is also -1, because its size exceeds
    // INT32_MAX.
    return size < 0 || size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// Resolves a path for a file-system query; false when it cannot name anything.
bool resolve_for_query(const char* path, std::string& host) {
    return path != nullptr && try_resolve_legacy_path(path, host) && !host.empty();
}

// Owns every copied name and the array that holds them. The destructor frees both, so each early
// return in list_entries leaks nothing. failed records an allocation failure inside the callback.
struct NameList {
    char** names = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    SDL_PathType wanted = SDL_PATHTYPE_FILE;
    bool failed = false;

    ~NameList() {
        for (size_t i = 0; i < count; ++i) {
            SDL_free(names[i]);
        }
        SDL_free(names);
    }
};

SDL_EnumerationResult SDLCALL collect_name(void* user, const char* dirname, const char* name) {
    auto* list = static_cast<NameList*>(user);
    // dirname comes with its trailing separator.
    std::string entry = std::string(dirname) + name;
    SDL_PathInfo info;
    // An entry whose information cannot be read, or whose type differs from the one wanted, is
    // skipped rather than treated as an error.
    if (!SDL_GetPathInfo(entry.c_str(), &info) || info.type != list->wanted) {
        return SDL_ENUM_CONTINUE;
    }
    if (list->count == list->capacity) {
        // Capacity goes 64, 128, 256, doubling each time the array is full.
        size_t capacity = list->capacity == 0 ? kListFirstCapacity : list->capacity * 2;
        void* grown = SDL_realloc(list->names, capacity * sizeof(char*));
        if (grown == nullptr) {
            list->failed = true;
            // SDL_ENUM_FAILURE stops the enumeration. The failed flag makes list_entries answer
            // false even if SDL reports success.
            return SDL_ENUM_FAILURE;
        }
        list->names = static_cast<char**>(grown);
        list->capacity = capacity;
    }
    char* copy = SDL_strdup(name);
    if (copy == nullptr) {
        list->failed = true;
        return SDL_ENUM_FAILURE;
    }
    list->names[list->count++] = copy;
    return SDL_ENUM_CONTINUE;
}

// Upper-cased byte order, a prefix first; names equal but for case fall back to byte order so
// the listing does not depend on the directory's own order.
bool name_before(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        // "AB" and "ab" compare equal up to the NUL, so strcmp puts "AB" first. Because letters
        // are upper-cased, '_' (95) sorts after 'Z' (90).
        int ca = SDL_toupper(static_cast<unsigned char>(a[i]));
        int cb = SDL_toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb;  // a NUL (end of the shorter name) is lowest
        }
        if (a[i] == '\0') {
            return std::strcmp(a, b) < 0;
        }
    }
}

bool list_entries(const char* dir, SDL_PathType wanted, DataListCallback cb, void* user) {
    std::string host;
    if (dir == nullptr || !try_resolve_legacy_path(dir, host)) {
        return false;
    }
    NameList list;
    list.wanted = wanted;
    // A path that resolves to an empty string lists the current directory.
    const char* listed = host.empty() ? "." : host.c_str();
    if (!SDL_EnumerateDirectory(listed, collect_name, &list) || list.failed) {
        return false;
    }
    std::sort(list.names, list.names + list.count, name_before);
    // Without a callback the directory is still enumerated, and the answer is true. A callback
    // that stops early does not change the answer either.
    if (cb != nullptr) {
        for (size_t i = 0; i < list.count; ++i) {
            if (!cb(list.names[i], user)) {
                break;
            }
        }
    }
    return true;
}

}  // namespace

DataFile* data_open_read(const char* path) {
    return open_resolved(path, "rb");
}

DataFile* data_open_write(const char* path) {
    return open_resolved(path, "wb");
}

bool data_close(DataFile* file) {
    if (file == nullptr) {
        return true;
    }
    // The handle is freed even when closing fails, so it must not be used again either way.
    bool ok = SDL_CloseIO(file->io);
    SDL_free(file);
    return ok;
}

size_t data_read(DataFile* file, void* buffer, size_t count) {
    if (file == nullptr || buffer == nullptr || count == 0) {
        return 0;
    }
    // The count can be less than requested, at the end of the file or on an error.
    return SDL_ReadIO(file->io, buffer, count);
}

size_t data_write(DataFile* file, const void* buffer, size_t count) {
    if (file == nullptr || buffer == nullptr || count == 0) {
        return 0;
    }
    return SDL_WriteIO(file->io, buffer, count);
}

bool data_flush(DataFile* file) {
    return file != nullptr && SDL_FlushIO(file->io);
}

int32_t data_size(DataFile* file) {
    if (file == nullptr) {
        return -1;
    }
    return checked_size(SDL_GetIOSize(file->io));
}

bool data_seek_set(DataFile* file, int64_t offset) {
    // SDL_SeekIO answers the new position, or -1 on failure.
    return file != nullptr && SDL_SeekIO(file->io, offset, SDL_IO_SEEK_SET) >= 0;
}

bool data_seek_cur(DataFile* file, int64_t offset) {
    return file != nullptr && SDL_SeekIO(file->io, offset, SDL_IO_SEEK_CUR) >= 0;
}

int32_t data_file_size_by_name(const char* path) {
    std::string host;
    SDL_PathInfo info;
    if (!resolve_for_query(path, host) || !SDL_GetPathInfo(host.c_str(), &info) ||
        info.type != SDL_PATHTYPE_FILE) {
        return -1;
    }
    return info.size > INT32_MAX ? -1 : static_cast<int32_t>(info.size);
}

bool data_exists(const char* path, char* out, size_t out_size) {
    std::string host;
    bool resolved = resolve_for_query(path, host);
    // The copy is made before the existence check, even when resolution fails; for a null path,
    // out receives an empty string. A directory also counts as existing.
    if (out != nullptr && out_size > 0) {
        SDL_strlcpy(out, host.c_str(), out_size);
    }
    SDL_PathInfo info;
    return resolved && SDL_GetPathInfo(host.c_str(), &info);
}

bool data_remove(const char* path) {
    std::string host;
    SDL_PathInfo info;
    // The type check keeps directories from being removed.
    if (!resolve_for_query(path, host) || !SDL_GetPathInfo(host.c_str(), &info) ||
        info.type != SDL_PATHTYPE_FILE) {
        return false;
    }
    return SDL_RemovePath(host.c_str());
}

void* data_load_whole(const char* path, size_t* out_size) {
    if (out_size != nullptr) {
        *out_size = 0;
    }
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        return nullptr;
    }
    int32_t size = data_size(file);
    // A size of 0 or -1 leaves the buffer null, and that counts as failure before anything is
    // read. A short read frees the buffer.
    void* buffer = size > 0 ? SDL_malloc(static_cast<size_t>(size)) : nullptr;
    if (buffer == nullptr || data_read(file, buffer, static_cast<size_t>(size)) != static_cast<size_t>(size)) {
        SDL_free(buffer);
        data_close(file);
        return nullptr;
    }
    data_close(file);
    if (out_size != nullptr) {
        *out_size = static_cast<size_t>(size);
    }
    return buffer;
}

void data_free(void* buffer) {
    SDL_free(buffer);
}

int32_t data_read_at(const char* path, int64_t offset, void* buffer, int32_t count) {
    DataFile* file = data_open_read(path);
    if (file == nullptr) {
        return -1;
    }
    int32_t got = 0;
    // A count of zero or less reads nothing and answers 0.
    if (data_seek_set(file, offset) && count > 0) {
        got = static_cast<int32_t>(data_read(file, buffer, static_cast<size_t>(count)));
    }
    data_close(file);
    return got;
}

namespace {

SafeWrite write_resolved(const char* path, const void* buffer, size_t count, bool replace) {
    std::string target;
    // A null buffer with a non-zero count is refused before any file is touched. A count of 0 may
    // come with a null buffer.
    if (!resolve_for_query(path, target) || (count > 0 && buffer == nullptr)) {
        return SafeWrite::kNotOpened;
    }
    switch (durable_write(target, buffer, count, replace)) {
    case DurableWrite::kWritten:
        return SafeWrite::kWritten;
    case DurableWrite::kNotOpened:
        return SafeWrite::kNotOpened;
    case DurableWrite::kTaken:
        return SafeWrite::kTaken;
    // Every other result from durable_write counts as bytes that did not all arrive.
    default:
        return SafeWrite::kNotWritten;
    }
}

}  // namespace

SafeWrite data_write_safely(const char* path, const void* buffer, size_t count) {
    return write_resolved(path, buffer, count, true);
}

bool data_write_whole_safely(const char* path, const void* buffer, size_t count) {
    return data_write_safely(path, buffer, count) == SafeWrite::kWritten;
}

SafeWrite data_write_new(const char* path, const void* buffer, size_t count) {
    // A name found in another letter case is taken as well.
    std::string found;
    // This check uses the resolved name. durable_write is still called with replace false, and its
    // own kTaken is passed on.
    if (resolve_for_query(path, found)) {
        SDL_PathInfo info;
        if (SDL_GetPathInfo(found.c_str(), &info)) {
            return SafeWrite::kTaken;
        }
    }
    return write_resolved(path, buffer, count, false);
}

bool data_rename(const char* from, const char* to) {
    std::string source;
    std::string target;
    // Both names must resolve before the rename is tried.
    return resolve_for_query(from, source) && resolve_for_query(to, target) && durable_rename_new(source, target);
}

bool data_make_directory(const char* path) {
    std::string host;
    return resolve_for_query(path, host) && durable_make_directory(host);
}

bool data_list_files(const char* dir, DataListCallback cb, void* user) {
    // The two listings differ only in the path type they keep.
    return list_entries(dir, SDL_PATHTYPE_FILE, cb, user);
}

bool data_list_directories(const char* dir, DataListCallback cb, void* user) {
    return list_entries(dir, SDL_PATHTYPE_DIRECTORY, cb, user);
}

}  // namespace zv
