#pragma once

#include <array>
#include <cstdint>

namespace zv {

// The 8-bit blend tables approximated by one RGBA colour per table row, for the GPU's blending
// result = colour + (1 - alpha) x destination: the least-squares fit of each row's results over
// every destination colour.

inline constexpr int32_t kSceneMaterials = 768;  // transparent, shade, translucent: 256 rows each
using SceneMaterials = std::array<std::array<float, 4>, kSceneMaterials>;

// Tables may be null (their 256 materials are then zero); `palette` entries are 0x..RRGGBB.
void compute_scene_materials(const uint8_t* transparent, const uint8_t* shade, const uint8_t* translucent,
                             const uint32_t palette[256], SceneMaterials& out);

}  // namespace zv
