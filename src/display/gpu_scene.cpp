/*
 * Draws the captured 3D scene views with WebGPU onto the presenter's target, over the picture
 * already there. gpu_scene_init creates two bind group layouts, an opaque and a blended pipeline
 * from one shader, and four storage buffers (views, objects, palette, materials) bound as group 0.
 * Each gpu_scene_draw numbers every captured object across the views, writes the view and object
 * uniforms, finds or rebuilds each object's mesh in a mesh slot and marks the pages its texture
 * slot needs, refreshes the materials when tables or palette change, uploads the used pages as
 * 8-bit array textures, then runs one render pass that draws every view's opaque vertices and
 * afterwards its blended ones, each view under its own scissor. Mesh and texture slots persist
 * across frames, found by shape and by 64 KiB texture block; gpu_scene_shutdown releases all of
 * them and resets the state but keeps the counters. Without WebGPU only gpu_scene_info exists, and
 * it returns zeros.
 */
#if ZV_HAVE_WEBGPU

#include "display/gpu_scene.h"

#include <SDL3/SDL.h>

#include <array>
#include <cstring>
#include <new>

#include "display/presenter.h"
#include "display/scene_capture.h"
#include "display/scene_materials.h"
#include "display/scene_mesh.h"
#include "display/scene_mesh_slots.h"
#include "display/scene_shader.h"
#include "display/scene_uniforms.h"

