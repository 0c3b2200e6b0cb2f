#include "platform/game_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zv {
namespace {

int g_lock_fd = -1;
char g_dir[4096] = "?";

}  // namespace

GameDirLock game_dir_lock_take() {
    if (g_lock_fd >= 0) {
        return GameDirLock::kHeld;
    }
    // Never through a link: the lock file is made here, in the game's own directory.
    int fd = open(kGameDirLockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = open(kGameDirLockFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // flock needs no write access
    }
    if (fd < 0) {
        return GameDirLock::kUnavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? GameDirLock::kHeldByAnother : GameDirLock::kUnavailable;
    }
    g_lock_fd = fd;
    return GameDirLock::kHeld;
}

const char* game_dir_name() {
    if (getcwd(g_dir, sizeof g_dir) == nullptr) {
        g_dir[0] = '?';
        g_dir[1] = '\0';
    }
    return g_dir;
}

}  // namespace zv
