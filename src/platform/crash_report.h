#pragma once

namespace zv {

// Installs the crash report when ZV_CRASH_LOG names a file (1 to 259 characters).
void crash_report_install_from_env();

}  // namespace zv