namespace zv {
namespace {

// When all 32 are taken, a slot that no object of the current frame uses is handed over.
constexpr int32_t kMaxTextureSlots = 32;
// Sizes the object uniform and mesh arrays and the object buffer; objects numbered past this in a
// frame get no uniform and are not drawn.
constexpr int32_t kMaxFrameObjects = kMaxSceneViews * kMaxSceneObjects;  // 6000
// One texture page is 256 x 256 one-byte texels; slot bases are aligned to this size.
constexpr uint32_t kPageBytes = 65536;
// The statistics are logged only for a frame with more captured objects than this.
constexpr int32_t kStatisticsObjects = 50;

// What a mesh slot holds; which shape it holds is the slot table's.
struct MeshSlot {
    // -1 when the object has no texture base or no slot could be had; draw_walk skips such meshes.
    int32_t texture_slot = -1;
    const uint8_t* slot_base = nullptr;  // the texture slot's base when the mesh was built
    // Pages of its texture slot that the mesh's faces read, as build_scene_mesh reports.
    int32_t pages_needed = 0;
    WGPUBuffer vertices = nullptr;
    // Vertex counts: the buffer holds the opaque vertices first and the blended ones after them.
    uint32_t opaque = 0;
    uint32_t blended = 0;
    // scene_shape_hash of the shape at build time; a different hash later means the shape's words
    // changed and the mesh is built again.
    uint32_t hash = 0;
};

// Texture memory comes and goes with the menus and the races: a slot only reads its pages while
// objects of the current frame use them, and only as many as those objects' meshes need.
struct TextureSlot {
    // base is a 64 KiB-aligned block address; layers is the current texture's layer count, 0 while
    // it has none; used_frame is the g_scene.frame value of the last frame that used the slot.
    const uint8_t* base = nullptr;
    int32_t layers = 0;
    int32_t pages_needed = 0;  // this frame's
    uint64_t used_frame = 0;
    WGPUTexture texture = nullptr;
    WGPUBindGroup group = nullptr;
};

// Inputs of the last materials computation: the tables compared by address, the palette by its
// contents.
struct MaterialCache {
    const uint8_t* transparent = nullptr;
    const uint8_t* shade = nullptr;
    const uint8_t* translucent = nullptr;
    std::array<uint32_t, 256> palette{};
    bool valid = false;
};

// object_uniforms and object_mesh are indexed by the frame-wide object number; object_mesh holds
// -1 for an object without a mesh.
struct SceneState {
    const WebGpuApi* api = nullptr;
    WGPUDevice device = nullptr;
    WGPUQueue queue = nullptr;
    WGPUBindGroupLayout layout0 = nullptr;
    WGPUBindGroupLayout layout1 = nullptr;
    WGPURenderPipeline opaque = nullptr;
    WGPURenderPipeline blended = nullptr;
    WGPUBuffer views = nullptr;
    WGPUBuffer objects = nullptr;
    WGPUBuffer palette = nullptr;
    WGPUBuffer materials = nullptr;
    WGPUBindGroup group0 = nullptr;
    WGPUTexture depth = nullptr;
    WGPUTextureView depth_view = nullptr;
    int32_t depth_width = 0;
    int32_t depth_height = 0;
    std::array<MeshSlot, kMaxMeshSlots> meshes{};
    MeshSlotTable mesh_slots;
    std::array<TextureSlot, kMaxTextureSlots> textures{};
    int32_t texture_count = 0;
    MaterialCache material_cache;
    SceneMaterials material_values{};
    std::array<ViewUniform, kMaxSceneViews> view_uniforms{};
    std::array<ObjectUniform, kMaxFrameObjects> object_uniforms{};
    std::array<int32_t, kMaxFrameObjects> object_mesh{};
    uint64_t frame = 0;  // frames drawn, for the mesh and texture slots' last use
    // Counters kept across gpu_scene_shutdown.
    GpuSceneInfo info;
};

SceneState g_scene;

// Face statistics and the once-only log live for the run.
FaceCounts g_face_counts{};
// g_face_counts grows with every mesh build of the run and is not reset by shutdown.
bool g_statistics_logged = false;

// WGPU_STRLEN marks the text as null-terminated.
WGPUStringView text_view(const char* text) { return WGPUStringView{text, WGPU_STRLEN}; }

// Any value, even an empty one, turns the scene log on.
bool scene_log_wanted() { return SDL_getenv("ZV_RENDER_SCENE_LOG") != nullptr; }

// Returns null when the device refuses; every caller checks.
WGPUBuffer create_buffer(uint64_t size, WGPUBufferUsage usage) {
    WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
    desc.size = size;
    desc.usage = usage;
    return g_scene.api->DeviceCreateBuffer(g_scene.device, &desc);
}

// The four attributes follow SceneVertex: three floats at byte 0, two floats at 12, one uint32 at
// 20, two floats at 24. Neither pipeline culls faces and both write depth; only the blended one
// blends.
WGPURenderPipeline create_pipeline(WGPUShaderModule shader, WGPUPipelineLayout layout, WGPUTextureFormat format,
                                   bool blended) {
    WGPUVertexAttribute attributes[4] = {WGPU_VERTEX_ATTRIBUTE_INIT, WGPU_VERTEX_ATTRIBUTE_INIT,
                                         WGPU_VERTEX_ATTRIBUTE_INIT, WGPU_VERTEX_ATTRIBUTE_INIT};
    attributes[0].format = WGPUVertexFormat_Float32x3;
    attributes[0].offset = 0;
    attributes[0].shaderLocation = 0;
    attributes[1].format = WGPUVertexFormat_Float32x2;
    attributes[1].offset = 12;
    attributes[1].shaderLocation = 1;
    attributes[2].format = WGPUVertexFormat_Uint32;
    attributes[2].offset = 20;
    attributes[2].shaderLocation = 2;
    attributes[3].format = WGPUVertexFormat_Float32x2;
    attributes[3].offset = 24;
    attributes[3].shaderLocation = 3;
    WGPUVertexBufferLayout buffer = WGPU_VERTEX_BUFFER_LAYOUT_INIT;
    buffer.stepMode = WGPUVertexStepMode_Vertex;
    buffer.arrayStride = sizeof(SceneVertex);
    buffer.attributeCount = 4;
    buffer.attributes = attributes;

    // result = source + (1 - source alpha) x destination; the target keeps its alpha.
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color.operation = WGPUBlendOperation_Add;
    blend.color.srcFactor = WGPUBlendFactor_One;
    blend.color.dstFactor = WGPUBlendFactor_OneMinusSrcAlpha;
    blend.alpha.operation = WGPUBlendOperation_Add;
    blend.alpha.srcFactor = WGPUBlendFactor_Zero;
    blend.alpha.dstFactor = WGPUBlendFactor_One;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = format;
    target.blend = blended ? &blend : nullptr;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = shader;
    fragment.entryPoint = text_view(blended ? "fragment_blended" : "fragment_opaque");
    fragment.targetCount = 1;
    fragment.targets = &target;

    // Depth is 1 / w: nearer is larger.
    WGPUDepthStencilState depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    depth.format = WGPUTextureFormat_Depth32Float;
    depth.depthWriteEnabled = WGPUOptionalBool_True;
    // With depth cleared to 0, the farthest, opaque faces must be strictly nearer, while blended
    // faces also pass at an equal depth; only blended faces get a slope-scaled bias.
    depth.depthCompare = blended ? WGPUCompareFunction_GreaterEqual : WGPUCompareFunction_Greater;
    depth.depthBiasSlopeScale = blended ? 1.0f : 0.0f;

    WGPURenderPipelineDescriptor desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    desc.label = text_view(blended ? "scene blended" : "scene opaque");
    desc.layout = layout;
    desc.vertex.module = shader;
    desc.vertex.entryPoint = text_view("vertex_main");
    desc.vertex.bufferCount = 1;
    desc.vertex.buffers = &buffer;
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.primitive.cullMode = WGPUCullMode_None;
    desc.depthStencil = &depth;
    desc.multisample.count = 1;
    desc.fragment = &fragment;
    return g_scene.api->DeviceCreateRenderPipeline(g_scene.device, &desc);
}

// Group 0 binds views and objects (bindings 0 and 1) to the vertex stage and palette and materials
// (2 and 3) to the fragment stage, in the order create_buffers_and_group fills them; group 1 holds
// one unsigned 2D-array texture, one bind group per texture slot. The shader module and pipeline
// layout are released once the pipelines exist; on failure what was created stays for
// gpu_scene_shutdown.
bool create_layouts_and_pipelines(WGPUTextureFormat format) {
    const WebGpuApi& wgpu = *g_scene.api;
    WGPUBindGroupLayoutEntry entries[4] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT, WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                           WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT, WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    for (uint32_t i = 0; i < 4; ++i) {
        entries[i].binding = i;
        entries[i].visibility = i < 2 ? WGPUShaderStage_Vertex : WGPUShaderStage_Fragment;
        entries[i].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
    }
    WGPUBindGroupLayoutDescriptor desc0 = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    desc0.entryCount = 4;
    desc0.entries = entries;
    g_scene.layout0 = wgpu.DeviceCreateBindGroupLayout(g_scene.device, &desc0);

    WGPUBindGroupLayoutEntry page_entry = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    page_entry.binding = 0;
    page_entry.visibility = WGPUShaderStage_Fragment;
    page_entry.texture.sampleType = WGPUTextureSampleType_Uint;
    page_entry.texture.viewDimension = WGPUTextureViewDimension_2DArray;
    WGPUBindGroupLayoutDescriptor desc1 = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    desc1.entryCount = 1;
    desc1.entries = &page_entry;
    g_scene.layout1 = wgpu.DeviceCreateBindGroupLayout(g_scene.device, &desc1);
    if (g_scene.layout0 == nullptr || g_scene.layout1 == nullptr) {
        return false;
    }

    WGPUBindGroupLayout layouts[2] = {g_scene.layout0, g_scene.layout1};
    WGPUPipelineLayoutDescriptor pipeline_layout_desc = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pipeline_layout_desc.bindGroupLayoutCount = 2;
    pipeline_layout_desc.bindGroupLayouts = layouts;
    WGPUPipelineLayout pipeline_layout = wgpu.DeviceCreatePipelineLayout(g_scene.device, &pipeline_layout_desc);

    WGPUShaderSourceWGSL wgsl = WGPU_SHADER_SOURCE_WGSL_INIT;
    wgsl.code = text_view(kSceneShader);
    WGPUShaderModuleDescriptor shader_desc = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    shader_desc.nextInChain = &wgsl.chain;
    WGPUShaderModule shader = wgpu.DeviceCreateShaderModule(g_scene.device, &shader_desc);
    if (shader != nullptr && pipeline_layout != nullptr) {
        g_scene.opaque = create_pipeline(shader, pipeline_layout, format, false);
        g_scene.blended = create_pipeline(shader, pipeline_layout, format, true);
    }
    if (shader != nullptr) {
        wgpu.ShaderModuleRelease(shader);
    }
    if (pipeline_layout != nullptr) {
        wgpu.PipelineLayoutRelease(pipeline_layout);
    }
    return g_scene.opaque != nullptr && g_scene.blended != nullptr;
}

// Views and objects are sized for the largest frame, the palette for 256 words. If any creation
// fails the others stay in g_scene and gpu_scene_init's shutdown releases them.
bool create_buffers_and_group() {
    const WGPUBufferUsage usage = WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst;
    g_scene.views = create_buffer(sizeof(ViewUniform) * kMaxSceneViews, usage);
    g_scene.objects = create_buffer(sizeof(ObjectUniform) * kMaxFrameObjects, usage);
    g_scene.palette = create_buffer(256 * sizeof(uint32_t), usage);
    g_scene.materials = create_buffer(sizeof(SceneMaterials), usage);
    if (g_scene.views == nullptr || g_scene.objects == nullptr || g_scene.palette == nullptr ||
        g_scene.materials == nullptr) {
        return false;
    }
    WGPUBuffer buffers[4] = {g_scene.views, g_scene.objects, g_scene.palette, g_scene.materials};
    WGPUBindGroupEntry entries[4] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                     WGPU_BIND_GROUP_ENTRY_INIT};
    for (uint32_t i = 0; i < 4; ++i) {
        entries[i].binding = i;
        entries[i].buffer = buffers[i];
        entries[i].offset = 0;
        entries[i].size = WGPU_WHOLE_SIZE;
    }
    WGPUBindGroupDescriptor desc = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    desc.layout = g_scene.layout0;
    desc.entryCount = 4;
    desc.entries = entries;
    g_scene.group0 = g_scene.api->DeviceCreateBindGroup(g_scene.device, &desc);
    return g_scene.group0 != nullptr;
}

// base and used_frame are kept, so the slot still answers for its block and can be rebuilt by
// upload_pages.
void release_texture_slot(TextureSlot& slot) {
    if (slot.group != nullptr) {
        g_scene.api->BindGroupRelease(slot.group);
        slot.group = nullptr;
    }
    if (slot.texture != nullptr) {
        g_scene.api->TextureRelease(slot.texture);
        slot.texture = nullptr;
    }
    slot.layers = 0;
}

void release_depth() {
    if (g_scene.depth_view != nullptr) {
        g_scene.api->TextureViewRelease(g_scene.depth_view);
        g_scene.depth_view = nullptr;
    }
    if (g_scene.depth != nullptr) {
        g_scene.api->TextureRelease(g_scene.depth);
        g_scene.depth = nullptr;
    }
    g_scene.depth_width = 0;
    g_scene.depth_height = 0;
}

// Clears the low 16 bits: a texture at 0x12345678 falls in the block at 0x12340000, so textures in
// one block share a slot.
const uint8_t* slot_base_of(const uint8_t* texture_base) {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(texture_base) & ~uintptr_t{0xFFFF});
}

