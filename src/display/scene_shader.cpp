/*
 * Holds the WGSL source of the GPU scene as one raw string. The vertex stage finds the object by
 * instance index and its view by offset.w, then rotates and translates the shape vertex into
 * camera space. It builds clip coordinates from the view's projection and misc rows, scaling dot
 * and translucent corners by w. fragment_opaque draws the paletted texel as is; fragment_blended
 * chooses between a palette colour and a material row by the kind in the high 16 bits of page.
 */
#include "display/scene_shader.h"

namespace zv {

// Layouts must match ViewUniform (80 bytes), ObjectUniform (64 bytes), SceneVertex (32 bytes) and
// the 768 SceneMaterials. Group 1 holds the texture pages, indexed by the low 16 bits of page,
// with texel coordinates wrapped to 0..255.
const char* const kSceneShader = R"wgsl(
struct View {
    r0 : vec4f,
    r1 : vec4f,
    r2 : vec4f,
    projection : vec4f,
    misc : vec4f,
};

struct Object {
    offset : vec4f,
    c0 : vec4f,
    c1 : vec4f,
    c2 : vec4f,
};

@group(0) @binding(0) var<storage, read> views : array<View, 4>;
@group(0) @binding(1) var<storage, read> objects : array<Object>;
@group(0) @binding(2) var<storage, read> palette : array<u32, 256>;
@group(0) @binding(3) var<storage, read> materials : array<vec4f, 768>;
@group(1) @binding(0) var pages : texture_2d_array<u32>;

struct VertexIn {
    @location(0) position : vec3f,
    @location(1) texel : vec2f,
    @location(2) page : u32,
    @location(3) corner : vec2f,
};

struct VertexOut {
    @builtin(position) position : vec4f,
    @location(0) texel : vec2f,
    @location(1) @interpolate(flat) page : u32,
};

@vertex fn vertex_main(v : VertexIn, @builtin(instance_index) instance : u32) -> VertexOut {
    let object = objects[instance];
    let view = views[u32(object.offset.w)];
    let world = object.offset.xyz + object.c0.xyz * v.position.x + object.c1.xyz * v.position.y +
                object.c2.xyz * v.position.z;
    let x = dot(view.r0.xyz, world);
    let y = dot(view.r1.xyz, world);
    let w = dot(view.r2.xyz, world) + view.misc.x;
    let kind = v.page >> 16u;
    var corner = v.corner;
    if (kind == 4u || kind == 5u) {
        corner = corner * w;
    }
    var out : VertexOut;
    out.position = vec4f(view.projection.x * w + view.projection.y * x + corner.x * view.misc.z,
                         view.projection.z * w + view.projection.w * y - corner.y * view.misc.w,
                         view.misc.y, w);
    out.texel = v.texel;
    out.page = v.page;
    return out;
}

fn texel_index(texel : vec2f, page : u32) -> u32 {
    let at = vec2i(floor(texel)) & vec2i(255, 255);
    return textureLoad(pages, at, i32(page & 0xFFFFu), 0).r;
}

fn colour(index : u32) -> vec4f {
    let c = palette[index & 255u];
    return vec4f(f32((c >> 16u) & 255u), f32((c >> 8u) & 255u), f32(c & 255u), 255.0) / 255.0;
}

@fragment fn fragment_opaque(in : VertexOut) -> @location(0) vec4f {
    return colour(texel_index(in.texel, in.page));
}

@fragment fn fragment_blended(in : VertexOut) -> @location(0) vec4f {
    let kind = in.page >> 16u;
    if (kind == 3u) {
        return colour(in.page & 255u);
    }
    if (kind == 2u || kind == 4u) {
        return materials[256u + (in.page & 255u)];
    }
    if (kind == 5u) {
        return materials[512u + texel_index(in.texel, in.page)];
    }
    return materials[kind * 256u + texel_index(in.texel, in.page)];
}
)wgsl";

}  // namespace zv
