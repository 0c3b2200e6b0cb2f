#include "platform/legacy_path.h"

#include <SDL3/SDL.h>

#include <vector>

namespace zv {
namespace {

std::vector<std::string_view> split_components(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\\' || text[i] == '/') {
            std::string_view part = text.substr(start, i - start);
            if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = i + 1;
        }
    }
    return parts;
}

struct MatchSearch {
    std::string wanted;
    std::string found;
    bool matched = false;
};

SDL_EnumerationResult SDLCALL match_entry(void* user, const char*, const char* name) {
    auto* search = static_cast<MatchSearch*>(user);
    if (SDL_strcasecmp(name, search->wanted.c_str()) == 0) {
        search->found = name;
        search->matched = true;
        return SDL_ENUM_SUCCESS;  // the first listed entry wins
    }
    return SDL_ENUM_CONTINUE;
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The directory to list for the path built so far.
std::string listing_dir(const std::string& built) {
    if (built.empty()) {
        return ".";
    }
    if (built == "/") {
        // SDL trims every trailing '/' before opening, which would leave nothing of the root.
        return "/.";
    }
    std::string dir = built;
    if (dir.back() == '/' && !(dir.size() >= 2 && dir[dir.size() - 2] == ':')) {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

bool try_resolve_legacy_path(std::string_view legacy, std::string& out) {
    out.clear();
    std::vector<std::string_view> parts = split_components(legacy);

    std::string root;
    if (!legacy.empty() && (legacy[0] == '\\' || legacy[0] == '/')) {
        root = "/";
    } else if (!parts.empty() && parts[0].size() >= 2 &&
               is_ascii_letter(parts[0][0]) && parts[0][1] == ':') {
        root = std::string(parts[0].substr(0, 2)) + "/";
        std::string_view rest = parts[0].substr(2);
        if (rest.empty()) {
            parts.erase(parts.begin());
        } else {
            parts[0] = rest;
        }
    }

    // The host path as written. A path beyond the limit fails as a whole: cutting it short would
    // name some other entry, which a write would then truncate.
    std::string direct = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            direct += '/';
        }
        direct += parts[i];
        if (direct.size() > kPathMax) {
            return false;
        }
    }

    SDL_PathInfo info;
    if (!direct.empty() && SDL_GetPathInfo(direct.c_str(), &info)) {
        out = std::move(direct);
        return true;
    }

    std::string built = root;
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            built += '/';
        }
        std::string_view part = parts[i];
        if (part == "..") {
            built += part;
            continue;
        }
        if (matching) {
            MatchSearch search;
            search.wanted = part;
            std::string dir = listing_dir(built);
            if (SDL_EnumerateDirectory(dir.c_str(), match_entry, &search) && search.matched) {
                built += search.found;
                continue;
            }
            matching = false;
        }
        built += part;
    }
    // A stored name may be longer in bytes than the asked one once case folding is involved.
    if (built.size() > kPathMax) {
        return false;
    }
    out = std::move(built);
    return true;
}

std::string resolve_legacy_path(std::string_view legacy) {
    std::string out;
    try_resolve_legacy_path(legacy, out);
    return out;
}

}  // namespace zv
