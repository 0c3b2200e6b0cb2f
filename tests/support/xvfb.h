#pragma once

#include <string>

#include "support/temp_dir.h"

namespace zv::test {

// A private X server for tests that need a real window; stopped when the object goes away.
// The constructor returns once a client has talked to the server, or with error() saying why not.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return error_.empty(); }
    // Why the server is not usable; empty when it is.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

private:
    void fail(const std::string& reason);

    int pid_ = -1;
    std::string display_;
    std::string error_;
    TempDir dir_;  // the server's own output, quoted in error()
};

// Runs a shell command with DISPLAY set to the given display; answers its exit status.
int run_with_display(const std::string& display, const std::string& command);

}  // namespace zv::test
