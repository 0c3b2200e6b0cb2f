/*
 * Shows emulator frames in an SDL window through WebGPU on the Vulkan backend, drawing to a
 * surface made from the window's X11 handles. webgpu_init loads the API table, creates the
 * instance, surface, adapter, device and queue, picks a surface format and present mode, builds
 * two full-screen blit pipelines and starts the GPU scene. webgpu_resize then creates the frame
 * and overlay textures at the emulated frame size, and webgpu_present uploads pixels and records
 * the passes through webgpu_record_frame. All objects live in the single global g_gpu, so resize
 * and present do nothing until init has made a device, and shutdown resets everything.
 */
#include "display/presenter.h"

#if ZV_HAVE_WEBGPU

#include <SDL3/SDL.h>

#include <string>

#include "display/gpu_scene.h"
#include "display/letterbox.h"
#include "display/webgpu_api.h"
#include "display/webgpu_frame.h"
#include "display/webgpu_surface_choice.h"

namespace zv {
namespace {

// One triangle over the whole viewport; texture row 0 at the top.
constexpr const char* kBlitShader = R"(
@group(0) @binding(0) var image_texture : texture_2d<f32>;
@group(0) @binding(1) var image_sampler : sampler;

struct VertexOut {
    @builtin(position) position : vec4f,
    @location(0) uv : vec2f,
};

@vertex fn vertex_main(@builtin(vertex_index) i : u32) -> VertexOut {
    let corner = vec2f(f32((i << 1u) & 2u), f32(i & 2u));
    var out : VertexOut;
    out.position = vec4f(corner * 2.0 - 1.0, 0.0, 1.0);
    out.uv = vec2f(corner.x, 1.0 - corner.y);
    return out;
}

@fragment fn fragment_main(in : VertexOut) -> @location(0) vec4f {
    return textureSample(image_texture, image_sampler, in.uv);
}
)";

// Requests complete within milliseconds; the bound only keeps a broken driver from hanging the
// start on a loaded machine.
constexpr uint64_t kRequestTimeoutNs = 60ull * 1000 * 1000 * 1000;

// Every WebGPU handle the presenter owns. surface_width of 0 marks the surface as unconfigured,
// and frame_width/frame_height of 0 mark the frame textures as absent. frames counts presents that
// got past the early returns and uploaded a frame.
struct WebGpuState {
    const WebGpuApi* api = nullptr;
    SDL_Window* window = nullptr;
    WGPUInstance instance = nullptr;
    WGPUSurface surface = nullptr;
    WGPUAdapter adapter = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
    WGPUTextureFormat surface_format = WGPUTextureFormat_Undefined;
    WGPUPresentMode present_mode = WGPUPresentMode_Fifo;
    int32_t surface_width = 0;
    int32_t surface_height = 0;
    int32_t frame_width = 0;
    int32_t frame_height = 0;
    WGPUTexture frame_texture = nullptr;
    WGPUBindGroup frame_group = nullptr;
    WGPUTexture overlay_texture = nullptr;
    WGPUBindGroup overlay_group = nullptr;
    WGPUSampler sampler = nullptr;
    WGPUBindGroupLayout layout = nullptr;
    WGPURenderPipeline opaque_pipeline = nullptr;
    WGPURenderPipeline blended_pipeline = nullptr;
    uint32_t frames = 0;
};

// The one presenter state: only one WebGPU presenter can exist at a time.
WebGpuState g_gpu;
// Set by start before the instance exists and read by on_log, which may run on library threads.
bool g_log_debug = false;

// WGPU_STRLEN makes the library measure a null-terminated string; callers here pass only literals,
// which outlive every use.
WGPUStringView text_view(const char* text) { return WGPUStringView{text, WGPU_STRLEN}; }

// Gives an int length for printf's %.*s: 0 for a null view, strlen when the length is WGPU_STRLEN,
// otherwise the explicit length.
int text_length(WGPUStringView text) {
    if (text.data == nullptr) {
        return 0;
    }
    return static_cast<int>(text.length == WGPU_STRLEN ? SDL_strlen(text.data) : text.length);
}
// Returns an empty string for null data so %.*s never gets a null pointer.
const char* text_data(WGPUStringView text) { return text.data != nullptr ? text.data : ""; }

// May run on any of the library's threads: it only formats and logs.
void on_log(WGPULoggingType type, WGPUStringView message, void*, void*) {
    // Logging types ordered below Warning are dropped unless ZV_WGPU_LOG was set at start.
    if (!g_log_debug && type < WGPULoggingType_Warning) {
        return;
    }
    SDL_Log("Dawn/Vulkan (%d) : %.*s", static_cast<int>(type), text_length(message), text_data(message));
}

// Runs only inside wait_for because the request uses WaitAnyOnly mode. On failure the adapter
// stays null, which request_adapter_and_device checks after the wait.
void on_adapter(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void*, void*) {
    if (status == WGPURequestAdapterStatus_Success) {
        g_gpu.adapter = adapter;
    } else {
        SDL_Log("WebGPU : pas de carte graphique (%.*s)", text_length(message), text_data(message));
    }
}

// Same pattern as on_adapter: a failed request leaves g_gpu.device null for the caller to detect.
void on_device(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void*, void*) {
    if (status == WGPURequestDeviceStatus_Success) {
        g_gpu.device = device;
    } else {
        SDL_Log("WebGPU : pas de périphérique (%.*s)", text_length(message), text_data(message));
    }
}

// Uncaptured device errors are only logged; nothing stops rendering or marks the presenter as
// failed.
void on_device_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message, void*, void*) {
    SDL_Log("WebGPU : erreur %d (%.*s)", static_cast<int>(type), text_length(message), text_data(message));
}

