#pragma once

// One game at a time in a game directory: two would each save their own copy of the records
// over the other's. The lock is an flock on "zentravo.lock" in the working directory, held
// until the process ends (the kernel lets it go however the process ends); the file stays.

namespace zv {

inline constexpr const char* kGameDirLockFile = "zentravo.lock";

enum class GameDirLock { kHeld, kHeldByAnother, kUnavailable };

// Takes the lock. kUnavailable when the lock file can be neither made nor opened (a read-only
// directory, where nothing can be saved anyway).
GameDirLock game_dir_lock_take();

// The working directory's absolute path, for messages; "?" when it cannot be told.
const char* game_dir_name();

}  // namespace zv
