/*
 * Picks the library file by precedence (chosen, then a non-empty named, then installed) and
 * refuses any path not starting with '/', answering "" and naming the refused source.
 */
#include "display/webgpu_library_path.h"

namespace zv {

std::string webgpu_library_path(const char* chosen, const char* named, const char* installed, std::string* why) {
    const char* path = installed;
    const char* origin = "chemin installé";
    if (chosen != nullptr) {
        path = chosen;
        origin = "chemin choisi";
    } else if (named != nullptr && named[0] != '\0') {
        path = named;
        origin = "ZV_WEBGPU_LIBRARY";
    }
    if (path == nullptr || path[0] != '/') {
        if (why != nullptr) {
            *why = std::string(origin) + " non absolu, bibliothèque non chargée (" + (path != nullptr ? path : "") + ")";
        }
        return {};
    }
    return path;
}

}  // namespace zv
