#pragma once

// What the WebGPU presenter shares with the render comparison: its device and the passes that
// make one frame (image, GPU scene, overlay) in any target.
#include <cstdint>

#include "display/letterbox.h"
#include "display/webgpu_api.h"

namespace zv {

struct WebGpuFrame {
    const WebGpuApi* api = nullptr;
    WGPUInstance instance = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    int32_t frame_width = 0;
    int32_t frame_height = 0;
};
WebGpuFrame webgpu_frame();

// Records into `target` (target_width x target_height): a clear to black, the frame image into
// `box`, the GPU scene and, when `overlay`, the overlay image over it all.
void webgpu_record_frame(WGPUCommandEncoder encoder, WGPUTextureView target, int32_t target_width,
                         int32_t target_height, const LetterboxRect& box, const uint32_t palette[256], bool overlay);

// Every fiftieth overlay frame: the frame drawn again off-screen at its own size, read back and
// compared with the software image. Does nothing unless ZV_RENDER_COMPARE names a directory.
void render_compare(const uint32_t* image, const uint32_t palette[256], uint32_t frame_number);

}  // namespace zv
