/*
 * Tests the 2D layer: images packed into shelves on 64 KB atlas pages, the sprite handle pool, and
 * sprite drawing with hotspots, clipping, blend tables and scaling onto a small 8-bit canvas. Each
 * test starts from a freshly initialised engine and sprite pool drawing into a zeroed canvas, and
 * the image registry is reset afterwards, so ids and pages begin anew every time. Positions handed
 * to draw_sprite are in 1/256 pixel, so 5 * 256 is pixel row 5.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/atlas.h"
#include "engine/draw2d.h"
#include "engine/image_registry.h"

namespace zv {
namespace {

// Owns the canvas the sprites are drawn into and every pixel buffer handed to a sprite, so those
// buffers stay alive for the whole test.
class Draw2dTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine2d_init();
        sprite_pool_init();
        canvas_.assign(static_cast<size_t>(kW) * kH, 0);
        draw_set_destination(canvas_.data(), kW, kW, kH, 8);
    }
    void TearDown() override { image_registry_reset(); }

    // Each call adds a solid w x h buffer; growing pixels_ moves the inner vectors, whose storage
    // keeps its address, so earlier sprites still point at valid pixels.
    SpriteHandle* make_sprite(int32_t w, int32_t h, uint8_t colour, int32_t hx = 0, int32_t hy = 0) {
        pixels_.emplace_back(static_cast<size_t>(w) * h, colour);
        SpriteDesc desc{w, h, pixels_.back().data(), w, hx, hy};
        return sprite_create(&desc, nullptr);
    }
    uint8_t at(int32_t x, int32_t y) const { return canvas_[static_cast<size_t>(y) * kW + x]; }

    static constexpr int32_t kW = 64;
    static constexpr int32_t kH = 48;
    std::vector<uint8_t> canvas_;
    std::vector<std::vector<uint8_t>> pixels_;
};

TEST_F(Draw2dTest, ShelvesPackByHeightAndPagesAreFreedWithTheirLastImage) {
    std::vector<uint8_t> px(256 * 16, 7);
    // Three 16-row images with a 256 pitch: a takes columns 0 to 199 of the first shelf, b needs
    // 100 more and opens a second shelf, and c (56) fits after b, giving 100 + 56 = 156 of 256.
    const int32_t a = image_register(ImageRecord{"a", 200, 16, px.data(), 256, false}, 0);
    const int32_t b = image_register(ImageRecord{"b", 100, 16, px.data(), 256, false}, 0);
    const int32_t c = image_register(ImageRecord{"c", 56, 16, px.data(), 256, false}, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(atlas_shelf_count(), 2) << "200 + 100 does not fit one shelf";
    // Shelves share the page pitch of 256 bytes, so a shelf 16 rows down starts 16 * 256 bytes
    // later.
    EXPECT_EQ(image_get(b).pixels - image_get(a).pixels, 16 * 256) << "second shelf right below";
    EXPECT_EQ(image_get(c).pixels, image_get(b).pixels + 100) << "the newest shelf is tried first";
    const int32_t d = image_register(ImageRecord{"d", 100, 16, px.data(), 256, false}, 0);
    EXPECT_EQ(image_get(d).pixels, image_get(b).pixels + 156) << "fills the newest shelf exactly";
    const int32_t e = image_register(ImageRecord{"e", 56, 16, px.data(), 256, false}, 0);
    // The newest shelf is full (156 + 100 = 256), so e goes back to a's shelf at 200 + 56 = 256.
    EXPECT_EQ(image_get(e).pixels, image_get(a).pixels + 200) << "then the older shelf";
    EXPECT_EQ(atlas_shelf_count(), 2);
    image_unregister(d);
    image_unregister(e);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image_get(a).pixels) & 0xFFFF, 0u) << "page is 64 KB-aligned";

    image_unregister(a);
    image_unregister(b);
    image_unregister(c);
    EXPECT_EQ(atlas_page_count(), 0);
    // With every image gone the page is released, and id 1 is free to hand out again.
    EXPECT_EQ(image_register(ImageRecord{"again", 10, 10, px.data(), 256, false}, 0), 1) << "lowest free id";
    EXPECT_EQ(atlas_page_count(), 1);

    EXPECT_EQ(image_register(ImageRecord{"big", 300, 10, px.data(), 256, false}, 0), 2);
    EXPECT_FALSE(image_get(2).packed) << "too wide to pack";
    // An out-of-range id reads back as the record named "default" rather than failing.
    EXPECT_EQ(image_register(ImageRecord{}, 5000), 0);
    EXPECT_EQ(image_get(4000).name, "default");
}

TEST_F(Draw2dTest, SpriteCreateCases) {
    SpriteHandle* s = make_sprite(4, 4, 3);
    ASSERT_NE(s, nullptr);
    const int32_t id = s->image_id;
    std::vector<uint8_t> other(2 * 2, 9);
    // The hotspot 256 is one pixel in the 1/256 units; reusing the handle swaps the image in place
    // while keeping its id.
    SpriteDesc replacement{2, 2, other.data(), 2, 256, 0};
    EXPECT_EQ(sprite_create(&replacement, s), s) << "same handle, same id, new image";
    EXPECT_EQ(s->image_id, id);
    EXPECT_EQ(image_get(id).width, 2);
    EXPECT_EQ(s->hotspot_x, 256);
    // A null description frees the handle and returns its id to 0; freeing again is harmless and
    // the pool count is restored.
    EXPECT_EQ(sprite_create(nullptr, s), nullptr);
    EXPECT_EQ(s->image_id, 0);
    EXPECT_EQ(sprite_create(nullptr, s), nullptr) << "a freed handle is not freed twice";
    EXPECT_EQ(sprite_free_count(), kSpriteHandleCount);
    EXPECT_EQ(sprite_create(nullptr, nullptr), nullptr);
    for (int i = 0; i < kSpriteHandleCount; ++i) {
        ASSERT_NE(make_sprite(1, 1, 1), nullptr);
    }
    EXPECT_EQ(make_sprite(1, 1, 1), nullptr) << "pool exhausted";
}

TEST_F(Draw2dTest, HotspotRoundsDownAndClipsTheFirstColumn) {
    pixels_.push_back({1, 2, 3, 4});
    // Hotspot 128 is half a pixel, so the corner falls at -0.5, is rounded down to -1, and pixel 1
    // is clipped off the left edge.
    SpriteDesc desc{4, 1, pixels_.back().data(), 4, 128, 0};  // corner at x = -0.5 px
    SpriteHandle* s = sprite_create(&desc, nullptr);
    draw_sprite(s, 0, 5 * 256, nullptr);
    EXPECT_EQ(at(0, 5), 2);
    EXPECT_EQ(at(1, 5), 3);
    EXPECT_EQ(at(2, 5), 4);
    EXPECT_EQ(at(3, 5), 0);
}

TEST_F(Draw2dTest, ClipRectangleAcceptanceAndEffect) {
    // The clip is given as corners with exclusive right and bottom, so it must lie inside the 64 x
    // 48 canvas and enclose at least one pixel.
    EXPECT_EQ(draw_set_clip(0, 0, kW, kH), 1);
    EXPECT_EQ(draw_set_clip(0, 0, kW + 1, kH), 0);
    EXPECT_EQ(draw_set_clip(10, 10, 10, 20), 0) << "empty";
    EXPECT_EQ(draw_set_clip(10, 10, 20, 20), 1);
    EXPECT_EQ(draw_set_clip(-1, 0, 5, 5), 0);
    SpriteHandle* s = make_sprite(30, 30, 6);
    draw_sprite(s, 0, 0, nullptr);
    EXPECT_EQ(at(9, 15), 0);
    EXPECT_EQ(at(10, 10), 6);
    EXPECT_EQ(at(19, 19), 6);
    EXPECT_EQ(at(20, 19), 0);
    EXPECT_EQ(at(19, 20), 0);
}

TEST_F(Draw2dTest, BlendTableDecidesOpaqueOrSeeThrough) {
    pixels_.push_back({0, 5, 0, 5});
    SpriteDesc desc{4, 1, pixels_.back().data(), 4, 0, 0};
    SpriteHandle* s = sprite_create(&desc, nullptr);
    canvas_.assign(canvas_.size(), 9);
    draw_sprite(s, 0, 0, nullptr);
    EXPECT_EQ(at(0, 0), 0) << "opaque table copies colour 0 too";

    // Indexed as src * 256 + dst; source colour 0 keeps the destination, and any other colour
    // replaces it.
    uint8_t* transparent = alloc_blend_table();
    for (int src = 0; src < 256; ++src) {
        for (int dst = 0; dst < 256; ++dst) {
            transparent[src * 256 + dst] = static_cast<uint8_t>(src == 0 ? dst : src);
        }
    }
    set_blend_table(transparent);
    canvas_.assign(canvas_.size(), 9);
    draw_sprite(s, 0, 0, nullptr);
    EXPECT_EQ(at(0, 0), 9);
    EXPECT_EQ(at(1, 0), 5);
    set_blend_table(nullptr);
    EXPECT_EQ(blend_table(), opaque_blend_table());
    free_blend_table(transparent);
}

TEST_F(Draw2dTest, ScaledSpriteCoversTheScaledArea) {
    SpriteHandle* s = make_sprite(8, 8, 4);
    // Scale 2 turns the 8 x 8 sprite into 16 x 16 starting at pixel 10, so columns and rows 10 to
    // 25 are covered and 26 is not.
    const SpriteTransform twice{2.0f, 0.0f};
    draw_sprite(s, 10 * 256, 10 * 256, &twice);
    int32_t count = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            count += at(x, y) == 4 ? 1 : 0;
        }
    }
    EXPECT_EQ(count, 16 * 16);
    EXPECT_EQ(at(10, 10), 4);
    EXPECT_EQ(at(25, 25), 4);
    EXPECT_EQ(at(26, 26), 0);
}

}  // namespace
}  // namespace zv
