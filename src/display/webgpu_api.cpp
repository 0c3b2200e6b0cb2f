/*
 * Loads the WebGPU shared library once per run and fills a table of function pointers from it,
 * keeping the path, the outcome and any error text in one file-level record. webgpu_api_load runs
 * the load on its first call and answers the stored result afterwards.
 * webgpu_presenter_set_library can name another file and re-arm the load, but only while nothing
 * is loaded. Without WebGPU support, the setter only accepts.
 */
#if ZV_HAVE_WEBGPU

#include "display/webgpu_api.h"

#include <SDL3/SDL.h>
#include <dlfcn.h>

#include "display/presenter.h"
#include "display/webgpu_library_path.h"

namespace zv {
namespace {

struct WebGpuLibrary {
    bool chosen = false;  // a test named the file: `chosen_path`
    std::string chosen_path;
    std::string path;
    // `tried` keeps a failed load from being repeated on every call, and `loaded` decides whether
    // `api` is handed out.
    bool tried = false;
    bool loaded = false;
    std::string error;
    WebGpuApi api;
};

WebGpuLibrary g_library;

bool load(WebGpuLibrary& lib) {
    // The path is the test's choice, else the environment variable, else the build's path; an
    // empty answer means the chosen source was not absolute, and `lib.error` already says so.
    lib.path = webgpu_library_path(lib.chosen ? lib.chosen_path.c_str() : nullptr, SDL_getenv("ZV_WEBGPU_LIBRARY"),
                                   ZV_WEBGPU_LIBRARY, &lib.error);
    if (lib.path.empty()) {
        return false;
    }
    void* handle = dlopen(lib.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        lib.error = "bibliothèque absente (" + std::string(reason != nullptr ? reason : lib.path) + ")";
        return false;
    }
// At the first missing function the handle is closed and every pointer found so far is cleared, so
// callers never get a partly filled table.
#define ZV_WEBGPU_LOOKUP(name)                                                                    \
    lib.api.name = reinterpret_cast<WGPUProc##name>(dlsym(handle, "wgpu" #name));                 \
    if (lib.api.name == nullptr) {                                                                \
        lib.error = "fonction wgpu" #name " absente de " + lib.path;                               \
        dlclose(handle);                                                                          \
        lib.api = WebGpuApi{};                                                                    \
        return false;                                                                             \
    }
    ZV_WEBGPU_FUNCTIONS(ZV_WEBGPU_LOOKUP)
#undef ZV_WEBGPU_LOOKUP
    // The library stays loaded for the rest of the run: its driver threads may outlive a device.
    return true;
}

}  // namespace

const WebGpuApi* webgpu_api_load(std::string* why) {
    if (!g_library.tried) {
        g_library.tried = true;
        g_library.loaded = load(g_library);
    }
    if (!g_library.loaded && why != nullptr) {
        *why = g_library.error;
    }
    return g_library.loaded ? &g_library.api : nullptr;
}

bool webgpu_presenter_set_library(const char* path) {
    if (g_library.loaded) {
        return false;  // a loaded library cannot be swapped
    }
    g_library.chosen = path != nullptr;
    g_library.chosen_path = path != nullptr ? path : "";
    g_library.tried = false;
    return true;
}

}  // namespace zv

#else

#include "display/presenter.h"

namespace zv {

bool webgpu_presenter_set_library(const char*) { return true; }

}  // namespace zv

#endif
