#pragma once

// The GPU side of the scene redraw: the captured views drawn into the WebGPU presenter's target
// between the frame image and the 2D overlay.
#include <cstdint>

#include "display/letterbox.h"
#include "display/webgpu_api.h"

namespace zv {

bool gpu_scene_init(const WebGpuApi* api, WGPUDevice device, WGPUQueue queue, WGPUTextureFormat format);
// Records one render pass over `target` (already holding the frame image) for the views captured
// this frame; `box` is where the frame_width x frame_height frame lies in the target.
void gpu_scene_draw(WGPUCommandEncoder encoder, WGPUTextureView target, int32_t target_width, int32_t target_height,
                    const LetterboxRect& box, int32_t frame_width, int32_t frame_height, const uint32_t palette[256]);
void gpu_scene_shutdown();

}  // namespace zv
