// Shapes turned into the GPU scene's vertex lists, and the materials that stand for the blend
// tables; no GPU needed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "display/scene_materials.h"
#include "display/scene_mesh.h"

namespace zv {
namespace {

// Two vertices' worth of shape with the given faces, each 11 words (textured) or shorter.
std::vector<int32_t> shape_with(const std::vector<std::vector<int32_t>>& faces) {
    std::vector<int32_t> words = {3, static_cast<int32_t>(faces.size()), 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (const auto& f : faces) {
        words.insert(words.end(), f.begin(), f.end());
    }
    return words;
}

std::vector<int32_t> textured(int32_t code, int32_t offset) { return {code, 0, 1, 2, 0, 0, 2560, 0, 0, 2560, offset}; }

struct AlignedFree {
    void operator()(uint8_t* p) const { std::free(p); }
};

TEST(SceneMesh, TexturedFacesOutsideTheSlotsPagesAreLeftOut) {
    std::unique_ptr<uint8_t, AlignedFree> block(static_cast<uint8_t*>(std::aligned_alloc(65536, 65536)));
    const uint8_t* base = block.get();
    FaceCounts counts{};
    // Page 3 and page 255 are drawn; page 256, a negative offset and a code-17 face without a
    // slot are not.
    const auto words = shape_with({textured(17, 3 * 65536), textured(18, 255 * 65536 + 100), textured(17, 256 * 65536),
                                   textured(19, -65536), {20, 0, 1, 2, 77}});
    const SceneMeshBuild mesh = build_scene_mesh(words.data(), base, base, 207, nullptr, counts);
    EXPECT_EQ(mesh.opaque, 3u);
    EXPECT_EQ(mesh.blended, 6u) << "the code-18 face and the shade triangle";
    EXPECT_EQ(mesh.pages_needed, 256);
    ASSERT_EQ(mesh.vertices.size(), 9u);
    EXPECT_EQ(mesh.vertices[0].page, 3u);
    EXPECT_FLOAT_EQ(mesh.vertices[1].texel[0], 10.0f);
    EXPECT_EQ(mesh.vertices[3].page, 255u) << "blended after opaque";
    EXPECT_EQ(mesh.vertices[6].page, kKindShade << 16 | 77u);
    EXPECT_EQ(counts[17], 2u);
    EXPECT_EQ(counts[20], 1u);

    const SceneMeshBuild without_slot = build_scene_mesh(words.data(), base, nullptr, 207, nullptr, counts);
    EXPECT_EQ(without_slot.vertices.size(), 3u) << "only the shade triangle";
}

TEST(SceneMesh, TheHashFollowsTheWordsTheRendererReads) {
    auto words = shape_with({textured(17, 0), {0}, {99, 1, 2, 3}});
    const uint32_t hash = scene_shape_hash(words.data());
    words[words.size() - 1] = 42;  // past the end code: not read
    EXPECT_EQ(scene_shape_hash(words.data()), hash);
    words[5] = 11;  // a vertex coordinate
    EXPECT_NE(scene_shape_hash(words.data()), hash);
    words[0] = -1;
    EXPECT_EQ(scene_shape_hash(words.data()), 0u);
}

TEST(SceneMesh, BillboardsSpanTheirRectangleAroundTheVertex) {
    // Code 8: rectangle 0..64 x 0..32 texels, sizes from the focal length; code 2: a pixel dot.
    const auto words = shape_with({{8, 1, 0, 0, 64 * 256, 32 * 256, 0, 253, 207}, {2, 2, 300}});
    std::unique_ptr<uint8_t, AlignedFree> block(static_cast<uint8_t*>(std::aligned_alloc(65536, 65536)));
    FaceCounts counts{};
    const SceneMeshBuild mesh = build_scene_mesh(words.data(), block.get(), block.get(), 65536, nullptr, counts);
    ASSERT_EQ(mesh.blended, 12u);
    const SceneVertex& top_left = mesh.vertices[0];
    const SceneVertex& bottom_right = mesh.vertices[4];
    EXPECT_EQ(top_left.page >> 16, kKindTranslucent);
    EXPECT_FLOAT_EQ(top_left.position[0], 10.0f) << "vertex 1";
    EXPECT_FLOAT_EQ(top_left.texel[0], 0.0f);
    EXPECT_FLOAT_EQ(bottom_right.texel[0], 64.0f);
    EXPECT_FLOAT_EQ(bottom_right.texel[1], 32.0f);
    // At focal length 65536 a texel covers one pixel across (65536 x 253 / 253) and slightly
    // less down (65536 x 207 / 207.46): half the rectangle is 32 and nearly 16 pixels.
    EXPECT_FLOAT_EQ(top_left.corner[0], -32.0f);
    EXPECT_NEAR(bottom_right.corner[1], 16.0f * 207 / 207.46, 0.01f);
    EXPECT_EQ(mesh.vertices[6].page, kKindDot << 16 | 44u) << "the shade level's low byte";
    EXPECT_FLOAT_EQ(mesh.vertices[7].corner[0], 0.5f);
}

TEST(SceneMaterials, RowsBecomeTheColourAndCoverThatFitTheirResults) {
    std::array<uint32_t, 256> palette{};
    for (uint32_t i = 0; i < 256; ++i) {
        palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 255);
    }
    std::vector<uint8_t> transparent(65536);
    std::vector<uint8_t> shade(65536);
    for (int s = 0; s < 256; ++s) {
        for (int d = 0; d < 256; ++d) {
            transparent[s * 256 + d] = static_cast<uint8_t>(s != 0 ? s : d);
            shade[s * 256 + d] = static_cast<uint8_t>(d);  // every level leaves the colour alone
        }
    }
    auto materials = std::make_unique<SceneMaterials>();
    compute_scene_materials(transparent.data(), shade.data(), nullptr, palette.data(), *materials);
    const auto& see_through = (*materials)[0];
    EXPECT_FLOAT_EQ(see_through[3], 0.0f) << "row 0 lets the destination through";
    EXPECT_NEAR(see_through[0], 0.0f, 1e-6);
    const auto& solid = (*materials)[200];
    EXPECT_FLOAT_EQ(solid[3], 1.0f);
    EXPECT_NEAR(solid[0], 200 / 255.0, 1e-6);
    EXPECT_NEAR(solid[1], 55 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ((*materials)[256 + 9][3], 0.0f) << "an identity shade row";
    EXPECT_EQ((*materials)[512 + 3], (std::array<float, 4>{})) << "no translucent table";
}

}  // namespace
}  // namespace zv
