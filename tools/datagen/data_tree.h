#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zv::datagen {

using Bytes = std::vector<uint8_t>;

// The list of a built set's files, written beside them.
inline constexpr const char* kManifestName = "MANIFEST.txt";

// The generated data set, held in memory until it is written: file paths use '/' and the
// letter case the files are stored with.
class DataTree {
public:
    // Adds a file; adding the same path twice is a builder bug and throws.
    void add(const std::string& path, Bytes bytes);
    // An empty directory that must exist in the data set.
    void add_directory(const std::string& path);

    const std::map<std::string, Bytes>& files() const { return files_; }
    const std::vector<std::string>& directories() const { return directories_; }
    const Bytes* find(const std::string& path) const;

    // Writes every file and kManifestName (path, size, CRC-32 per line, sorted by path) below
    // root, which must not exist yet or be empty; files and folders are synced to the disk.
    void write(const std::filesystem::path& root) const;
    // Every folder the set's files and directories lie in, parents included ("" for the root is
    // not listed).
    std::set<std::string> folders() const;
    std::string manifest() const;

private:
    std::map<std::string, Bytes> files_;
    std::vector<std::string> directories_;
};

uint32_t crc32(const uint8_t* data, size_t size);

// fsync of a folder, so the names made or moved in it last; throws when it fails.
void sync_folder(const std::filesystem::path& folder);

// Little-endian writers.
void put_u16(Bytes& out, uint32_t value);
void put_u32(Bytes& out, uint32_t value);
void set_u16(Bytes& out, size_t at, uint32_t value);
void set_u32(Bytes& out, size_t at, uint32_t value);

}  // namespace zv::datagen
