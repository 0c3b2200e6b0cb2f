// Crash report on Linux: fatal signals are caught on an alternate stack, the report is written
// with the stack walked by the compiler's unwinder and symbolised by elfutils, then the signal's
// default action ends the process as it would have without us.
#include "platform/crash_report.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zv {
namespace {

constexpr std::size_t kPathCapacity = 260;
constexpr int kMaxFrames = 40;
// Symbolising parses DWARF inside the handler and needs well over 100 KiB (twice that under
// AddressSanitizer); after a stack overflow this is the only stack there is.
constexpr std::size_t kAltStackSize = 1024 * 1024;
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Far more than a report takes; only a report stuck on a lock the crash left held comes near it.
constexpr unsigned kReportTimeLimitSeconds = 5;
// Every report begins with these bytes; only a file that does may be replaced by a new report.
constexpr char kReportStart[] = "exception 0x";

struct CrashReportState {
    char path[kPathCapacity] = {};
    bool installed = false;
    std::atomic<pid_t> writer{0};  // thread writing the report, 0 before any crash
    volatile sig_atomic_t signal_number = 0;  // the signal being reported
};
CrashReportState g_crash;

struct Frame {
    std::uintptr_t address;
    bool interrupted;  // stopped by the signal: the address is the faulting instruction itself
};

struct FrameWalk {
    std::array<Frame, kMaxFrames> frames{};
    int count = 0;
    bool started = false;
};

[[gnu::format(printf, 2, 3)]] void write_line(int fd, const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    if (static_cast<std::size_t>(length) >= sizeof line) {
        length = sizeof line - 1;
        line[length - 1] = '\n';
    }
    // Unbuffered, so a second fault while symbolising still leaves the lines written so far.
    for (const char* p = line; length > 0;) {
        const ssize_t written = write(fd, p, static_cast<std::size_t>(length));
        if (written <= 0) {
            return;
        }
        p += written;
        length -= static_cast<int>(written);
    }
}

void* instruction_address(const ucontext_t* context) {
#if defined(__x86_64__)
    return reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(context->uc_mcontext.pc);
#else
    (void)context;
    return nullptr;
#endif
}

bool fault_was_write(const ucontext_t* context) {
#if defined(__x86_64__)
    // Only a page fault (trap 14) has an error code saying read or write (bit 1).
    const auto& regs = context->uc_mcontext.gregs;
    return regs[REG_TRAPNO] == 14 && (regs[REG_ERR] & 2) != 0;
#else
    (void)context;
    return false;
#endif
}

_Unwind_Reason_Code collect_frame(_Unwind_Context* context, void* arg) {
    auto& walk = *static_cast<FrameWalk*>(arg);
    int before_instruction = 0;
    const std::uintptr_t address = _Unwind_GetIPInfo(context, &before_instruction);
    // The handler's own frames and the signal trampoline come first; the report starts at the
    // frame the signal interrupted, the only one the unwinder marks as such.
    if (!walk.started) {
        if (before_instruction == 0) {
            return _URC_NO_REASON;
        }
        walk.started = true;
    }
    if (address == 0 || walk.count == kMaxFrames) {
        return _URC_END_OF_STACK;
    }
    walk.frames[walk.count++] = {address, before_instruction != 0};
    return _URC_NO_REASON;
}

Dwfl* open_symboliser() {
    // Separate debug files are looked up on this machine only (by build id), never through a
    // debuginfod server: a crashing game does not go to the network.
    static char* debuginfo_path = nullptr;
    static const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_build_id_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = &debuginfo_path,
    };
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (dwfl == nullptr) {
        return nullptr;
    }
    dwfl_report_begin(dwfl);
    const int reported = dwfl_linux_proc_report(dwfl, getpid());
    if (dwfl_report_end(dwfl, nullptr, nullptr) != 0 || reported != 0) {
        dwfl_end(dwfl);
        return nullptr;
    }
    return dwfl;
}

void write_frame(int fd, Dwfl* dwfl, const Frame& frame) {
    const auto address = static_cast<unsigned long long>(frame.address);
    // A return address points past the call, possibly into the next function or line: the
    // call itself is one byte before.
    const Dwarf_Addr lookup = frame.interrupted ? frame.address : frame.address - 1;
    Dwfl_Module* module = dwfl != nullptr ? dwfl_addrmodule(dwfl, lookup) : nullptr;
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    const char* raw_name = module != nullptr
        ? dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)
        : nullptr;
    if (raw_name == nullptr) {
        write_line(fd, "  %016llx ?\n", address);
        return;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw_name, nullptr, nullptr, &status);
    const char* name = demangled != nullptr ? demangled : raw_name;
    const unsigned long long displacement = frame.address - (lookup - offset);

    Dwfl_Line* line = dwfl_module_getsrc(module, lookup);
    int line_number = 0;
    const char* file = line != nullptr
        ? dwfl_lineinfo(line, nullptr, &line_number, nullptr, nullptr, nullptr)
        : nullptr;
    if (file != nullptr) {
        write_line(fd, "  %016llx %.255s+0x%llx (%s:%lu)\n", address, name, displacement, file,
                   static_cast<unsigned long>(line_number));
    } else {
        write_line(fd, "  %016llx %.255s+0x%llx\n", address, name, displacement);
    }
    std::free(demangled);
}

