#pragma once

#include <string>

namespace zv {

// The file the WebGPU library is loaded from: `chosen` (a test's choice) when not null, else
// `named` (the ZV_WEBGPU_LIBRARY variable) when set and not empty, else `installed` (where the
// build found the header). Only an absolute path is taken: a bare name or a relative path would
// make the loader search its path or the working directory, where another library could stand.
// Otherwise answers "" and `why` (when not null) says why.
std::string webgpu_library_path(const char* chosen, const char* named, const char* installed, std::string* why);

}  // namespace zv
