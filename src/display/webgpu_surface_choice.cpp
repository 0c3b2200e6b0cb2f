/*
 * Picks a surface format and present mode from the lists a surface offers.
 */
#if ZV_HAVE_WEBGPU

#include "display/webgpu_surface_choice.h"

namespace zv {

SurfaceChoice choose_surface_setup(const WGPUTextureFormat* formats, size_t format_count,
                                   const WGPUPresentMode* modes, size_t mode_count, bool vsync) {
    SurfaceChoice choice;
    if (format_count > 0) {
        // The first format stands unless an 8-bit BGRA or RGBA one appears: {RGBA16Float,
        // RGBA8Unorm} gives RGBA8Unorm, {RGBA16Float} gives RGBA16Float.
        choice.format = formats[0];
        for (size_t i = 0; i < format_count; ++i) {
            if (formats[i] == WGPUTextureFormat_BGRA8Unorm || formats[i] == WGPUTextureFormat_RGBA8Unorm) {
                choice.format = formats[i];
                break;
            }
        }
    }
    // Fifo stays whenever vsync is on or Immediate is not offered.
    choice.present_mode = WGPUPresentMode_Fifo;
    if (!vsync) {
        for (size_t i = 0; i < mode_count; ++i) {
            if (modes[i] == WGPUPresentMode_Immediate) {
                choice.present_mode = WGPUPresentMode_Immediate;
                break;
            }
        }
    }
    return choice;
}

}  // namespace zv

#endif