// The slot of a texture set; a full table hands over a slot that no object of this frame uses
// (meshes built on its old base notice and are built again).
int32_t texture_slot_for(const uint8_t* texture_base) {
    // A null base gets no slot.
    if (texture_base == nullptr) {
        return -1;
    }
    const uint8_t* base = slot_base_of(texture_base);
    for (int32_t i = 0; i < g_scene.texture_count; ++i) {
        if (g_scene.textures[static_cast<size_t>(i)].base == base) {
            return i;
        }
    }
    // A new slot is appended while fewer than 32 exist; otherwise the first slot not used in the
    // current frame is released and reset, and -1 means every slot serves this frame. Meshes that
    // held the handed-over slot notice in mesh_for because the slot's base no longer matches
    // theirs.
    int32_t index = -1;
    if (g_scene.texture_count < kMaxTextureSlots) {
        index = g_scene.texture_count++;
    } else {
        for (int32_t i = 0; i < kMaxTextureSlots && index < 0; ++i) {
            if (g_scene.textures[static_cast<size_t>(i)].used_frame != g_scene.frame) {
                index = i;
            }
        }
        if (index < 0) {
            return -1;
        }
        release_texture_slot(g_scene.textures[static_cast<size_t>(index)]);
    }
    TextureSlot& slot = g_scene.textures[static_cast<size_t>(index)];
    // The reset also zeroes used_frame and pages_needed.
    slot = TextureSlot{};
    slot.base = base;
    return index;
}

