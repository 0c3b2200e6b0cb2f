#pragma once

#include <cstdint>

namespace zv {

// Result codes of the engine's file calls.
inline constexpr int32_t kFileOk = 1;
inline constexpr int32_t kFileOpenFailed = 2000;
inline constexpr int32_t kFileShortRead = 2010;
inline constexpr int32_t kFileShortWrite = 2020;
inline constexpr int32_t kFileNotFound = 2030;
inline constexpr int32_t kFileNotFoundExists = 2031;
inline constexpr int32_t kFileEmpty = 2040;
inline constexpr int32_t kFileNoMemory = 2050;
inline constexpr int32_t kFileNotRemoved = 2060;

int32_t engine_file_exists(const char* path);  // kFileOk or kFileNotFoundExists
int32_t engine_delete_file(const char* path);  // kFileOk or kFileNotRemoved
int32_t engine_file_size(const char* path);    // bytes of a regular file, else -1

// Reads the whole file into a block of the "DEFAULT" pool, released with that pool. nullptr on
// failure; engine_last_error() then tells why. `out_size` (optional) gets the size, 0 on failure.
void* engine_load_file(const char* path, int32_t* out_size);
// The code recorded by the last engine_load_file; 0 before the first.
int32_t engine_last_error();
// Other engine layers (fonts) report their codes through the same value.
void engine_set_last_error(int32_t code);

// kFileOk when `count` bytes were read from `offset`, kFileShortRead when fewer,
// kFileOpenFailed when the file did not open.
int32_t engine_read_file_part(const char* path, void* buffer, int32_t count, int32_t offset);
// kFileOk when all bytes were written, kFileShortWrite when fewer, kFileOpenFailed when the file
// did not open. Writes a temporary file and renames it over the target, which a failure leaves
// as it was.
int32_t engine_write_file(const char* path, const void* buffer, int32_t count);

}  // namespace zv
