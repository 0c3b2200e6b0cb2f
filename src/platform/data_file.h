#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// The small file interface every loader uses. Every path is a legacy data path and goes through
// resolve_legacy_path first. Nothing here logs; results say what happened.
struct DataFile;

DataFile* data_open_read(const char* path);   // "rb"
DataFile* data_open_write(const char* path);  // "wb": creates or truncates
bool data_close(DataFile* file);              // true for nullptr

size_t data_read(DataFile* file, void* buffer, size_t count);
size_t data_write(DataFile* file, const void* buffer, size_t count);
bool data_flush(DataFile* file);

// -1 for nullptr, on error, or when the size does not fit an int32.
int32_t data_size(DataFile* file);
// true when the new position is not negative.
bool data_seek_set(DataFile* file, int64_t offset);
bool data_seek_cur(DataFile* file, int64_t offset);

// Size of a regular file, else -1 (also when the size does not fit an int32).
int32_t data_file_size_by_name(const char* path);
// Copies the resolved path into `out` (cut to out_size - 1 bytes) and tells whether it exists.
bool data_exists(const char* path, char* out, size_t out_size);
// Removes regular files only.
bool data_remove(const char* path);

// The whole file in a buffer of exactly its size; nullptr on any failure and for an empty file.
// Release the buffer with data_free.
void* data_load_whole(const char* path, size_t* out_size);
void data_free(void* buffer);

// Reads `count` bytes from `offset`: the number read, -1 when the file does not open, 0 when the
// seek fails.
int32_t data_read_at(const char* path, int64_t offset, void* buffer, int32_t count);
// Writes beside the target under a temporary name, syncs it to the disk and renames it over the
// target, then syncs the folder, so neither a crash mid-write nor a power cut loses the previous
// file; temporaries an earlier crash left beside the target are removed first. false when
// anything fails; the target is then untouched.
bool data_write_whole_safely(const char* path, const void* buffer, size_t count);
// The same write, telling a file that could not be created from one whose bytes did not all
// reach it.
enum class SafeWrite : int32_t { kWritten, kNotOpened, kNotWritten, kTaken };
SafeWrite data_write_safely(const char* path, const void* buffer, size_t count);
// The same write for a file that must not replace anything: kTaken when the name (in any letter
// case) is already there, which is then left as it was.
SafeWrite data_write_new(const char* path, const void* buffer, size_t count);
// Renames a file or directory; false when `to` already exists (it is never replaced, not even by
// a writer coming between a check and the rename) or the rename fails.
bool data_rename(const char* from, const char* to);
// Makes a folder whose parent exists; true when it is a folder afterwards.
bool data_make_directory(const char* path);

// Calls `cb` with the name of every regular file (or directory) of `dir`, sorted ascending
// without regard to ASCII case, a prefix before the longer names it starts; stops when `cb`
// answers false. false when the directory cannot be listed.
using DataListCallback = bool (*)(const char* name, void* user);
bool data_list_files(const char* dir, DataListCallback cb, void* user);
bool data_list_directories(const char* dir, DataListCallback cb, void* user);

}  // namespace zv
