// Built only where the WebGPU header is: the choice is made over its enumerations.
#if ZV_HAVE_WEBGPU

#include <gtest/gtest.h>

#include <vector>

#include "display/webgpu_surface_choice.h"

namespace zv {
namespace {

TEST(WebGpuSurfaceChoice, FormatAndPresentMode) {
    struct Case {
        const char* name;
        std::vector<WGPUTextureFormat> formats;
        std::vector<WGPUPresentMode> modes;
        bool vsync;
        WGPUTextureFormat format;
        WGPUPresentMode mode;
    };
    // Immediate is taken only when offered with vsync off, otherwise Fifo, and Mailbox is never
    // picked here. The first plain 8-bit format wins, so a float or sRGB format listed earlier is
    // passed over; with only sRGB formats the first is used, and an empty list gives Undefined
    // while the mode is still chosen.
    const Case cases[] = {
        {"only Fifo offered, vsync off", {WGPUTextureFormat_BGRA8Unorm}, {WGPUPresentMode_Fifo}, false,
         WGPUTextureFormat_BGRA8Unorm, WGPUPresentMode_Fifo},
        {"Immediate offered, vsync off", {WGPUTextureFormat_BGRA8Unorm},
         {WGPUPresentMode_Fifo, WGPUPresentMode_Mailbox, WGPUPresentMode_Immediate}, false,
         WGPUTextureFormat_BGRA8Unorm, WGPUPresentMode_Immediate},
        {"Immediate offered, vsync on", {WGPUTextureFormat_BGRA8Unorm},
         {WGPUPresentMode_Immediate, WGPUPresentMode_Fifo}, true, WGPUTextureFormat_BGRA8Unorm,
         WGPUPresentMode_Fifo},
        {"only sRGB formats", {WGPUTextureFormat_RGBA8UnormSrgb, WGPUTextureFormat_BGRA8UnormSrgb},
         {WGPUPresentMode_Fifo}, true, WGPUTextureFormat_RGBA8UnormSrgb, WGPUPresentMode_Fifo},
        {"sRGB offered first", {WGPUTextureFormat_BGRA8UnormSrgb, WGPUTextureFormat_BGRA8Unorm},
         {WGPUPresentMode_Fifo}, true, WGPUTextureFormat_BGRA8Unorm, WGPUPresentMode_Fifo},
        {"first plain 8-bit format wins",
         {WGPUTextureFormat_RGBA16Float, WGPUTextureFormat_RGBA8Unorm, WGPUTextureFormat_BGRA8Unorm},
         {WGPUPresentMode_Fifo}, true, WGPUTextureFormat_RGBA8Unorm, WGPUPresentMode_Fifo},
        {"no format", {}, {WGPUPresentMode_Fifo}, true, WGPUTextureFormat_Undefined, WGPUPresentMode_Fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arrays go in with their lengths; an empty vector's data() may be null, which must be
        // accepted alongside a zero count.
        const SurfaceChoice got =
            choose_surface_setup(c.formats.data(), c.formats.size(), c.modes.data(), c.modes.size(), c.vsync);
        EXPECT_EQ(got.format, c.format);
        EXPECT_EQ(got.present_mode, c.mode);
    }
}

}  // namespace
}  // namespace zv

#endif
