#pragma once

#include <string>

namespace zv::test {

// A private X server for tests that need a real window; stopped when the object goes away.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
};

// Runs a shell command with DISPLAY set to the given display; answers its exit status.
int run_with_display(const std::string& display, const std::string& command);

}  // namespace zv::test
