#pragma once

// Writing files that must survive a crash or a power cut: the player's saves, screenshots and
// the data-set builder's output. Every write goes to a fresh temporary beside its target, reaches
// the disk, and only then takes the target's name; the directory is synced after the rename so
// the name lasts too. Plain POSIX calls on host paths, without SDL, so the builder links them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

enum class DurableWrite : int32_t {
    kWritten,
    kNotOpened,   // no temporary could be made beside the target (missing folder, no rights)
    kNotWritten,  // the bytes did not all reach the disk, or the rename failed; the target is as it was
    kTaken,       // a write that may not replace found the name taken
};

// Writes `count` bytes as `target`. With `replace` false, anything already named `target` (a
// file, a folder, a link) is kept and the answer is kTaken. The temporaries of earlier writes
// of `target` that a crash left behind are removed first.
DurableWrite durable_write(const std::string& target, const void* bytes, size_t count, bool replace);

// The temporaries of `target` are its name (in any letter case), this mark and six letters or
// digits.
inline constexpr const char* kDurableTempMark = ".tmp-";
// Removes the leftover temporaries of `target` (regular files only); answers how many went.
int32_t durable_remove_leftovers(const std::string& target);

// Renames `from` to `to` only while `to` names nothing, then syncs the directories; false when
// `to` exists (errno EEXIST) or the rename fails.
bool durable_rename_new(const std::string& from, const std::string& to);

// Creates `path`, which must not exist yet, with the bytes, synced to the disk (not its folder).
bool durable_create_file(const std::string& path, const void* bytes, size_t count);

// Makes a folder (its parent must exist) and syncs the parent; true when `dir` is a folder
// afterwards, whether made now or before.
bool durable_make_directory(const std::string& dir);

// fsync of a folder, so the names created, renamed or removed in it last.
bool durable_sync_directory(const std::string& dir);

// The folder part of a host path ("." for a bare name).
std::string durable_parent(const std::string& path);

}  // namespace zv