// Blocks on one future for at most kRequestTimeoutNs (60 s). It returns true only when the wait
// succeeded and that future completed, so a timeout counts as failure. It needs the instance
// created with timed waits enabled, as start does.
bool wait_for(WGPUFuture future) {
    WGPUFutureWaitInfo info{future, 0};
    const WGPUWaitStatus status = g_gpu.api->InstanceWaitAny(g_gpu.instance, 1, &info, kRequestTimeoutNs);
    return status == WGPUWaitStatus_Success && info.completed != 0;
}

// Bind groups go before the textures whose views they hold. Each handle is nulled, so repeat calls
// are harmless. frame_width/frame_height are left for the caller to reset.
void release_textures() {
    const WebGpuApi& wgpu = *g_gpu.api;
    if (g_gpu.frame_group != nullptr) {
        wgpu.BindGroupRelease(g_gpu.frame_group);
        g_gpu.frame_group = nullptr;
    }
    if (g_gpu.overlay_group != nullptr) {
        wgpu.BindGroupRelease(g_gpu.overlay_group);
        g_gpu.overlay_group = nullptr;
    }
    if (g_gpu.frame_texture != nullptr) {
        wgpu.TextureRelease(g_gpu.frame_texture);
        g_gpu.frame_texture = nullptr;
    }
    if (g_gpu.overlay_texture != nullptr) {
        wgpu.TextureRelease(g_gpu.overlay_texture);
        g_gpu.overlay_texture = nullptr;
    }
}

