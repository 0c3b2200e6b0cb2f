/*
 * Writes files so that a crash leaves either the old contents or the complete new ones.
 * durable_write fills a temporary made beside the target, fsyncs it, renames it onto the target
 * and then fsyncs the folder. Every temporary is named as the target plus kDurableTempMark plus
 * six random characters, so durable_remove_leftovers can find the ones a crash left and remove
 * them before the next write. A write that may not replace goes through rename_no_replace, which
 * refuses an existing name. durable_rename_new, durable_create_file and durable_make_directory
 * follow the same rule of syncing after each change.
 */
#include "platform/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zv {
namespace {

// Must equal the count of X characters that mkostemp replaces, because is_temp_of accepts exactly
// this many after the mark.
constexpr size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

// The last path component: "saves/a.btz" gives "a.btz", and a path without a slash is returned
// whole.
std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Without regard to case, as the game finds its files: the temporary of "zen_win.btz" is one of
// "ZEN_WIN.BTZ" too.
bool is_temp_of(const char* name, const std::string& base) {
    // The mark is also compared without regard to case, so "ZEN_WIN.BTZ.TMP-a1B2c3" matches the
    // base "zen_win.btz".
    const std::string prefix = base + kDurableTempMark;
    if (strncasecmp(name, prefix.c_str(), prefix.size()) != 0) {
        return false;
    }
    const char* rest = name + prefix.size();
    // Exactly six characters must follow the mark, so "zen_win.btz.tmp-abc" is kept.
    if (std::strlen(rest) != kTempRandomChars) {
        return false;
    }
    for (const char* c = rest; *c != '\0'; ++c) {
        const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

bool write_all(int fd, const void* bytes, size_t count) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (size_t done = 0; done < count;) {
        const ssize_t n = write(fd, at + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 also counts as failure, so a device that accepts no bytes cannot make this
        // loop run forever.
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The mode a plain open would give: 0666 less the umask (mkstemp makes 0600).
mode_t file_mode() {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; a umask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// RENAME_NOREPLACE where the file system has it; else a hard link, which never replaces either.
bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Any other error, EEXIST included, returns with errno unchanged, and durable_write reads
    // errno to answer kTaken.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    // link fails with EEXIST when `to` exists; once it succeeds, both names point at the file and
    // the temporary name is dropped.
    if (link(from, to) == 0) {
        unlink(from);
        return true;
    }
    return false;
}

}  // namespace

std::string durable_parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/a" gives "/", and "a/b/c" gives "a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool durable_sync_directory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

int32_t durable_remove_leftovers(const std::string& target) {
    const std::string dir = durable_parent(target);
    const std::string base = base_name(target);
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return 0;
    }
    int32_t removed = 0;
    const int dir_fd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        struct stat info {};
        // fstatat does not follow links here, so links and folders whose names match are kept;
        // only regular files are unlinked and counted.
        if (is_temp_of(entry->d_name, base) && fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && unlinkat(dir_fd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(listing);
    return removed;
}

DurableWrite durable_write(const std::string& target, const void* bytes, size_t count, bool replace) {
    // An empty target, or a missing buffer for a non-zero count, fails before anything on disk
    // changes; zero bytes with nullptr makes an empty file.
    if (target.empty() || (count > 0 && bytes == nullptr)) {
        return DurableWrite::kNotOpened;
    }
    // This runs before the new temporary exists, so it cannot remove the one this call makes.
    durable_remove_leftovers(target);
    // Created exclusively under a fresh name: an existing file or link is never opened.
    std::string temp = target + kDurableTempMark + std::string(kTempRandomChars, 'X');
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return DurableWrite::kNotOpened;
    }
    // mkostemp makes the file 0600; fchmod gives it the mode a plain open would have given.
    bool ok = fchmod(fd, file_mode()) == 0;
    ok = ok && write_all(fd, bytes, count);
    // fsync and close sit to the left of `&& ok`, so they run even after a failed write, and the
    // descriptor is always closed.
    ok = fsync(fd) == 0 && ok;  // on the disk before the rename makes it the file
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return DurableWrite::kNotWritten;
    }
    const bool moved = replace ? std::rename(temp.c_str(), target.c_str()) == 0 : rename_no_replace(temp.c_str(), target.c_str());
    if (!moved) {
        // errno is read before unlink can change it.
        const bool taken = !replace && errno == EEXIST;
        unlink(temp.c_str());
        return taken ? DurableWrite::kTaken : DurableWrite::kNotWritten;
    }
    // The contents reached the disk before the rename, so kWritten is answered whatever the folder
    // sync returns.
    durable_sync_directory(durable_parent(target));
    return DurableWrite::kWritten;
}

bool durable_rename_new(const std::string& from, const std::string& to) {
    struct stat info {};
    // lstat tells whether `from` exists and whether it is a folder, which decides the fallback
    // below.
    if (lstat(from.c_str(), &info) != 0) {
        return false;
    }
    bool moved = rename_no_replace(from.c_str(), to.c_str());
    // EPERM is what link answers for a directory in the fallback of rename_no_replace.
    if (!moved && errno == EPERM && S_ISDIR(info.st_mode)) {
        // A folder cannot be hard-linked: on a file system without RENAME_NOREPLACE it is moved
        // after a check, which the game's lock on its directory keeps true.
        struct stat there {};
        moved = lstat(to.c_str(), &there) != 0 && errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
    }
    if (!moved) {
        return false;
    }
    const std::string from_dir = durable_parent(from);
    const std::string to_dir = durable_parent(to);
    // The source folder is synced only when it differs from the destination folder, since one sync
    // covers both names there.
    durable_sync_directory(to_dir);
    if (from_dir != to_dir) {
        durable_sync_directory(from_dir);
    }
    return true;
}

bool durable_create_file(const std::string& path, const void* bytes, size_t count) {
    if (count > 0 && bytes == nullptr) {
        return false;
    }
    // O_EXCL refuses an existing name and O_NOFOLLOW refuses a link; the mode 0666 is reduced by
    // the umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = write_all(fd, bytes, count);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    return ok;
}

bool durable_make_directory(const std::string& dir) {
    if (mkdir(dir.c_str(), 0777) == 0) {
        durable_sync_directory(durable_parent(dir));
        return true;
    }
    struct stat info {};
    // stat follows links, so a link to an existing folder also counts as success, while a file of
    // that name gives false.
    return errno == EEXIST && stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace zv
