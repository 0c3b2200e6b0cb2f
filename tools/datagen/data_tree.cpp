/*
 * Holds the generated data set in memory as a map from '/' paths to bytes, plus a list of
 * directories that must exist even when empty, and writes it to disk. Builders fill it through add
 * and add_directory. write then creates those directories, writes each file through
 * durable_create_file, writes the manifest, and syncs every containing folder and finally the
 * root. manifest and folders are both derived from the same map, so they cover whatever was added
 * before they are called. The little-endian byte helpers and crc32 are shared by the generators.
 */
#include "datagen/data_tree.h"

#include <cstdio>
#include <stdexcept>

#include "platform/crc32.h"
#include "platform/durable_file.h"

namespace zv::datagen {

uint32_t crc32(const uint8_t* data, size_t size) { return zv::crc32_of(data, size); }

void put_u16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put_u32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The set_ forms overwrite bytes already in place through at(), so writing past the end throws
// std::out_of_range instead of growing the buffer.
void set_u16(Bytes& out, size_t at, uint32_t value) {
    out.at(at) = static_cast<uint8_t>(value);
    out.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

void set_u32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

void DataTree::add(const std::string& path, Bytes bytes) {
    // emplace leaves an existing entry unchanged and returns false, so the first content added
    // under a path is kept when the throw happens.
    if (!files_.emplace(path, std::move(bytes)).second) {
        throw std::logic_error("data set file written twice: " + path);
    }
}

void DataTree::add_directory(const std::string& path) { directories_.push_back(path); }

const Bytes* DataTree::find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

// The map is iterated in sorted order, so lines come in path order. Each line is the path, a
// space, the size in decimal and the CRC-32 as eight lower-case hex digits.
std::string DataTree::manifest() const {
    std::string text;
    char line[64];
    for (const auto& [path, bytes] : files_) {
        std::snprintf(line, sizeof line, " %zu %08x\n", bytes.size(), crc32(bytes.data(), bytes.size()));
        text += path;
        text += line;
    }
    return text;
}

std::set<std::string> DataTree::folders() const {
    std::set<std::string> folders;
    // add_parents climbs from a path, or from a file's parent folder, up to the top and inserts
    // each non-empty prefix. A/B/C.TEX adds A/B and A.
    const auto add_parents = [&folders](std::filesystem::path path, bool itself) {
        if (!itself) {
            path = path.parent_path();
        }
        for (; !path.empty(); path = path.parent_path()) {
            folders.insert(path.string());
        }
    };
    for (const std::string& dir : directories_) {
        add_parents(dir, true);
    }
    for (const auto& entry : files_) {
        add_parents(entry.first, false);
    }
    return folders;
}

// Folders are created first, then files, then the manifest after all data files. Only then is
// every folder synced, so the new names reach the disk, with the root synced last.
void DataTree::write(const std::filesystem::path& root) const {
    std::filesystem::create_directories(root);
    for (const std::string& dir : directories_) {
        std::filesystem::create_directories(root / dir);
    }
    // Each file reaches the disk before it is moved into place: a power cut after the moves
    // leaves whole files, never names of empty ones.
    auto write_file = [&root](const std::string& path, const void* data, size_t size) {
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        if (!durable_create_file(file.string(), data, size)) {
            throw std::runtime_error("cannot write " + file.string());
        }
    };
    for (const auto& [path, bytes] : files_) {
        write_file(path, bytes.data(), bytes.size());
    }
    const std::string text = manifest();
    write_file(kManifestName, text.data(), text.size());
    for (const std::string& folder : folders()) {
        sync_folder(root / folder);
    }
    sync_folder(root);
}

void sync_folder(const std::filesystem::path& folder) {
    if (!durable_sync_directory(folder.string())) {
        throw std::runtime_error("cannot sync " + folder.string());
    }
}

}  // namespace zv::datagen
