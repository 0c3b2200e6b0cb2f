#include "platform/crash_report.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace zv {
namespace {

using test::read_file_bytes;
using test::TempDir;

// One page nobody may touch and one that may only be read, mapped before the children fork so
// the parent knows the addresses their faults report.
struct ProbePages {
    int* unreadable = nullptr;
    int* read_only = nullptr;
};

const ProbePages& probe_pages() {
    static const ProbePages pages = [] {
        const long size = sysconf(_SC_PAGESIZE);
        ProbePages p;
        p.unreadable = static_cast<int*>(
            mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) + 4;
        p.read_only = static_cast<int*>(
            mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) + 6;
        return p;
    }();
    return pages;
}

constexpr int kProbeReadLine = __LINE__ + 2;
[[gnu::noinline]] int crash_probe_read(const volatile int* p) {
    return *p;
}

constexpr int kProbeWriteLine = __LINE__ + 2;
[[gnu::noinline]] void crash_probe_write(volatile int* p) {
    *p = 1;
}

// The callers must show up below the faulting frame. The barriers keep the calls real calls.
[[gnu::noinline]] void read_through_bad_pointer() {
    crash_probe_read(probe_pages().unreadable);
    asm volatile("" ::: "memory");
}

[[gnu::noinline]] void write_through_bad_pointer() {
    crash_probe_write(probe_pages().read_only);
    asm volatile("" ::: "memory");
}

// abort() does not return: its return address lies past this function's last instruction.
[[gnu::noinline]] void abort_on_broken_invariant() {
    std::abort();
}

[[gnu::noinline]] void raise_segv_by_hand() {
    raise(SIGSEGV);
    asm volatile("" ::: "memory");
}

// Recurses until the stack runs out; the depth limit is never reached.
[[gnu::noinline]] int overflow_stack(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth == 0) {
        return 0;
    }
    const int below = overflow_stack(depth - 1);
    asm volatile("" ::: "memory");
    return below + frame[0];
}

// Tramples the size of the free remainder of a fresh thread's heap, so that the next allocation
// makes the C library abort while it holds that heap's lock.
[[gnu::noinline]] void trample(char* block, std::size_t size) {
    std::memset(block, 0xff, size);
}

void abort_inside_the_allocator() {
    std::thread([] {
        char* volatile block = static_cast<char*>(std::malloc(24));
        volatile std::size_t past_the_end = 40;
        trample(block, past_the_end);
        void* volatile next = std::malloc(100);
        (void)next;
    }).join();
}

constexpr int kSurvivedCrash = 91;
constexpr auto kChildTimeLimit = std::chrono::seconds(30);

// Runs the start-up install and then `crash` in a child whose working directory is `cwd`, with
// ZV_CRASH_LOG set to `crash_log` (unset without one); answers the wait status. A child still
// running after the time limit is killed with SIGKILL.
int run_crashing_child(const std::filesystem::path& cwd,
                       const std::optional<std::string>& crash_log, void (*crash)()) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // A sanitizer's own crash output would only clutter the test log.
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        if (chdir(cwd.c_str()) != 0) {
            _exit(90);
        }
        if (crash_log) {
            setenv("ZV_CRASH_LOG", crash_log->c_str(), 1);
        } else {
            unsetenv("ZV_CRASH_LOG");
        }
        crash_report_install_from_env();
        crash();
        _exit(kSurvivedCrash);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