// Releases in reverse order of creation: scene, textures, pipelines, layout, surface, queue,
// device, adapter, instance. It can run on a half-built state and can be called repeatedly. With
// no API table nothing was ever created, so only the state is reset.
void webgpu_shutdown() {
    if (g_gpu.api == nullptr) {
        g_gpu = WebGpuState{};
        return;
    }
    const WebGpuApi& wgpu = *g_gpu.api;
    gpu_scene_shutdown();
    release_textures();
    if (g_gpu.sampler != nullptr) {
        wgpu.SamplerRelease(g_gpu.sampler);
    }
    if (g_gpu.opaque_pipeline != nullptr) {
        wgpu.RenderPipelineRelease(g_gpu.opaque_pipeline);
    }
    if (g_gpu.blended_pipeline != nullptr) {
        wgpu.RenderPipelineRelease(g_gpu.blended_pipeline);
    }
    if (g_gpu.layout != nullptr) {
        wgpu.BindGroupLayoutRelease(g_gpu.layout);
    }
    // A surface is unconfigured only while surface_width shows configure_surface ran.
    if (g_gpu.surface != nullptr && g_gpu.surface_width > 0) {
        wgpu.SurfaceUnconfigure(g_gpu.surface);
    }
    if (g_gpu.surface != nullptr) {
        wgpu.SurfaceRelease(g_gpu.surface);
    }
    if (g_gpu.queue != nullptr) {
        wgpu.QueueRelease(g_gpu.queue);
    }
    if (g_gpu.device != nullptr) {
        wgpu.DeviceRelease(g_gpu.device);
    }
    if (g_gpu.adapter != nullptr) {
        wgpu.AdapterRelease(g_gpu.adapter);
    }
    if (g_gpu.instance != nullptr) {
        wgpu.InstanceRelease(g_gpu.instance);
    }
    g_gpu = WebGpuState{};
}

// Raw Xlib handles read from the SDL window's properties.
struct X11Window {
    void* display = nullptr;
    uint64_t window = 0;
};

// The X11 window behind the SDL window; none (with the reason logged) on any other driver.
X11Window x11_window(SDL_Window* window) {
    // Both the display pointer and the window number must be present. If either is missing, the
    // result is cleared so the caller can test display alone.
    const SDL_PropertiesID props = SDL_GetWindowProperties(window);
    X11Window x11;
    x11.display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
    x11.window = static_cast<uint64_t>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    if (x11.display == nullptr || x11.window == 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        SDL_Log("WebGPU : pas de fenêtre X11 (pilote vidéo %s)", driver != nullptr ? driver : "aucun");
        x11 = X11Window{};
    }
    return x11;
}

// Chains an Xlib window source onto the surface descriptor. The chained struct lives on this stack
// frame only for the duration of the create call.
bool create_surface(const X11Window& x11) {
    WGPUSurfaceSourceXlibWindow source = WGPU_SURFACE_SOURCE_XLIB_WINDOW_INIT;
    source.display = x11.display;
    source.window = x11.window;
    WGPUSurfaceDescriptor desc = WGPU_SURFACE_DESCRIPTOR_INIT;
    desc.nextInChain = &source.chain;
    g_gpu.surface = g_gpu.api->InstanceCreateSurface(g_gpu.instance, &desc);
    if (g_gpu.surface == nullptr) {
        SDL_Log("WebGPU : surface impossible");
        return false;
    }
    return true;
}

// Adapter then device, each waited for synchronously. A request fails both on timeout and on a
// callback that reported failure. The adapter must be compatible with the already-created surface,
// so create_surface has to run first.
bool request_adapter_and_device() {
    const WebGpuApi& wgpu = *g_gpu.api;
    WGPURequestAdapterOptions options = WGPU_REQUEST_ADAPTER_OPTIONS_INIT;
    options.powerPreference = WGPUPowerPreference_HighPerformance;
    options.backendType = WGPUBackendType_Vulkan;
    options.compatibleSurface = g_gpu.surface;
    WGPURequestAdapterCallbackInfo adapter_cb = WGPU_REQUEST_ADAPTER_CALLBACK_INFO_INIT;
    // WaitAnyOnly: the callback fires only from InstanceWaitAny inside wait_for, never from
    // another thread.
    adapter_cb.mode = WGPUCallbackMode_WaitAnyOnly;
    adapter_cb.callback = on_adapter;
    if (!wait_for(wgpu.InstanceRequestAdapter(g_gpu.instance, &options, adapter_cb))) {
        SDL_Log("WebGPU : pas de réponse à la demande de carte graphique");
        return false;
    }
    if (g_gpu.adapter == nullptr) {
        return false;
    }

    WGPUDeviceDescriptor desc = WGPU_DEVICE_DESCRIPTOR_INIT;
    desc.label = text_view("zentravo");
    desc.uncapturedErrorCallbackInfo.callback = on_device_error;
    WGPURequestDeviceCallbackInfo device_cb = WGPU_REQUEST_DEVICE_CALLBACK_INFO_INIT;
    device_cb.mode = WGPUCallbackMode_WaitAnyOnly;
    device_cb.callback = on_device;
    if (!wait_for(wgpu.AdapterRequestDevice(g_gpu.adapter, &desc, device_cb))) {
        SDL_Log("WebGPU : pas de réponse à la demande de périphérique");
        return false;
    }
    if (g_gpu.device == nullptr) {
        return false;
    }
    // The logging callback can only be set once a device exists, so adapter-time messages are not
    // routed through on_log.
    WGPULoggingCallbackInfo log_cb = WGPU_LOGGING_CALLBACK_INFO_INIT;
    log_cb.callback = on_log;
    wgpu.DeviceSetLoggingCallback(g_gpu.device, log_cb);
    g_gpu.queue = wgpu.DeviceGetQueue(g_gpu.device);
    return g_gpu.queue != nullptr;
}

