// Where the WebGPU library is loaded from.
#include <gtest/gtest.h>

#include <string>

#include "display/webgpu_library_path.h"

namespace zv {
namespace {

TEST(WebGpuLibraryPath, OnlyAnAbsolutePathIsLoaded) {
    const char* installed = "/opt/zentravo-webgpu/lib/libwebgpu_wrapper.so";
    struct Case {
        const char* chosen;
        const char* named;
        const char* installed;
        const char* expected;  // "" = refused
    };
    // chosen beats named, which beats installed, and a null or empty named falls through to
    // installed. A candidate that is not absolute, including ./ and a relative chosen or installed
    // path, is refused with no fallback to a later one, and having no candidate at all is refused
    // too.
    const Case cases[] = {
        {nullptr, nullptr, installed, installed},
        {nullptr, "", installed, installed},
        {nullptr, "/home/player/dawn/libwebgpu_wrapper.so", installed, "/home/player/dawn/libwebgpu_wrapper.so"},
        {"/tmp/test/libwebgpu_wrapper.so", "/home/player/lib.so", installed, "/tmp/test/libwebgpu_wrapper.so"},
        // Names the loader would look for along its search path or in the working directory.
        {nullptr, "libwebgpu_wrapper.so", installed, ""},
        {nullptr, "lib/libwebgpu_wrapper.so", installed, ""},
        {nullptr, "./libwebgpu_wrapper.so", installed, ""},
        {"libwebgpu_wrapper.so", nullptr, installed, ""},
        {nullptr, nullptr, "libwebgpu_wrapper.so", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen ? c.chosen : "-") + " / " + (c.named ? c.named : "-") + " / " +
                     (c.installed ? c.installed : "-"));
        std::string why;
        EXPECT_EQ(webgpu_library_path(c.chosen, c.named, c.installed, &why), c.expected);
        // why is filled exactly when the path is refused.
        EXPECT_EQ(why.empty(), c.expected[0] != '\0') << why;
    }
}

}  // namespace
}  // namespace zv