std::string killed_by(int status) {
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

std::string pointer_text(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the first frame line naming `function`, or -1.
int frame_index(const std::vector<std::string>& frames, const std::string& function) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].find(function) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct Report {
    std::string header;
    std::string access;  // empty when the report has no access line
    std::vector<std::string> frames;
};

Report parse_report(const std::string& text) {
    Report report;
    std::vector<std::string> lines = split_lines(text);
    std::size_t next = 0;
    if (next < lines.size()) {
        report.header = lines[next++];
    }
    if (next < lines.size() && lines[next].rfind("accès ", 0) == 0) {
        report.access = lines[next++];
    }
    report.frames.assign(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
    return report;
}

bool all_of_chars(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// "  <16 hex digits> ?" or "  <16 hex digits> <name>+0x<hex>", maybe with " (<file>:<line>)".
bool well_formed_frame(std::string_view frame) {
    constexpr std::string_view kHex = "0123456789abcdef";
    if (frame.size() < 20 || !frame.starts_with("  ") || !all_of_chars(frame.substr(2, 16), kHex) ||
        frame[18] != ' ') {
        return false;
    }
    std::string_view rest = frame.substr(19);
    if (rest == "?") {
        return true;
    }
    if (rest.ends_with(')')) {
        const auto open = rest.rfind(" (");
        const auto colon = rest.rfind(':');
        if (open == std::string_view::npos || colon == std::string_view::npos || colon < open ||
            !all_of_chars(rest.substr(colon + 1, rest.size() - colon - 2), "0123456789")) {
            return false;
        }
        rest = rest.substr(0, open);
    }
    const auto plus = rest.rfind("+0x");
    return plus != std::string_view::npos && plus > 0 && all_of_chars(rest.substr(plus + 3), kHex);
}

struct CrashCase {
    const char* what;
    void (*crash)();
    int signal;
    std::string access;  // expected access line, empty for none
    const char* top;     // function of the first frame, nullptr when it lies in the C library
    int top_line;        // its source line
    const char* caller;  // a function that must appear below it
};

TEST(PlatformCrashReport, FaultsAreReportedAndTheProcessStillDiesByTheSignal) {
    const ProbePages& pages = probe_pages();
    const std::vector<CrashCase> cases = {
        {"read fault", read_through_bad_pointer, SIGSEGV,
         "accès en lecture à " + pointer_text(pages.unreadable), "crash_probe_read", kProbeReadLine,
         "read_through_bad_pointer"},
        {"write fault", write_through_bad_pointer, SIGSEGV,
         "accès en écriture à " + pointer_text(pages.read_only), "crash_probe_write",
         kProbeWriteLine, "write_through_bad_pointer"},
        {"abort", abort_on_broken_invariant, SIGABRT, "", nullptr, 0, "abort_on_broken_invariant"},
        {"SIGSEGV sent, no memory access", raise_segv_by_hand, SIGSEGV, "", nullptr, 0,
         "raise_segv_by_hand"},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto log = dir.path() / "crash.txt";
        const int status = run_crashing_child(dir.path(), log.string(), c.crash);
        EXPECT_EQ(killed_by(status), "signal " + std::to_string(c.signal));
        ASSERT_TRUE(std::filesystem::exists(log));
        const std::string text = read_file_bytes(log);
        SCOPED_TRACE(text);
        const Report report = parse_report(text);

        char code[32];
        std::snprintf(code, sizeof code, "exception 0x%08x à 0x", c.signal);
        EXPECT_EQ(report.header.rfind(code, 0), 0u);
        EXPECT_EQ(report.access, c.access);

        ASSERT_FALSE(report.frames.empty());
        for (const std::string& frame : report.frames) {
            EXPECT_TRUE(well_formed_frame(frame)) << frame;
        }
        // The walk starts at the faulting instruction, not in the handler.
        const std::string fault = report.header.substr(report.header.rfind("0x") + 2);
        EXPECT_EQ(std::stoull(report.frames[0].substr(2, 16), nullptr, 16),
                  std::stoull(fault, nullptr, 16));
        EXPECT_EQ(frame_index(report.frames, "on_crash"), -1);
        if (c.top != nullptr) {
            EXPECT_NE(report.frames[0].find(c.top), std::string::npos);
            const std::string source = "crash_report_test.cpp:" + std::to_string(c.top_line) + ")";
            EXPECT_NE(report.frames[0].find(source), std::string::npos);
        }
        // Return addresses are looked up one byte back, at the call: abort's lies past the end
        // of its caller.
        const int caller = frame_index(report.frames, c.caller);
        ASSERT_GT(caller, 0);
        EXPECT_NE(report.frames[static_cast<std::size_t>(caller)].find("crash_report_test.cpp:"),
                  std::string::npos);
    }
}

TEST(PlatformCrashReport, StackOverflowIsReportedAndTheStackCutAtFortyFrames) {
    TempDir dir;
    const auto log = dir.path() / "crash.txt";
    const int status = run_crashing_child(dir.path(), log.string(),
                                          [] { overflow_stack(std::numeric_limits<int>::max()); });
    EXPECT_EQ(killed_by(status), "signal " + std::to_string(SIGSEGV));
    const std::string text = read_file_bytes(log);
    const Report report = parse_report(text);
    EXPECT_EQ(report.access.rfind("accès ", 0), 0u) << text;
    ASSERT_EQ(report.frames.size(), 40u) << text;
    for (const std::string& frame : report.frames) {
        EXPECT_NE(frame.find("overflow_stack"), std::string::npos) << frame;
    }
}

TEST(PlatformCrashReport, ACrashInsideTheAllocatorStillEndsTheProcessByItsSignal) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    TempDir dir;
    const auto log = dir.path() / "crash.txt";
    const int status = run_crashing_child(dir.path(), log.string(), abort_inside_the_allocator);
    EXPECT_EQ(killed_by(status), "signal " + std::to_string(SIGABRT));
    EXPECT_EQ(read_file_bytes(log).rfind("exception 0x00000006 à ", 0), 0u);
}

TEST(PlatformCrashReport, OnlyAPathOf1To259CharactersInstallsTheReport) {
    struct EnvCase {
        const char* what;
        std::optional<std::size_t> length;  // of the whole path; none leaves the variable unset
        bool report;
    };
    const EnvCase cases[] = {
        {"unset", std::nullopt, false},
        {"empty", 0, false},
        {"259 characters", 259, true},
        {"260 characters", 260, false},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::optional<std::string> value;
        if (c.length) {
            value = "";
            if (*c.length > 0) {
                const std::string prefix = dir.path().string() + "/";
                ASSERT_LT(prefix.size() + 1, *c.length);
                value = prefix + std::string(*c.length - prefix.size(), 'r');
            }
        }
        const int status = run_crashing_child(dir.path(), value, read_through_bad_pointer);
        const bool any_file = !std::filesystem::is_empty(dir.path());
        EXPECT_EQ(any_file, c.report);
        if (c.report) {
            EXPECT_EQ(killed_by(status), "signal " + std::to_string(SIGSEGV));
            EXPECT_EQ(read_file_bytes(*value).rfind("exception 0x0000000b à ", 0), 0u);
        } else {
            // The crash is left to the system, or to a sanitizer's own handler.
            EXPECT_NE(killed_by(status), "exit " + std::to_string(kSurvivedCrash));
        }
    }
}

TEST(PlatformCrashReport, ASecondCrashReplacesTheFirstReport) {
    TempDir dir;
    // A long report from an earlier run: none of it may survive the new, shorter one.
    std::string stale = "exception 0x00000006 à 0x401000\n";
    for (int i = 0; i < 5000; ++i) {
        stale += "  0000000000401000 stale_frame_from_another_run+0x10\n";
    }
    const auto log = dir.write("crash.txt", stale);

    run_crashing_child(dir.path(), log.string(), read_through_bad_pointer);
    EXPECT_NE(read_file_bytes(log).find("accès en lecture"), std::string::npos);
    run_crashing_child(dir.path(), log.string(), write_through_bad_pointer);

    const std::string text = read_file_bytes(log);
    EXPECT_EQ(text.rfind("exception 0x0000000b à ", 0), 0u) << text;
    EXPECT_EQ(text.find("exception", 1), std::string::npos) << text;
    EXPECT_NE(text.find("accès en écriture"), std::string::npos) << text;
    EXPECT_EQ(text.find("en lecture"), std::string::npos) << text;
    EXPECT_EQ(text.find("stale"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A mistyped ZV_CRASH_LOG names someone's file: the report is then not written at all.
TEST(PlatformCrashReport, OnlyAnEmptyFileOrAnEarlierReportIsReplaced) {
    struct Case {
        const char* what;
        bool link;             // crash.txt is a link to other.txt
        const char* existing;  // contents of the file met, nullptr for none
        bool report;
    };
    const Case cases[] = {
        {"link to a file", true, "precious notes\n", false},
        {"link to nothing", true, nullptr, false},
        {"someone's file", false, "precious notes\n", false},
        {"file starting like a report but not one", false, "exception handling notes\n", false},
        {"empty file", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto log = dir.path() / "crash.txt";
        const auto met = c.link ? dir.path() / "other.txt" : log;
        if (c.existing != nullptr) {
            dir.write(met.filename().string(), c.existing);
        }
        if (c.link) {
            std::filesystem::create_symlink("other.txt", log);
        }
        const int status = run_crashing_child(dir.path(), log.string(), read_through_bad_pointer);
        EXPECT_EQ(killed_by(status), "signal " + std::to_string(SIGSEGV));
        if (c.report) {
            EXPECT_EQ(read_file_bytes(log).rfind("exception 0x0000000b à ", 0), 0u);
            continue;
        }
        if (c.existing != nullptr) {
            EXPECT_EQ(read_file_bytes(met), c.existing);
        } else {
            EXPECT_FALSE(std::filesystem::exists(met)) << "no file is made through the link";
        }
        EXPECT_EQ(std::filesystem::is_symlink(log), c.link);
    }
}

}  // namespace
}  // namespace zv