// Passes the surface's advertised formats and present modes to choose_surface_setup, then frees
// the capability arrays; the choice is a value, so it outlives them. This replaces the present
// mode that start guessed from vsync.
bool choose_surface(bool vsync) {
    const WebGpuApi& wgpu = *g_gpu.api;
    WGPUSurfaceCapabilities caps = WGPU_SURFACE_CAPABILITIES_INIT;
    if (wgpu.SurfaceGetCapabilities(g_gpu.surface, g_gpu.adapter, &caps) != WGPUStatus_Success) {
        SDL_Log("WebGPU : capacités de la surface illisibles");
        return false;
    }
    const SurfaceChoice choice =
        choose_surface_setup(caps.formats, caps.formatCount, caps.presentModes, caps.presentModeCount, vsync);
    wgpu.SurfaceCapabilitiesFreeMembers(caps);
    // An Undefined format means choose_surface_setup found nothing usable, for example when
    // formatCount is 0.
    if (choice.format == WGPUTextureFormat_Undefined) {
        SDL_Log("WebGPU : la surface n'offre aucun format");
        return false;
    }
    g_gpu.surface_format = choice.format;
    g_gpu.present_mode = choice.present_mode;
    return true;
}

WGPURenderPipeline create_pipeline(WGPUShaderModule shader, WGPUPipelineLayout layout, bool blended) {
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color.operation = WGPUBlendOperation_Add;
    blend.color.srcFactor = WGPUBlendFactor_SrcAlpha;
    blend.color.dstFactor = WGPUBlendFactor_OneMinusSrcAlpha;
    blend.alpha.operation = WGPUBlendOperation_Add;
    blend.alpha.srcFactor = WGPUBlendFactor_One;
    blend.alpha.dstFactor = WGPUBlendFactor_OneMinusSrcAlpha;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = g_gpu.surface_format;
    target.blend = blended ? &blend : nullptr;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = shader;
    fragment.entryPoint = text_view("fragment_main");
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPURenderPipelineDescriptor desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    desc.label = text_view(blended ? "blended blit" : "opaque blit");
    desc.layout = layout;
    desc.vertex.module = shader;
    desc.vertex.entryPoint = text_view("vertex_main");
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.multisample.count = 1;
    desc.fragment = &fragment;
    return g_gpu.api->DeviceCreateRenderPipeline(g_gpu.device, &desc);
}