// (Re)builds slot `index` for a shape; false leaves the slot without vertices.
bool build_mesh(int32_t index, const SceneObject& object, const SceneView& view, uint32_t hash) {
    // The old vertex buffer is released and the slot reset first, so a failed build leaves no
    // vertices and zero counts rather than the old shape. The texture slot is found before
    // building because build_scene_mesh needs its base.
    MeshSlot& mesh = g_scene.meshes[static_cast<size_t>(index)];
    if (mesh.vertices != nullptr) {
        g_scene.api->BufferRelease(mesh.vertices);
    }
    mesh = MeshSlot{};
    mesh.hash = hash;
    mesh.texture_slot = texture_slot_for(object.texture_base);
    const uint8_t* slot_base =
        mesh.texture_slot >= 0 ? g_scene.textures[static_cast<size_t>(mesh.texture_slot)].base : nullptr;
    mesh.slot_base = slot_base;

    // The copy lets the log name each face code seen for the first time in this build.
    const FaceCounts before = g_face_counts;
    const SceneMeshBuild built =
        build_scene_mesh(object.shape, object.texture_base, slot_base, view.focal_y, view.colour_level_table, g_face_counts);
    if (scene_log_wanted()) {
        for (int32_t code = 0; code < kSceneFaceCodes; ++code) {
            if (before[static_cast<size_t>(code)] == 0 && g_face_counts[static_cast<size_t>(code)] != 0) {
                SDL_Log("tracé 3D : première face de code %d", code);
            }
        }
    }
    ++g_scene.info.mesh_builds;
    mesh.pages_needed = built.pages_needed;
    // A shape with no vertices is a success with no buffer; draw_walk skips it.
    if (built.vertices.empty()) {
        return true;
    }
    const uint64_t bytes = built.vertices.size() * sizeof(SceneVertex);
    mesh.vertices = create_buffer(bytes, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
    if (mesh.vertices == nullptr) {
        return false;
    }
    g_scene.api->QueueWriteBuffer(g_scene.queue, mesh.vertices, 0, built.vertices.data(), bytes);
    mesh.opaque = built.opaque;
    mesh.blended = built.blended;
    return true;
}

// The mesh's texture slot is in use this frame, with at least the mesh's pages.
void use_pages(int32_t mesh_index) {
    // The first mesh in a frame resets the slot's count; later ones raise it to the largest:
    // meshes needing 2 and 5 pages give 5 layers.
    const MeshSlot& mesh = g_scene.meshes[static_cast<size_t>(mesh_index)];
    if (mesh.texture_slot < 0) {
        return;
    }
    TextureSlot& slot = g_scene.textures[static_cast<size_t>(mesh.texture_slot)];
    if (slot.used_frame != g_scene.frame) {
        slot.used_frame = g_scene.frame;
        slot.pages_needed = 0;
    }
    slot.pages_needed = std::max(slot.pages_needed, mesh.pages_needed);
}

int32_t mesh_for(const SceneObject& object, const SceneView& view) {
    if (object.shape == nullptr) {
        return -1;
    }
    // A negative slot means the slot table gave none, and the object is not drawn; fresh means the
    // slot was just given to this shape.
    const MeshSlotLookup found = mesh_slot_lookup(g_scene.mesh_slots, object.shape, g_scene.frame);
    if (found.slot < 0) {
        return -1;
    }
    const uint32_t hash = scene_shape_hash(object.shape);
    const MeshSlot& mesh = g_scene.meshes[static_cast<size_t>(found.slot)];
    // Built again when its words changed, or when its texture set is not the one it was built
    // for (a shape at an address used before, or a slot handed over since).
    const uint8_t* base = object.texture_base != nullptr ? slot_base_of(object.texture_base) : nullptr;
    // A mesh without a texture slot stays current only while the object still has no texture base;
    // one with a slot needs both its remembered base and the slot's present base to match the
    // object's block.
    const bool slot_current = mesh.texture_slot < 0
                                  ? base == nullptr
                                  : mesh.slot_base == base &&
                                        g_scene.textures[static_cast<size_t>(mesh.texture_slot)].base == base;
    if (found.fresh || mesh.hash != hash || !slot_current) {
        build_mesh(found.slot, object, view, hash);
    }
    // Marks the pages even when no rebuild happened, so upload_pages, which runs after every
    // object, sees the slot as used this frame.
    use_pages(found.slot);
    return found.slot;
}

// The computation and upload are skipped when the table addresses and all 1024 palette bytes (256
// words) match the last ones; called only for views the GPU draws.
void update_materials(const SceneView& view, const uint32_t palette[256]) {
    MaterialCache& cache = g_scene.material_cache;
    if (cache.valid && cache.transparent == view.transparent_table && cache.shade == view.shade_table &&
        cache.translucent == view.translucent_table && std::memcmp(cache.palette.data(), palette, 1024) == 0) {
        return;
    }
    cache.transparent = view.transparent_table;
    cache.shade = view.shade_table;
    cache.translucent = view.translucent_table;
    std::memcpy(cache.palette.data(), palette, 1024);
    cache.valid = true;
    compute_scene_materials(view.transparent_table, view.shade_table, view.translucent_table, palette,
                            g_scene.material_values);
    ++g_scene.info.material_builds;
    g_scene.api->QueueWriteBuffer(g_scene.queue, g_scene.materials, 0, g_scene.material_values.data(),
                                  sizeof(SceneMaterials));
}

// Only slots used in this frame and needing pages are handled. A slot whose texture or view cannot
// be made is skipped this frame; its bind group stays null and draw_walk passes over its meshes.
void upload_pages() {
    const WebGpuApi& wgpu = *g_scene.api;
    for (int32_t i = 0; i < g_scene.texture_count; ++i) {
        TextureSlot& slot = g_scene.textures[static_cast<size_t>(i)];
        if (slot.used_frame != g_scene.frame || slot.pages_needed <= 0) {
            continue;
        }
        const auto layers = static_cast<uint32_t>(slot.pages_needed);
        // Textures only grow: a slot with 5 layers needing 3 keeps its texture and uploads 3
        // pages.
        if (slot.layers < slot.pages_needed) {
            release_texture_slot(slot);
            WGPUTextureDescriptor desc = WGPU_TEXTURE_DESCRIPTOR_INIT;
            desc.size = {256, 256, layers};
            desc.format = WGPUTextureFormat_R8Uint;
            desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
            desc.mipLevelCount = 1;
            desc.sampleCount = 1;
            slot.texture = wgpu.DeviceCreateTexture(g_scene.device, &desc);
            if (slot.texture == nullptr) {
                continue;
            }
            WGPUTextureViewDescriptor view_desc = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
            view_desc.format = WGPUTextureFormat_R8Uint;
            view_desc.dimension = WGPUTextureViewDimension_2DArray;
            view_desc.mipLevelCount = 1;
            view_desc.arrayLayerCount = layers;
            WGPUTextureView view = wgpu.TextureCreateView(slot.texture, &view_desc);
            if (view == nullptr) {
                release_texture_slot(slot);
                continue;
            }
            WGPUBindGroupEntry entry = WGPU_BIND_GROUP_ENTRY_INIT;
            entry.binding = 0;
            entry.textureView = view;
            WGPUBindGroupDescriptor group_desc = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
            group_desc.layout = g_scene.layout1;
            group_desc.entryCount = 1;
            group_desc.entries = &entry;
            slot.group = wgpu.DeviceCreateBindGroup(g_scene.device, &group_desc);
            // The bind group holds its own reference to the view.
            wgpu.TextureViewRelease(view);  // the bind group keeps it
            slot.layers = slot.pages_needed;
        }
        // Every frame: animated textures change their pages in place.
        WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        destination.texture = slot.texture;
        WGPUTexelCopyBufferLayout layout = WGPU_TEXEL_COPY_BUFFER_LAYOUT_INIT;
        layout.bytesPerRow = 256;
        layout.rowsPerImage = 256;
        // Each upload reads layers x 65536 bytes from the slot base: 3 pages read 196608 bytes.
        const WGPUExtent3D size = {256, 256, layers};
        wgpu.QueueWriteTexture(g_scene.queue, &destination, slot.base, static_cast<size_t>(layers) * kPageBytes,
                               &layout, &size);
    }
}

// The depth texture is rebuilt only when the target size changes; a false return leaves no depth
// texture, and gpu_scene_draw then skips the pass.
bool ensure_depth(int32_t width, int32_t height) {
    if (g_scene.depth != nullptr && width == g_scene.depth_width && height == g_scene.depth_height) {
        return true;
    }
    release_depth();
    WGPUTextureDescriptor desc = WGPU_TEXTURE_DESCRIPTOR_INIT;
    desc.size = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    desc.format = WGPUTextureFormat_Depth32Float;
    desc.usage = WGPUTextureUsage_RenderAttachment;
    desc.mipLevelCount = 1;
    desc.sampleCount = 1;
    g_scene.depth = g_scene.api->DeviceCreateTexture(g_scene.device, &desc);
    if (g_scene.depth == nullptr) {
        return false;
    }
    g_scene.depth_view = g_scene.api->TextureCreateView(g_scene.depth, nullptr);
    if (g_scene.depth_view == nullptr) {
        release_depth();
        return false;
    }
    g_scene.depth_width = width;
    g_scene.depth_height = height;
    return true;
}

// A view's objects are the frame-wide numbers first to first + count - 1.
struct ViewObjects {
    int32_t first = 0;  // global number of the view's first object
    int32_t count = 0;
};

// Skips views not drawn by the GPU or with an empty scissor, and objects without a mesh, vertices,
// texture slot, bind group or vertices for this pass. The instance index is the object's
// frame-wide number, which selects its object uniform.
void draw_walk(WGPURenderPassEncoder pass, const SceneView* views, const std::array<ViewObjects, kMaxSceneViews>& numbered,
               int32_t view_count, bool blended, const LetterboxRect& box, int32_t frame_width, int32_t frame_height,
               int32_t target_width, int32_t target_height) {
    const WebGpuApi& wgpu = *g_scene.api;
    wgpu.RenderPassEncoderSetPipeline(pass, blended ? g_scene.blended : g_scene.opaque);
    for (int32_t i = 0; i < view_count; ++i) {
        if (views[i].gpu_drawn == 0) {
            continue;
        }
        const ScissorRect s = scene_scissor(views[i], box, frame_width, frame_height, target_width, target_height);
        if (s.empty) {
            continue;
        }
        wgpu.RenderPassEncoderSetScissorRect(pass, s.x, s.y, s.width, s.height);
        const ViewObjects& objects = numbered[static_cast<size_t>(i)];
        for (int32_t g = objects.first; g < objects.first + objects.count; ++g) {
            const int32_t m = g_scene.object_mesh[static_cast<size_t>(g)];
            if (m < 0) {
                continue;
            }
            const MeshSlot& mesh = g_scene.meshes[static_cast<size_t>(m)];
            const uint32_t count = blended ? mesh.blended : mesh.opaque;
            if (mesh.vertices == nullptr || mesh.texture_slot < 0 || count == 0) {
                continue;
            }
            const TextureSlot& slot = g_scene.textures[static_cast<size_t>(mesh.texture_slot)];
            if (slot.group == nullptr) {
                continue;
            }
            wgpu.RenderPassEncoderSetBindGroup(pass, 1, slot.group, 0, nullptr);
            wgpu.RenderPassEncoderSetVertexBuffer(pass, 0, mesh.vertices, 0, WGPU_WHOLE_SIZE);
            // Opaque vertices start at 0, blended ones after them: a mesh with 30 opaque and 12
            // blended draws 30 from vertex 0, then 12 from vertex 30.
            wgpu.RenderPassEncoderDraw(pass, count, 1, blended ? mesh.opaque : 0, static_cast<uint32_t>(g));
            // Counts draws, so an object with both kinds of faces counts twice.
            ++g_scene.info.objects_drawn;
        }
    }
}

// At most once a run, only with ZV_RENDER_SCENE_LOG set and a frame of more than 50 captured
// objects.
void log_statistics(int32_t objects) {
    if (g_statistics_logged || objects <= kStatisticsObjects || !scene_log_wanted()) {
        return;
    }
    g_statistics_logged = true;
    SDL_Log("tracé 3D : %d maillages, %d jeux de textures", g_scene.mesh_slots.count, g_scene.texture_count);
    for (int32_t code = 0; code < kSceneFaceCodes; ++code) {
        if (g_face_counts[static_cast<size_t>(code)] != 0) {
            SDL_Log("  faces de code %d : %lu", code, static_cast<unsigned long>(g_face_counts[static_cast<size_t>(code)]));
        }
    }
}

}  // namespace

