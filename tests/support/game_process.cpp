/*
 * Starts the game binary as a child process and follows it until it ends. The constructor forks;
 * the child changes into the working directory, reads from /dev/null, writes standard output and
 * error to files in a private temporary directory, sets the environment and execs the binary.
 * running() collects the exit without blocking and keeps it in status_, and wait() polls running()
 * and kills the child on time-out. The destructor kills a child that is still running and deletes
 * the output directory.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

namespace zv::test {

std::filesystem::path game_binary() { return std::filesystem::path(ZV_BUILD_DIR) / "zentravo"; }

GameProcess::GameProcess(const std::filesystem::path& cwd, const std::map<std::string, std::string>& env) {
    // The outputs go to a fresh directory of their own, never to a name someone could guess.
    std::string dir = (std::filesystem::temp_directory_path() / "zv-game-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it writes into the string's own buffer.
    if (mkdtemp(dir.data()) == nullptr) {
        throw std::runtime_error("cannot make a directory for the game's output");
    }
    output_dir_ = dir;
    out_file_ = output_dir_ / "out";
    err_file_ = output_dir_ / "err";
    const std::string binary = game_binary().string();

    // The dummy SDL drivers come first, and the caller's entries are applied over them, so a
    // caller can replace either driver.
    std::map<std::string, std::string> merged = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"}};
    for (const auto& [key, value] : env) {
        merged[key] = value;
    }

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) {
            // Exit 126 means the directory could not be entered and 127 means exec failed; the
            // parent sees these as ordinary exit statuses.
            _exit(126);
        }
        const int out = open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [key, value] : merged) {
            setenv(key.c_str(), value.c_str(), 1);
        }
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = pid;
}

GameProcess::~GameProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        wait(std::chrono::milliseconds(5000));
    }
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all(output_dir_, ec);
}

bool GameProcess::running() {
    // Once status_ is set the child has been reaped, so waitpid is not called for it again.
    if (status_ || pid_ <= 0) {
        return false;
    }
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
        // An exit gives its own code; a signal gives 128 plus its number, so SIGKILL (9) gives
        // 137.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

std::optional<int> GameProcess::wait(std::chrono::milliseconds timeout) {
    // On time-out the blocking waitpid reaps the killed child and sets status_, so running() then
    // answers false and the destructor does not kill it again.
    if (!eventually([this] { return !running(); }, timeout)) {
        kill(pid_, SIGKILL);
        int raw = 0;
        waitpid(pid_, &raw, 0);
        status_ = 128 + SIGKILL;
        return std::nullopt;
    }
    return status_;
}

void GameProcess::send_signal(int signal_number) {
    if (running()) {
        kill(pid_, signal_number);
    }
}

std::string GameProcess::out() const { return read_file_bytes(out_file_); }
std::string GameProcess::err() const { return read_file_bytes(err_file_); }

}  // namespace zv::test
