/*
 * Declares the WebGPU entry points the presenter uses as one X-macro list. The list is expanded
 * twice: here into a struct of function pointers, and in the loader into one dlsym lookup per
 * entry. Because both expansions read the same list, adding a function takes one new X(...) line,
 * which gives it both a member and a lookup. A library lacking that symbol then fails the whole
 * load, not just that call. Callers get the table from webgpu_api_load and call through it, so the
 * program never links against the library itself.
 */
#pragma once

// The WebGPU functions the presenter calls, looked up in the library when the presenter starts:
// a machine without the library still runs the game, with the SDL presenter.
#include <webgpu/webgpu.h>

#include <string>

namespace zv {

// Each entry is pasted onto WGPUProc to form the pointer type and onto "wgpu" to form the symbol
// looked up. An entry that webgpu.h does not declare therefore fails to compile rather than at
// load time. Lookups run in list order, so when several functions are absent, the error names the
// first one listed here.
#define ZV_WEBGPU_FUNCTIONS(X)                                 \
    X(CreateInstance)                                          \
    X(InstanceCreateSurface)                                   \
    X(InstanceRequestAdapter)                                  \
    X(InstanceWaitAny)                                         \
    X(InstanceProcessEvents)                                   \
    X(InstanceRelease)                                         \
    X(AdapterRequestDevice)                                    \
    X(AdapterRelease)                                          \
    X(DeviceGetQueue)                                          \
    X(DeviceCreateTexture)                                     \
    X(DeviceCreateSampler)                                     \
    X(DeviceCreateBindGroupLayout)                             \
    X(DeviceCreatePipelineLayout)                              \
    X(DeviceCreateRenderPipeline)                              \
    X(DeviceCreateShaderModule)                                \
    X(DeviceCreateBindGroup)                                   \
    X(DeviceCreateCommandEncoder)                              \
    X(DeviceCreateBuffer)                                      \
    X(DeviceSetLoggingCallback)                                \
    X(DeviceRelease)                                           \
    X(QueueWriteTexture)                                       \
    X(QueueWriteBuffer)                                        \
    X(BufferMapAsync)                                          \
    X(BufferGetConstMappedRange)                               \
    X(BufferUnmap)                                             \
    X(BufferRelease)                                           \
    X(QueueSubmit)                                             \
    X(QueueRelease)                                            \
    X(SurfaceGetCapabilities)                                  \
    X(SurfaceCapabilitiesFreeMembers)                          \
    X(SurfaceConfigure)                                        \
    X(SurfaceUnconfigure)                                      \
    X(SurfaceGetCurrentTexture)                                \
    X(SurfacePresent)                                          \
    X(SurfaceRelease)                                          \
    X(TextureCreateView)                                       \
    X(TextureRelease)                                          \
    X(TextureViewRelease)                                      \
    X(SamplerRelease)                                          \
    X(BindGroupLayoutRelease)                                  \
    X(BindGroupRelease)                                        \
    X(PipelineLayoutRelease)                                   \
    X(RenderPipelineRelease)                                   \
    X(ShaderModuleRelease)                                     \
    X(CommandEncoderBeginRenderPass)                           \
    X(CommandEncoderFinish)                                    \
    X(CommandEncoderCopyTextureToBuffer)                       \
    X(CommandEncoderRelease)                                   \
    X(CommandBufferRelease)                                    \
    X(RenderPassEncoderSetViewport)                            \
    X(RenderPassEncoderSetPipeline)                            \
    X(RenderPassEncoderSetBindGroup)                           \
    X(RenderPassEncoderDraw)                                   \
    X(RenderPassEncoderSetScissorRect)                         \
    X(RenderPassEncoderSetVertexBuffer)                        \
    X(RenderPassEncoderEnd)                                    \
    X(RenderPassEncoderRelease)

// One member per function, named as in webgpu.h without the "wgpu" prefix.
struct WebGpuApi {
// Every member starts null, so WebGpuApi{} is an empty table; the loader assigns one to wipe a
// partial load.
#define ZV_WEBGPU_MEMBER(name) WGPUProc##name name = nullptr;
    ZV_WEBGPU_FUNCTIONS(ZV_WEBGPU_MEMBER)
#undef ZV_WEBGPU_MEMBER
};

// Loads the library once; later calls answer the first result. On failure `why` says what was
// missing (the library or one of its functions).
const WebGpuApi* webgpu_api_load(std::string* why);

}  // namespace zv
