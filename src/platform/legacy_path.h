#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

// Longest host path the resolver hands out, in bytes (without the terminating NUL).
inline constexpr size_t kPathMax = 1023;

// Turns a DOS-style data path ("LEVELS\JAPAN\JAPAN.COL", ".\levels\", "..") into a host path with
// '/' separators, matching each component against the stored names without regard to case.
// false (and an empty `out`) when the path is longer than kPathMax; an empty `out` with true
// means the current directory.
bool try_resolve_legacy_path(std::string_view legacy, std::string& out);

// As above; an over-long path gives the empty string, which names nothing that opens.
std::string resolve_legacy_path(std::string_view legacy);

}  // namespace zv
