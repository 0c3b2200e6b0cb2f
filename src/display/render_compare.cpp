/*
 * When ZV_RENDER_COMPARE names a directory, render_compare redraws the current frame through the
 * WebGPU frame path into an offscreen texture and reads it back to the CPU. It then hands those
 * pixels, together with the software image, to compare_pictures and report_comparison. Everything
 * happens in one blocking call: create a target texture and a readback buffer, record the frame
 * plus a texture-to-buffer copy, submit, then wait on the buffer map until it completes or times
 * out. g_comparisons numbers the comparisons across calls.
 */
#if ZV_HAVE_WEBGPU

#include <SDL3/SDL.h>

#include <new>
#include <memory>

#include "display/compare_report.h"
#include "display/webgpu_frame.h"

namespace zv {
namespace {

// Requests complete in milliseconds; the bound keeps a lost device from hanging the game.
constexpr uint64_t kReadBackTimeoutNs = 60ull * 1000 * 1000 * 1000;

// Advanced only after a report is written; a failed readback returns before the increment.
uint32_t g_comparisons = 0;

// Map callback: stores 1 on success and -1 on any other status into the int that userdata1 points
// to; the int stays 0 if the callback never runs.
void on_mapped(WGPUMapAsyncStatus status, WGPUStringView, void* userdata, void*) {
    *static_cast<int*>(userdata) = status == WGPUMapAsyncStatus_Success ? 1 : -1;
}

}  // namespace

void render_compare(const uint32_t* image, const uint32_t palette[256], uint32_t frame_number) {
    const char* directory = SDL_getenv("ZV_RENDER_COMPARE");
    const WebGpuFrame f = webgpu_frame();
    // Nothing happens unless the variable is set and the WebGPU frame has a device and a positive
    // size; the variable's value is used as the report directory.
    if (directory == nullptr || f.device == nullptr || f.frame_width <= 0 || f.frame_height <= 0) {
        return;
    }
    const WebGpuApi& wgpu = *f.api;
    const auto width = static_cast<uint32_t>(f.frame_width);
    const auto height = static_cast<uint32_t>(f.frame_height);
    // Texture-to-buffer copies need rows of a multiple of 256 bytes (800 pixels are 3200).
    const uint32_t row_bytes = (width * 4 + 255) & ~255u;

    // The buffer size is row_bytes times height, with the padding after each row's pixels: 800
    // pixels make 3200 bytes, rounded up to 3328.
    WGPUTextureDescriptor texture_desc = WGPU_TEXTURE_DESCRIPTOR_INIT;
    texture_desc.size = {width, height, 1};
    texture_desc.format = f.format;
    // RenderAttachment lets webgpu_record_frame draw into the texture; CopySrc lets the copy below
    // read it.
    texture_desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
    texture_desc.mipLevelCount = 1;
    texture_desc.sampleCount = 1;
    WGPUTexture texture = wgpu.DeviceCreateTexture(f.device, &texture_desc);
    // A view is only made from a texture that exists, so a failed texture shows up as a null view
    // in the check below.
    WGPUTextureView view = texture != nullptr ? wgpu.TextureCreateView(texture, nullptr) : nullptr;
    WGPUBufferDescriptor buffer_desc = WGPU_BUFFER_DESCRIPTOR_INIT;
    buffer_desc.size = static_cast<uint64_t>(row_bytes) * height;
    buffer_desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    WGPUBuffer buffer = wgpu.DeviceCreateBuffer(f.device, &buffer_desc);
    // Releases whichever objects were created, in reverse order of creation; every exit after this
    // point calls it once.
    auto release = [&] {
        if (buffer != nullptr) {
            wgpu.BufferRelease(buffer);
        }
        if (view != nullptr) {
            wgpu.TextureViewRelease(view);
        }
        if (texture != nullptr) {
            wgpu.TextureRelease(texture);
        }
    };
    if (view == nullptr || buffer == nullptr) {
        release();
        return;
    }

    WGPUCommandEncoder encoder = wgpu.DeviceCreateCommandEncoder(f.device, nullptr);
    // The letterbox spans the whole texture, so the frame fills it without margins.
    const LetterboxRect whole{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    webgpu_record_frame(encoder, view, f.frame_width, f.frame_height, whole, palette, true);
    WGPUTexelCopyTextureInfo source = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    source.texture = texture;
    WGPUTexelCopyBufferInfo destination = WGPU_TEXEL_COPY_BUFFER_INFO_INIT;
    destination.buffer = buffer;
    destination.layout.bytesPerRow = row_bytes;
    destination.layout.rowsPerImage = height;
    const WGPUExtent3D size = {width, height, 1};
    // The copy is recorded after the draw in the same encoder, so it reads the finished frame.
    wgpu.CommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &size);
    WGPUCommandBuffer commands = wgpu.CommandEncoderFinish(encoder, nullptr);
    wgpu.QueueSubmit(f.queue, 1, &commands);
    wgpu.CommandBufferRelease(commands);
    wgpu.CommandEncoderRelease(encoder);

    int mapped = 0;
    WGPUBufferMapCallbackInfo callback = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    // With WaitAnyOnly the callback runs only from InstanceWaitAny, so `mapped` has its final
    // value once the wait below returns.
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = on_mapped;
    callback.userdata1 = &mapped;
    WGPUFutureWaitInfo wait{wgpu.BufferMapAsync(buffer, WGPUMapMode_Read, 0, buffer_desc.size, callback), 0};
    // Blocks for at most kReadBackTimeoutNs; the mapped range is read only when both the wait and
    // the callback report success.
    const WGPUWaitStatus status = wgpu.InstanceWaitAny(f.instance, 1, &wait, kReadBackTimeoutNs);
    const auto* bytes = mapped == 1 && status == WGPUWaitStatus_Success
                            ? static_cast<const uint8_t*>(wgpu.BufferGetConstMappedRange(buffer, 0, buffer_desc.size))
                            : nullptr;
    if (bytes == nullptr) {
        SDL_Log("WebGPU : relecture de la comparaison impossible");
        release();
        return;  // the comparison does not count
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    std::unique_ptr<uint32_t[]> converted(new (std::nothrow) uint32_t[pixels]);
    // Without memory for the converted picture the figures still come out; only the BMPs are lost.
    const CompareStats stats = compare_pictures(bytes, row_bytes, f.format == WGPUTextureFormat_RGBA8Unorm, image,
                                                f.frame_width, f.frame_height, converted.get());
    // The report gets the index before it is incremented, so the first report is numbered 0.
    report_comparison(directory, g_comparisons, frame_number, stats, converted.get(), image, f.frame_width,
                      f.frame_height);
    ++g_comparisons;
    // The mapped bytes are not used after the report, so the buffer is unmapped before release.
    wgpu.BufferUnmap(buffer);
    release();
}

}  // namespace zv

#endif
