#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zv {
namespace {

// PATH narrowed to one directory for the lifetime of the object.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& dir) : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", dir.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", previous_.c_str(), 1); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::string previous_;
};

// A server that cannot be had is a failure that says why, never a display handed out anyway.
TEST(XServerHelper, AServerThatDoesNotComeUpIsReportedWithItsReason) {
    struct Case {
        const char* what;
        const char* script;  // the "Xvfb" found on PATH; nullptr: none
        const char* reason;
        const char* said;  // the server's own words, quoted
    };
    const Case cases[] = {
        {"not installed", nullptr, "could not be started", ""},
        {"fails at start", "#!/bin/sh\necho 'Fatal server error: no screens found' >&2\nexit 1\n",
         "Xvfb ended with status 1 before telling its display number", "no screens found"},
        {"dies at start", "#!/bin/sh\nkill -9 $$\n", "killed by signal 9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir bin;
        if (c.script != nullptr) {
            chmod(bin.write("Xvfb", c.script).c_str(), 0755);
        }
        const ScopedPath path(bin.path().string());
        const test::Xvfb server;
        EXPECT_FALSE(server.ok());
        EXPECT_NE(server.error().find(c.reason), std::string::npos) << server.error();
        EXPECT_NE(server.error().find(c.said), std::string::npos) << server.error();
    }
}

}  // namespace
}  // namespace zv