// One bind group layout serves both pipelines and every bind group: binding 0 is a float 2D
// texture and binding 1 a filtering sampler, matching group 0 in kBlitShader. Creation results are
// checked only at the end; on failure webgpu_init's shutdown frees whatever was made.
bool create_pipelines() {
    const WebGpuApi& wgpu = *g_gpu.api;
    WGPUBindGroupLayoutEntry entries[2] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT, WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].visibility = WGPUShaderStage_Fragment;
    entries[0].texture.sampleType = WGPUTextureSampleType_Float;
    entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
    entries[1].binding = 1;
    entries[1].visibility = WGPUShaderStage_Fragment;
    entries[1].sampler.type = WGPUSamplerBindingType_Filtering;
    WGPUBindGroupLayoutDescriptor layout_desc = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    layout_desc.entryCount = 2;
    layout_desc.entries = entries;
    g_gpu.layout = wgpu.DeviceCreateBindGroupLayout(g_gpu.device, &layout_desc);

    WGPUPipelineLayoutDescriptor pipeline_layout_desc = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pipeline_layout_desc.bindGroupLayoutCount = 1;
    pipeline_layout_desc.bindGroupLayouts = &g_gpu.layout;
    WGPUPipelineLayout pipeline_layout = wgpu.DeviceCreatePipelineLayout(g_gpu.device, &pipeline_layout_desc);

    // The vertex stage builds corners from vertex_index: i=0,1,2 give (0,0),(2,0),(0,2), hence
    // clip positions (-1,-1),(3,-1),(-1,3), one triangle covering the viewport. uv.y = 1 −
    // corner.y puts v=0 at the top edge.
    WGPUShaderSourceWGSL wgsl = WGPU_SHADER_SOURCE_WGSL_INIT;
    wgsl.code = text_view(kBlitShader);
    WGPUShaderModuleDescriptor shader_desc = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    shader_desc.nextInChain = &wgsl.chain;
    WGPUShaderModule shader = wgpu.DeviceCreateShaderModule(g_gpu.device, &shader_desc);

    g_gpu.opaque_pipeline = create_pipeline(shader, pipeline_layout, false);
    g_gpu.blended_pipeline = create_pipeline(shader, pipeline_layout, true);
    // The pipelines keep what they need, so the module and pipeline layout are dropped right away.
    wgpu.ShaderModuleRelease(shader);
    wgpu.PipelineLayoutRelease(pipeline_layout);

    WGPUSamplerDescriptor sampler_desc = WGPU_SAMPLER_DESCRIPTOR_INIT;
    // Nearest filtering gives each screen pixel the colour of one texel, with no blending between
    // neighbouring pixels when the image is scaled.
    sampler_desc.magFilter = WGPUFilterMode_Nearest;
    sampler_desc.minFilter = WGPUFilterMode_Nearest;
    sampler_desc.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    sampler_desc.lodMinClamp = 0.0f;
    sampler_desc.lodMaxClamp = 32.0f;
    sampler_desc.maxAnisotropy = 1;
    g_gpu.sampler = wgpu.DeviceCreateSampler(g_gpu.device, &sampler_desc);

    if (g_gpu.layout == nullptr || g_gpu.opaque_pipeline == nullptr || g_gpu.blended_pipeline == nullptr ||
        g_gpu.sampler == nullptr) {
        SDL_Log("WebGPU : pipelines impossibles");
        return false;
    }
    return true;
}

// Order matters: each step needs the previous one. The surface needs the instance, the adapter
// request needs the surface, the surface choice needs the adapter, and the pipelines need the
// chosen format. The && chain stops at the first failure and leaves partial state for webgpu_init
// to release.
bool start(SDL_Window* window, bool vsync) {
    // Only the variable's presence counts; any value, even empty, enables verbose logging.
    g_log_debug = SDL_getenv("ZV_WGPU_LOG") != nullptr;
    std::string why;
    g_gpu.api = webgpu_api_load(&why);
    if (g_gpu.api == nullptr) {
        SDL_Log("WebGPU : %s", why.c_str());
        return false;
    }
    g_gpu.window = window;
    g_gpu.present_mode = vsync ? WGPUPresentMode_Fifo : WGPUPresentMode_Immediate;
    const X11Window x11 = x11_window(window);
    if (x11.display == nullptr) {
        return false;
    }

    // Timed waits block on the adapter and device requests.
    WGPUInstanceDescriptor instance_desc = WGPU_INSTANCE_DESCRIPTOR_INIT;
    // wait_for waits on exactly one future, so a maximum count of 1 is enough.
    instance_desc.capabilities.timedWaitAnyEnable = 1;
    instance_desc.capabilities.timedWaitAnyMaxCount = 1;
    g_gpu.instance = g_gpu.api->CreateInstance(&instance_desc);
    if (g_gpu.instance == nullptr) {
        SDL_Log("WebGPU : instance impossible");
        return false;
    }
    return create_surface(x11) && request_adapter_and_device() && choose_surface(vsync) && create_pipelines() &&
           gpu_scene_init(g_gpu.api, g_gpu.device, g_gpu.queue, g_gpu.surface_format);
}