// Releases any earlier scene first. api, device and queue are stored, not owned; on failure the
// state is emptied again, so group0 is null and gpu_scene_draw returns at once.
bool gpu_scene_init(const WebGpuApi* api, WGPUDevice device, WGPUQueue queue, WGPUTextureFormat format) {
    gpu_scene_shutdown();
    g_scene.api = api;
    g_scene.device = device;
    g_scene.queue = queue;
    if (!create_layouts_and_pipelines(format) || !create_buffers_and_group()) {
        SDL_Log("WebGPU : tracé 3D impossible");
        gpu_scene_shutdown();
        return false;
    }
    return true;
}

// The frame counter advances only for a frame with views, a frame size and a created scene, before
// any lookup, so used_frame marks this frame.
void gpu_scene_draw(WGPUCommandEncoder encoder, WGPUTextureView target, int32_t target_width, int32_t target_height,
                    const LetterboxRect& box, int32_t frame_width, int32_t frame_height, const uint32_t palette[256]) {
    const SceneView* views = nullptr;
    const int32_t view_count = scene_views(&views);
    if (g_scene.group0 == nullptr || view_count == 0 || frame_width <= 0 || frame_height <= 0) {
        return;
    }
    const WebGpuApi& wgpu = *g_scene.api;
    ++g_scene.frame;
    std::array<ViewObjects, kMaxSceneViews> numbered{};
    int32_t g = 0;
    int32_t captured = 0;
    for (int32_t i = 0; i < view_count; ++i) {
        const SceneView& view = views[i];
        g_scene.view_uniforms[static_cast<size_t>(i)] = scene_view_uniform(view, frame_width, frame_height);
        numbered[static_cast<size_t>(i)].first = g;
        captured += view.object_count;
        // Numbers run on across views: views of 4000 and 3000 objects get 0..3999 and 4000..5999,
        // and the second view keeps 2000 of them.
        for (int32_t j = 0; j < view.object_count && g < kMaxFrameObjects; ++j, ++g) {
            const SceneObject& object = view.objects[j];
            g_scene.object_uniforms[static_cast<size_t>(g)] = scene_object_uniform(object, view, i);
            g_scene.object_mesh[static_cast<size_t>(g)] = mesh_for(object, view);
        }
        numbered[static_cast<size_t>(i)].count = g - numbered[static_cast<size_t>(i)].first;
        // Materials come only from views the GPU draws.
        if (view.gpu_drawn != 0) {
            update_materials(view, palette);
        }
    }
    // Runs after every object, when each slot's page count is final for the frame.
    upload_pages();
    // Only the views and objects of this frame are written; the rest of the buffers keep older
    // data that no draw reads.
    wgpu.QueueWriteBuffer(g_scene.queue, g_scene.views, 0, g_scene.view_uniforms.data(),
                          sizeof(ViewUniform) * static_cast<size_t>(view_count));
    if (g > 0) {
        wgpu.QueueWriteBuffer(g_scene.queue, g_scene.objects, 0, g_scene.object_uniforms.data(),
                              sizeof(ObjectUniform) * static_cast<size_t>(g));
    }
    wgpu.QueueWriteBuffer(g_scene.queue, g_scene.palette, 0, palette, 256 * sizeof(uint32_t));
    if (!ensure_depth(target_width, target_height)) {
        return;
    }

    WGPURenderPassColorAttachment colour = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    colour.view = target;
    // Load keeps the picture already on the target; depth is cleared to 0, the farthest value,
    // each frame and not kept after the pass.
    colour.loadOp = WGPULoadOp_Load;
    colour.storeOp = WGPUStoreOp_Store;
    WGPURenderPassDepthStencilAttachment depth = WGPU_RENDER_PASS_DEPTH_STENCIL_ATTACHMENT_INIT;
    depth.view = g_scene.depth_view;
    depth.depthLoadOp = WGPULoadOp_Clear;
    depth.depthStoreOp = WGPUStoreOp_Discard;
    depth.depthClearValue = 0.0f;
    WGPURenderPassDescriptor pass_desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    pass_desc.colorAttachmentCount = 1;
    pass_desc.colorAttachments = &colour;
    pass_desc.depthStencilAttachment = &depth;
    WGPURenderPassEncoder pass = wgpu.CommandEncoderBeginRenderPass(encoder, &pass_desc);
    // The viewport is the letterbox rectangle, so the scene lands where the frame is shown.
    wgpu.RenderPassEncoderSetViewport(pass, box.x, box.y, box.width, box.height, 0.0f, 1.0f);
    wgpu.RenderPassEncoderSetBindGroup(pass, 0, g_scene.group0, 0, nullptr);
    // All opaque faces of all views are drawn before any blended face, so blended faces test
    // against every opaque depth.
    for (bool blended : {false, true}) {
        draw_walk(pass, views, numbered, view_count, blended, box, frame_width, frame_height, target_width, target_height);
    }
    wgpu.RenderPassEncoderEnd(pass);
    wgpu.RenderPassEncoderRelease(pass);
    // captured counts every object the views report, those past the frame limit included.
    log_statistics(captured);
}

