#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zv::test {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds for a start on a loaded machine; a healthy server is ready in well under a second, so
// these only decide how long a broken one takes to be reported.
constexpr auto kStartLimit = std::chrono::seconds(60);

std::string errno_text(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

std::string describe_end(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw) == 127 ? "Xvfb could not be started (not installed?)"
                                       : "Xvfb ended with status " + std::to_string(WEXITSTATUS(raw));
    }
    return "Xvfb was killed by signal " + std::to_string(WTERMSIG(raw));
}

std::string tail_of(const std::string& text, size_t count) {
    return text.size() <= count ? text : "..." + text.substr(text.size() - count);
}

}  // namespace

Xvfb::Xvfb() {
    const std::string log = (dir_.path() / "xvfb.log").string();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail(errno_text("pipe2"));
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        fcntl(fds[1], F_SETFD, 0);
        const std::string fd = std::to_string(fds[1]);
        // Xvfb picks a free display number itself and tells it through the pipe, so parallel tests
        // never share a server. Without -noreset the server resets whenever its last client
        // leaves, and drops any connection still being set up at that moment: a game starting
        // while a probe disconnects found "x11 not available".
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        fail(errno_text("fork"));
        return;
    }
    pid_ = pid;

    // The number comes once the server listens and has its keyboard map: then it is ready.
    const auto deadline = Clock::now() + kStartLimit;
    std::string number;
    bool told = false;
    bool closed = false;
    while (!told) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            break;
        }
        char c = 0;
        const ssize_t got = read(fds[0], &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            closed = got == 0;  // the server is ending
            break;
        }
        if (c == '\n') {
            told = true;
        } else {
            number += c;
        }
    }
    close(fds[0]);
    if (!told || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        std::string reason = "Xvfb told no display number";
        if (!told && !closed) {
            reason += " within " + std::to_string(kStartLimit.count()) + " s";
        }
        // A closed pipe comes a moment before the exit status can be collected.
        for (;;) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                reason = describe_end(raw) + " before telling its display number";
                break;
            }
            if (!closed || Clock::now() > deadline) {
                break;
            }
            usleep(10000);
        }
        fail(reason);
        return;
    }
    display_ = ":" + number;

    // Hand the display out only once a client has really talked to the server.
    const std::string probe_err = (dir_.path() / "probe.err").string();
    while (run_with_display(display_, "xdotool getdisplaygeometry >/dev/null 2>'" + probe_err + "'") != 0) {
        if (int raw = 0; waitpid(pid_, &raw, WNOHANG) == pid_) {
            pid_ = -1;
            fail(describe_end(raw) + " after telling display " + display_);
            return;
        }
        if (Clock::now() > deadline) {
            fail("no client could reach the X server on " + display_ + ": " + read_file_bytes(probe_err));
            return;
        }
        usleep(50000);
    }
}

Xvfb::~Xvfb() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void Xvfb::fail(const std::string& reason) {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);  // a server that does not answer may not act on SIGTERM either
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    error_ = reason;
    const std::string said = read_file_bytes(dir_.path() / "xvfb.log");
    if (!said.empty()) {
        error_ += "\nXvfb said:\n" + tail_of(said, 2000);
    }
}

int run_with_display(const std::string& display, const std::string& command) {
    const std::string full = "export DISPLAY=" + display + "; " + command;
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zv::test