// Shuts down first so a second init starts from empty state. A failed start is cleaned up, leaving
// device null so resize and present turn into no-ops.
bool webgpu_init(SDL_Window* window, bool vsync) {
    webgpu_shutdown();
    if (!start(window, vsync)) {
        webgpu_shutdown();
        return false;
    }
    return true;
}

// Creates a BGRA8 texture that can be written by QueueWriteTexture (CopyDst) and sampled by the
// blit (TextureBinding), plus its bind group with the shared sampler. If the view or group fails,
// the texture is still stored in *texture for release_textures to free.
bool create_texture(WGPUTexture* texture, WGPUBindGroup* group, int32_t width, int32_t height) {
    const WebGpuApi& wgpu = *g_gpu.api;
    WGPUTextureDescriptor desc = WGPU_TEXTURE_DESCRIPTOR_INIT;
    desc.size = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    desc.format = WGPUTextureFormat_BGRA8Unorm;
    desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    *texture = wgpu.DeviceCreateTexture(g_gpu.device, &desc);
    if (*texture == nullptr) {
        return false;
    }
    WGPUTextureView view = wgpu.TextureCreateView(*texture, nullptr);
    if (view == nullptr) {
        return false;
    }
    WGPUBindGroupEntry entries[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].textureView = view;
    entries[1].binding = 1;
    entries[1].sampler = g_gpu.sampler;
    WGPUBindGroupDescriptor group_desc = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    group_desc.layout = g_gpu.layout;
    group_desc.entryCount = 2;
    group_desc.entries = entries;
    *group = wgpu.DeviceCreateBindGroup(g_gpu.device, &group_desc);
    wgpu.TextureViewRelease(view);  // the bind group keeps it
    return *group != nullptr;
}

