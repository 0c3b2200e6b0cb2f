/*
 * Keeps one process-wide log state: log_open and log_close switch it on and off, log_set_to_file
 * picks standard output or the file, and log_line opens the file on first use.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/data_file.h"

namespace zv {
namespace {

struct LogState {
    bool enabled = false;
    bool to_file = false;
    DataFile* file = nullptr;
};

LogState g_log;

void close_file() {
    data_close(g_log.file);
    g_log.file = nullptr;
}

}  // namespace

bool log_open() {
    g_log.enabled = true;
    // Closing first means a second log_open never leaves an earlier file open.
    close_file();
    if (g_log.to_file) {
        g_log.file = data_open_write(kLogFileName);
        return g_log.file != nullptr;
    }
    return true;
}

void log_set_to_file(bool to_file) {
    g_log.to_file = to_file;
}

bool log_line(const char* fmt, ...) {
    if (!g_log.enabled || fmt == nullptr) {
        return false;
    }
    char line[kLogLineBuffer];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n < 0) {
        return false;
    }
    // vsnprintf returns the untruncated length, so a 300-character message gives n = 300 while
    // line holds 207; strlen measures what was kept.
    size_t length = std::strlen(line);

    if (!g_log.to_file) {
        bool ok = std::fwrite(line, 1, length, stdout) == length;
        return std::fflush(stdout) == 0 && ok;
    }
    if (g_log.file == nullptr) {
        g_log.file = data_open_write(kLogFileName);
        if (g_log.file == nullptr) {
            return false;
        }
    }
    bool ok = data_write(g_log.file, line, length) == length;
    return data_flush(g_log.file) && ok;
}

void log_close() {
    g_log.enabled = false;
    close_file();
}

bool log_enabled() {
    return g_log.enabled;
}

}  // namespace zv