// Opens the report file, which must be a regular file (not a link) that is empty or holds an
// earlier report: a mistyped ZV_CRASH_LOG must never replace another file. Only
// async-signal-safe calls. -1 when the file is not ours to write.
int open_report_file() {
    // O_NONBLOCK: a FIFO or device named by mistake must not hold the crashing process.
    const int fd = open(g_crash.path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ours && info.st_size > 0) {
        char start[sizeof kReportStart - 1];
        std::size_t got = 0;
        while (got < sizeof start) {
            const ssize_t n = read(fd, start + got, sizeof start - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ours = got == sizeof start && std::memcmp(start, kReportStart, sizeof start) == 0;
    }
    if (!ours || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void write_report(int signal_number, const siginfo_t* info, const ucontext_t* context) {
    const int fd = open_report_file();
    if (fd < 0) {
        return;
    }
    void* pc = instruction_address(context);
    write_line(fd, "%s%08lx à %p\n", kReportStart, static_cast<unsigned long>(signal_number), pc);
    // A fault address exists only when the kernel raised the signal for a memory access.
    if ((signal_number == SIGSEGV || signal_number == SIGBUS) && info->si_code > 0) {
        write_line(fd, "accès %s à %p\n", fault_was_write(context) ? "en écriture" : "en lecture",
                   info->si_addr);
    }

    FrameWalk walk;
    _Unwind_Backtrace(collect_frame, &walk);
    if (walk.count == 0) {
        // The unwinder did not get through the signal frame: report at least the fault itself.
        walk.frames[0] = {reinterpret_cast<std::uintptr_t>(pc), true};
        walk.count = pc != nullptr ? 1 : 0;
    }
    Dwfl* dwfl = walk.count > 0 ? open_symboliser() : nullptr;
    for (int i = 0; i < walk.count; ++i) {
        write_frame(fd, dwfl, walk.frames[static_cast<std::size_t>(i)]);
    }
    if (dwfl != nullptr) {
        dwfl_end(dwfl);
    }
    close(fd);
}

// The report allocates (libdw, the demangler): after a crash inside the allocator with its lock
// held it would wait forever. The process then dies by its crash signal without the rest.
void on_report_timeout(int) {
    const int signal_number = g_crash.signal_number;
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal_number);
}

void start_report_timer(int signal_number) {
    g_crash.signal_number = signal_number;
    struct sigaction timeout{};
    timeout.sa_handler = on_report_timeout;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
    sigset_t alarm_signal;
    sigemptyset(&alarm_signal);
    sigaddset(&alarm_signal, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm_signal, nullptr);
    alarm(kReportTimeLimitSeconds);
}

void on_crash(int signal_number, siginfo_t* info, void* context) {
    const pid_t self = gettid();
    pid_t writer = 0;
    if (g_crash.writer.compare_exchange_strong(writer, self)) {
        start_report_timer(signal_number);
        write_report(signal_number, info, static_cast<const ucontext_t*>(context));
    } else if (writer != self) {
        // Another thread is writing the report and ends the process when done, or its timer
        // does; this thread's own signal is the last resort.
        sleep(kReportTimeLimitSeconds + 1);
    }
    // The action is back to the default (SA_RESETHAND): the raised signal is delivered when the
    // handler returns and ends the process, with the same signal as the crash.
    raise(signal_number);
}

}  // namespace

void crash_report_install_from_env() {
    if (g_crash.installed) {
        return;
    }
    const char* value = std::getenv("ZV_CRASH_LOG");
    if (value == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(value);
    if (length == 0 || length >= kPathCapacity) {
        return;
    }
    std::memcpy(g_crash.path, value, length + 1);

    void* stack = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t alternate{};
        alternate.ss_sp = stack;
        alternate.ss_size = kAltStackSize;
        sigaltstack(&alternate, nullptr);
    }
    struct sigaction action{};
    action.sa_sigaction = on_crash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kCrashSignals) {
        sigaction(signal_number, &action, nullptr);
    }
    g_crash.installed = true;
}

}  // namespace zv