// Takes the emulated frame size, not the window size; frame and overlay textures are always the
// same size. The frame size is zeroed first, so a failure leaves 0 and no textures. A 320×200
// frame gives two 320×200 textures and uploads of 256000 bytes each.
bool webgpu_resize(int32_t width, int32_t height) {
    // Needs a successful webgpu_init; zero or negative sizes are refused without touching the
    // existing textures.
    if (g_gpu.device == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    release_textures();
    g_gpu.frame_width = 0;
    g_gpu.frame_height = 0;
    if (!create_texture(&g_gpu.frame_texture, &g_gpu.frame_group, width, height) ||
        !create_texture(&g_gpu.overlay_texture, &g_gpu.overlay_group, width, height)) {
        release_textures();
        return false;
    }
    g_gpu.frame_width = width;
    g_gpu.frame_height = height;
    return true;
}

// Uses the window size in pixels and records it, so webgpu_present reconfigures only when that
// size changes.
void configure_surface(int32_t width, int32_t height) {
    WGPUSurfaceConfiguration config = WGPU_SURFACE_CONFIGURATION_INIT;
    config.device = g_gpu.device;
    config.format = g_gpu.surface_format;
    config.usage = WGPUTextureUsage_RenderAttachment;
    config.width = static_cast<uint32_t>(width);
    config.height = static_cast<uint32_t>(height);
    config.presentMode = g_gpu.present_mode;
    config.alphaMode = WGPUCompositeAlphaMode_Auto;
    g_gpu.api->SurfaceConfigure(g_gpu.surface, &config);
    g_gpu.surface_width = width;
    g_gpu.surface_height = height;
}

// pixels must hold frame_width × frame_height 32-bit values in tightly packed rows. For a 320-wide
// frame, bytesPerRow is 1280. QueueWriteTexture accepts such rows without the 256-byte row
// alignment that buffer copies need.
void upload(WGPUTexture texture, const uint32_t* pixels) {
    WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    destination.texture = texture;
    WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
    layout.bytesPerRow = static_cast<uint32_t>(g_gpu.frame_width) * 4;
    layout.rowsPerImage = static_cast<uint32_t>(g_gpu.frame_height);
    const WGPUExtent3D size = {static_cast<uint32_t>(g_gpu.frame_width), static_cast<uint32_t>(g_gpu.frame_height), 1};
    const size_t bytes = static_cast<size_t>(g_gpu.frame_width) * static_cast<size_t>(g_gpu.frame_height) * 4;
    g_gpu.api->QueueWriteTexture(g_gpu.queue, &destination, pixels, bytes, &layout, &size);
}

// One render pass per blit. With clear, the whole target becomes opaque black before the draw, so
// everything outside the viewport stays black. Without clear, the existing contents are loaded so
// the blended overlay lands on them. The viewport squeezes the full-screen triangle into box,
// which scales the image to the letterbox.
void blit_pass(WGPUCommandEncoder encoder, WGPUTextureView target, const LetterboxRect& box, bool clear,
               WGPURenderPipeline pipeline, WGPUBindGroup group) {
    const WebGpuApi& wgpu = *g_gpu.api;
    WGPURenderPassColorAttachment attachment = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    attachment.view = target;
    attachment.loadOp = clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = {0.0, 0.0, 0.0, 1.0};
    WGPURenderPassDescriptor pass_desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    pass_desc.colorAttachmentCount = 1;
    pass_desc.colorAttachments = &attachment;
    WGPURenderPassEncoder pass = wgpu.CommandEncoderBeginRenderPass(encoder, &pass_desc);
    wgpu.RenderPassEncoderSetViewport(pass, box.x, box.y, box.width, box.height, 0.0f, 1.0f);
    wgpu.RenderPassEncoderSetPipeline(pass, pipeline);
    wgpu.RenderPassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
    wgpu.RenderPassEncoderDraw(pass, 3, 1, 0, 0);
    wgpu.RenderPassEncoderEnd(pass);
    wgpu.RenderPassEncoderRelease(pass);
}

// Skips the frame when the presenter is not started or webgpu_resize has not made the textures.
// Otherwise it reconfigures on a window size change, uploads the frame and any overlay, acquires
// the surface texture, records and submits the passes, and presents.
void webgpu_present(const uint32_t* image, const uint32_t* palette, const uint32_t* overlay) {
    if (g_gpu.device == nullptr || g_gpu.frame_texture == nullptr) {
        return;
    }
    const WebGpuApi& wgpu = *g_gpu.api;
    int width = 0;
    int height = 0;
    if (!SDL_GetWindowSizeInPixels(g_gpu.window, &width, &height) || width <= 0 || height <= 0) {
        return;  // minimised: skip the frame
    }
    if (width != g_gpu.surface_width || height != g_gpu.surface_height) {
        configure_surface(width, height);
    }
    upload(g_gpu.frame_texture, image);
    ++g_gpu.frames;
    if (overlay != nullptr) {
        upload(g_gpu.overlay_texture, overlay);
        // frames counts every presented frame, so this runs on frames 50, 100, 150… only when that
        // frame also has an overlay.
        if (g_gpu.frames % 50 == 0) {
            render_compare(image, palette, g_gpu.frames);
        }
    }

    WGPUSurfaceTexture surface_texture = WGPU_SURFACE_TEXTURE_INIT;
    wgpu.SurfaceGetCurrentTexture(g_gpu.surface, &surface_texture);
    // A suboptimal texture is still drawn and presented; any other status drops this frame.
    if (surface_texture.status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
        surface_texture.status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
        if (surface_texture.texture != nullptr) {
            wgpu.TextureRelease(surface_texture.texture);
        }
        g_gpu.surface_width = 0;  // configure again on the next present
        return;
    }
    WGPUTextureView view = wgpu.TextureCreateView(surface_texture.texture, nullptr);
    // The letterbox is computed from the configured surface size, which matches the window after
    // the check above.
    const LetterboxRect box = letterbox_rect(g_gpu.surface_width, g_gpu.surface_height);
    WGPUCommandEncoder encoder = wgpu.DeviceCreateCommandEncoder(g_gpu.device, nullptr);
    webgpu_record_frame(encoder, view, g_gpu.surface_width, g_gpu.surface_height, box, palette, overlay != nullptr);
    WGPUCommandBuffer commands = wgpu.CommandEncoderFinish(encoder, nullptr);
    wgpu.QueueSubmit(g_gpu.queue, 1, &commands);
    wgpu.CommandBufferRelease(commands);
    wgpu.CommandEncoderRelease(encoder);
    // Presents after the submit; the view and surface texture are released only afterwards.
    wgpu.SurfacePresent(g_gpu.surface);
    wgpu.TextureViewRelease(view);
    wgpu.TextureRelease(surface_texture.texture);
    // Lets the library finish callbacks and free what the finished frames held.
    wgpu.InstanceProcessEvents(g_gpu.instance);
}

// Binds the name "webgpu" to this file's init, shutdown, resize and present functions.
const Presenter kWebGpuPresenter = {"webgpu", webgpu_init, webgpu_shutdown, webgpu_resize, webgpu_present, nullptr};

}  // namespace

