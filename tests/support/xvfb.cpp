#include "support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace zv::test {

Xvfb::Xvfb() {
    // Xvfb picks a free display number itself and tells it through the pipe, so parallel tests
    // never share a server.
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return;
    }
    // Usable once its socket is there.
    const std::string socket = "/tmp/.X11-unix/X" + number;
    for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i) {
        usleep(25000);
    }
    display_ = ":" + number;
    pid_ = pid;
    // ... and once a client can really talk to it: a loaded machine can lag between the two.
    for (int i = 0; i < 100 && run_with_display(display_, "xdotool getdisplaygeometry >/dev/null 2>&1") != 0; ++i) {
        usleep(50000);
    }
}

Xvfb::~Xvfb() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

int run_with_display(const std::string& display, const std::string& command) {
    const std::string full = "export DISPLAY=" + display + "; " + command;
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zv::test
