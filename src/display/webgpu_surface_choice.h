#pragma once

#include <webgpu/webgpu.h>

#include <cstddef>

namespace zv {

struct SurfaceChoice {
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    WGPUPresentMode present_mode = WGPUPresentMode_Fifo;
};

// The surface format: the first offered 8-bit BGRA or RGBA one without sRGB (the image's bytes
// are already the colours to show), else the first offered. The present mode: Fifo with vsync,
// Immediate without when offered, else Fifo (every surface has it). No formats: Undefined.
SurfaceChoice choose_surface_setup(const WGPUTextureFormat* formats, size_t format_count,
                                   const WGPUPresentMode* modes, size_t mode_count, bool vsync);

}  // namespace zv
