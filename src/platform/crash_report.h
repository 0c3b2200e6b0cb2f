#pragma once

namespace zv {

// Installs the crash report when ZV_CRASH_LOG names a file (1 to 259 characters): a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) then writes the signal, the fault and a symbolised
// stack of up to 40 frames to that file before the process dies by the signal as usual. Call it
// first thing at start-up; the variable is read once.
void crash_report_install_from_env();

}  // namespace zv
