// Puts a built data set into the game's directory. That directory also holds the player's own
// files (settings and best times, ghosts, screenshots, the log), so the builder only ever adds,
// replaces or removes the files its manifests name, and refuses a directory it did not fill.
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "datagen/generators.h"

namespace zv::datagen {
namespace {

namespace fs = std::filesystem;

// "out/", "out/." and "./out" all name "out", taken from the working directory; the staging
// directory goes into the parent of that absolute name.
fs::path plain_target(const fs::path& out) {
    fs::path p = fs::absolute(out).lexically_normal();
    if (p.filename().empty() && p.has_relative_path()) {
        p = p.parent_path();
    }
    return p;
}

// A manifest path names a file below the set's root: relative, no "." or ".." parts.
bool safe_relative(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    for (const fs::path& part : fs::path(path)) {
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

// The file paths of a manifest this builder wrote: "path size crc" lines, hex CRC of 8 digits.
// false when the text is not such a manifest.
bool parse_manifest(const std::string& text, std::set<std::string>& paths) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto crc_at = line.rfind(' ');
        const auto size_at = crc_at == std::string::npos || crc_at == 0 ? std::string::npos : line.rfind(' ', crc_at - 1);
        if (size_at == std::string::npos) {
            return false;
        }
        const std::string size = line.substr(size_at + 1, crc_at - size_at - 1);
        const std::string crc = line.substr(crc_at + 1);
        const std::string path = line.substr(0, size_at);
        if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos || crc.size() != 8 ||
            crc.find_first_not_of("0123456789abcdef") != std::string::npos || !safe_relative(path)) {
            return false;
        }
        paths.insert(path);
    }
    return !paths.empty();
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the target holds before an install: the previous set's files, or why it cannot take one.
std::string examine_target(const fs::path& out, std::set<std::string>& previous) {
    std::error_code ec;
    const fs::file_status status = fs::status(out, ec);
    if (!fs::exists(status)) {
        return {};
    }
    if (!fs::is_directory(status)) {
        return "exists and is not a directory";
    }
    const bool empty = fs::is_empty(out, ec);
    if (ec) {
        return "cannot be listed: " + ec.message();
    }
    if (empty) {
        return {};
    }
    const fs::path manifest = out / kManifestName;
    if (!fs::is_regular_file(manifest, ec) || !parse_manifest(read_text(manifest), previous)) {
        return "is not empty and holds no data set of ours (no valid MANIFEST.txt); nothing was changed."
               " Give a new or empty directory, or one this builder filled before";
    }
    return {};
}

// A fresh directory beside the target (beside the directory a link to it names), so every move
// is a rename within one file system.
fs::path make_staging(const fs::path& out) {
    const fs::path real = fs::exists(out) ? fs::canonical(out) : out;
    fs::create_directories(real.parent_path());
    std::string name = ".";
    name += real.filename().string();
    name += ".new-XXXXXX";
    std::string pattern = (real.parent_path() / name).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw fs::filesystem_error("cannot make a staging directory", real.parent_path(),
                                   std::error_code(errno, std::generic_category()));
    }
    return pattern;
}

bool same_file_system(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// Moves the staged files into place. The new manifest comes last: until it is in place the
// previous one still names every file an interrupted install may have left, so running the
// builder again finishes the job. The folders are synced before it moves, so no power cut can
// keep the new manifest and lose a file it names, and after it, so the install lasts.
void move_into_place(const DataTree& tree, const fs::path& staging, const fs::path& out,
                     const std::set<std::string>& previous) {
    for (const std::string& dir : tree.directories()) {
        fs::create_directories(out / dir);
    }
    for (const auto& entry : tree.files()) {
        const fs::path target = out / entry.first;
        fs::create_directories(target.parent_path());
        fs::rename(staging / entry.first, target);
    }
    for (const std::string& old : previous) {
        if (tree.find(old) == nullptr && old != kManifestName) {
            std::error_code ec;
            if (fs::is_regular_file(fs::symlink_status(out / old, ec))) {
                fs::remove(out / old, ec);
            }
        }
    }
    for (const std::string& folder : tree.folders()) {
        sync_folder(out / folder);
    }
    sync_folder(out);
    fs::rename(staging / kManifestName, out / kManifestName);
    sync_folder(out);
}

}  // namespace

std::string install_target_problem(const fs::path& out) {
    std::set<std::string> previous;
    return examine_target(plain_target(out), previous);
}

Problems install_data_set(const DataTree& tree, const fs::path& out_dir, SetValidator validate) {
    Problems problems;
    const fs::path out = plain_target(out_dir);
    std::set<std::string> previous;
    if (std::string why = examine_target(out, previous); !why.empty()) {
        problems.add(why);
        return problems;
    }
    const fs::path staging = make_staging(out);
    try {
        tree.write(staging);
        problems = validate(staging);
        if (problems.list.empty()) {
            if (fs::create_directories(out)) {
                sync_folder(out.parent_path());
            }
            if (!same_file_system(staging, out)) {
                problems.add("lies on another file system than its parent directory; cannot install into it");
            } else {
                move_into_place(tree, staging, out, previous);
            }
        }
    } catch (...) {
        std::error_code ec;
        fs::remove_all(staging, ec);
        throw;
    }
    // Only what this run created: after the moves, the emptied folders of the staged tree.
    std::error_code ec;
    fs::remove_all(staging, ec);
    return problems;
}

}  // namespace zv::datagen
