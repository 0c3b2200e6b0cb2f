#pragma once

namespace zv {

// WGSL of the GPU scene: entry points "vertex_main", "fragment_opaque" and "fragment_blended".
extern const char* const kSceneShader;

}  // namespace zv
