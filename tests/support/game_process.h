#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace zv::test {

// The zentravo binary of this build.
std::filesystem::path game_binary();

// Runs the real game binary in a working directory, with SDL's dummy drivers and extra
// environment variables; standard output and error are captured to files.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& cwd, const std::map<std::string, std::string>& env = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits for the end; the exit status, or nullopt on time-out (the process is then killed).
    // A process ended by a signal answers 128 + the signal number.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void send_signal(int signal_number);
    bool running();

    std::string out() const;
    std::string err() const;

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path output_dir_;
    std::filesystem::path out_file_;
    std::filesystem::path err_file_;
};

// Polls until the predicate holds or the time runs out.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return predicate();
}

}  // namespace zv::test