const Presenter* webgpu_presenter() { return &kWebGpuPresenter; }

// Copies the handles without adding references, so users must not keep them past webgpu_shutdown.
// Every field is null or 0 before init.
WebGpuFrame webgpu_frame() {
    WebGpuFrame f;
    f.api = g_gpu.api;
    f.instance = g_gpu.instance;
    f.device = g_gpu.device;
    f.queue = g_gpu.queue;
    f.format = g_gpu.surface_format;
    f.frame_width = g_gpu.frame_width;
    f.frame_height = g_gpu.frame_height;
    return f;
}

// Records up to three passes in a fixed order. First the opaque frame blit clears the target. With
// an overlay, the GPU scene is drawn next, then the overlay is alpha-blended on top of both. It
// reads g_gpu's pipelines and bind groups, so it needs a completed webgpu_resize.
void webgpu_record_frame(WGPUCommandEncoder encoder, WGPUTextureView target, int32_t target_width,
                         int32_t target_height, const LetterboxRect& box, const uint32_t palette[256], bool overlay) {
    // The clear paints the bars; the frame image goes into the letterbox.
    blit_pass(encoder, target, box, true, g_gpu.opaque_pipeline, g_gpu.frame_group);
    if (overlay) {
        // The scene gets both the target size and the frame size, plus the 256-entry palette.
        gpu_scene_draw(encoder, target, target_width, target_height, box, g_gpu.frame_width, g_gpu.frame_height,
                       palette);
        blit_pass(encoder, target, box, false, g_gpu.blended_pipeline, g_gpu.overlay_group);
    }
}

// started reflects only whether a device exists. The format and present mode are passed as their
// raw enum values.
WebGpuPresenterInfo webgpu_presenter_info() {
    WebGpuPresenterInfo info;
    info.started = g_gpu.device != nullptr;
    info.surface_width = g_gpu.surface_width;
    info.surface_height = g_gpu.surface_height;
    info.frame_width = g_gpu.frame_width;
    info.frame_height = g_gpu.frame_height;
    info.frame_texture = g_gpu.frame_texture;
    info.frames = g_gpu.frames;
    info.surface_format = static_cast<uint32_t>(g_gpu.surface_format);
    info.present_mode = static_cast<uint32_t>(g_gpu.present_mode);
    return info;
}

}  // namespace zv

#else

namespace zv {

// Built without the WebGPU header: choosing the presenter falls back to the SDL one.
const Presenter* webgpu_presenter() { return nullptr; }
// Without WebGPU, every field is zero, so started is false.
WebGpuPresenterInfo webgpu_presenter_info() { return {}; }

}  // namespace zv

#endif