// Releases every mesh buffer up to the slot table's count, every texture slot, the depth texture,
// group 0, the four buffers, both pipelines and both layouts, then rebuilds g_scene in place to
// reset every array. The face counts and the logged flag live outside g_scene and stay as they
// are.
void gpu_scene_shutdown() {
    if (g_scene.api != nullptr) {
        const WebGpuApi& wgpu = *g_scene.api;
        for (int32_t i = 0; i < g_scene.mesh_slots.count; ++i) {
            if (g_scene.meshes[static_cast<size_t>(i)].vertices != nullptr) {
                wgpu.BufferRelease(g_scene.meshes[static_cast<size_t>(i)].vertices);
            }
        }
        for (int32_t i = 0; i < g_scene.texture_count; ++i) {
            release_texture_slot(g_scene.textures[static_cast<size_t>(i)]);
        }
        release_depth();
        if (g_scene.group0 != nullptr) {
            wgpu.BindGroupRelease(g_scene.group0);
        }
        for (WGPUBuffer buffer : {g_scene.views, g_scene.objects, g_scene.palette, g_scene.materials}) {
            if (buffer != nullptr) {
                wgpu.BufferRelease(buffer);
            }
        }
        for (WGPURenderPipeline pipeline : {g_scene.opaque, g_scene.blended}) {
            if (pipeline != nullptr) {
                wgpu.RenderPipelineRelease(pipeline);
            }
        }
        for (WGPUBindGroupLayout layout : {g_scene.layout0, g_scene.layout1}) {
            if (layout != nullptr) {
                wgpu.BindGroupLayoutRelease(layout);
            }
        }
    }
    // The counters are saved around the reset, so they run on across re-inits.
    const GpuSceneInfo info = g_scene.info;
    g_scene.~SceneState();
    new (&g_scene) SceneState();
    g_scene.info = info;
}

// Adds the current slot counts to the counters.
GpuSceneInfo gpu_scene_info() {
    GpuSceneInfo info = g_scene.info;
    info.mesh_slots = g_scene.mesh_slots.count;
    info.texture_slots = g_scene.texture_count;
    return info;
}

}  // namespace zv

#else

#include "display/presenter.h"

namespace zv {

// Without WebGPU every count is zero.
GpuSceneInfo gpu_scene_info() { return {}; }

}  // namespace zv

#endif
