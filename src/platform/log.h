#pragma once

namespace zv {

// The game's message log. Until log_set_to_file(true) the lines go to standard output; after it
// they go to "Default.fil" in the working directory, created by the first line and flushed after
// every line. Lines logged while the log is not open are dropped.
inline constexpr const char* kLogFileName = "Default.fil";
inline constexpr int kLogLineBuffer = 208;  // a line keeps at most 207 characters

// Enables logging. If the file route is already chosen the file is opened at once; false when
// that open fails.
bool log_open();
void log_set_to_file(bool to_file);

// false when the log is not open or the line could not be written.
[[gnu::format(printf, 1, 2)]] bool log_line(const char* fmt, ...);

void log_close();
bool log_enabled();

}  // namespace zv
