/*
 * Tests for texture animation. A shape registered as a strip lists frames, one per face, and each
 * step moves the faces of the level's objects that lie on one frame's tile onto the next frame's
 * tile. Shapes are flat int32 arrays whose face records are rewritten in place, so the tests read
 * the arrays after each step. The fixture starts the engine and object world and clears the
 * registered animations before and after each test. Each test creates its objects before
 * registering the strip.
 */
#include "loading/texture_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/objects.h"
#include "engine/world.h"

namespace zv {
namespace {

// Tile width in u used by every strip here. A step moves u by this much when the frame's tile
// changes column.
constexpr int32_t kTile = 16384;

// One textured triangle (code 17) with its three u, v and its page.
std::vector<int32_t> triangle(int32_t u, int32_t v, int32_t page) {
    // An 11-value record: code, three vertex indices, three u,v pairs and the page. The pairs make
    // a 100-unit triangle from the given corner, so offset 4 is the first u, offset 9 is the last
    // v and offset 10 is the page.
    return {17, 0, 1, 2, u, v, u + 100, v, u, v + 100, page};
}

// A shape of three vertices and the given faces.
std::vector<int32_t> shape(const std::vector<std::vector<int32_t>>& faces) {
    // An 11-value header: the vertex count 3, the face count, then three vertices of three
    // coordinates each. The first face record therefore starts at index 11.
    std::vector<int32_t> s = {3, static_cast<int32_t>(faces.size()), 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const auto& f : faces) {
        s.insert(s.end(), f.begin(), f.end());
    }
    return s;
}

class TextureAnimations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(engine_init(), nullptr);
        ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
        ClearTextureAnimations();
    }
    void TearDown() override {
        ClearTextureAnimations();
        engine_release();
    }
    void add(std::vector<int32_t>& s, int32_t texture_set) {
        ObjectHandle h;
        h.x = h.z = 1000;
        // The third argument is the texture set. Only objects in the set passed to
        // RegisterTextureAnimation are animated, as the car test shows.
        ASSERT_EQ(object_create(&h, s.data(), texture_set, 0, 0, -1, 0), 0);
    }
};

TEST_F(TextureAnimations, ARepeatedTileHasNoFacesOfItsOwnAndTheCycleRepeats) {
    // Strip frames A (tile 0, 0 of page 0), B (tile 1, 0 of page 1), A again.
    std::vector<int32_t> strip = shape({triangle(0, 0, 0), triangle(kTile, 0, 65536), triangle(0, 0, 0)});
    std::vector<int32_t> water = shape({triangle(200, 300, 0)});
    add(strip, 0);
    add(water, 0);
    RegisterTextureAnimation(strip.data(), 0);
    ASSERT_EQ(texture_animation_count(), 1);
    // Frame 2 uses frame 0's tile, and faces on that tile are already listed under frame 0, so
    // frame 2 holds none.
    EXPECT_EQ(texture_animation_faces(0, 2), 0) << "the second A";
    const int32_t face = 11;  // the water's first face record
    std::vector<int32_t> pages;
    std::vector<int32_t> us;
    for (int step = 0; step < 4; ++step) {
        AdvanceTextureAnimations();
        pages.push_back(water[face + 10]);
        us.push_back(water[face + 4]);
    }
    // The water starts on A (u 200, page 0). Step one moves A to B: u + kTile, page 65536. Step
    // two moves B back to A. Step three finds no faces listed for the second A, so the water
    // stays. Step four moves A to B again.
    EXPECT_EQ(pages, (std::vector<int32_t>{65536, 0, 0, 65536})) << "A -> B -> A -> A -> B";
    EXPECT_EQ(us, (std::vector<int32_t>{200 + kTile, 200, 200, 200 + kTile}));
    EXPECT_EQ(water[face + 9], 400) << "v moves with its tile (here not at all)";
}

TEST_F(TextureAnimations, AFaceOnATileBorderMovesWithBothLists) {
    std::vector<int32_t> strip = shape({triangle(0, 0, 0), triangle(kTile, 0, 0)});
    // The same header with one face whose u values are all kTile. That is the edge shared by tile
    // 0 and tile 1, so the face lies on both frames' tiles.
    std::vector<int32_t> border = {3, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 17, 0, 1, 2, kTile, 0, kTile, 100, kTile, 200, 0};
    add(strip, 0);
    add(border, 0);
    RegisterTextureAnimation(strip.data(), 0);
    AdvanceTextureAnimations();
    EXPECT_EQ(border[11 + 4], kTile) << "+tile from the first list, -tile from the second";
}

TEST_F(TextureAnimations, OnlyTexturedStripsOfTheLevelsTexturesAnimate) {
    std::vector<int32_t> empty = {0, 0};
    // The first face has code 20 and only five values, so it is not textured. The strip is
    // refused, as is the shape with no faces at all.
    std::vector<int32_t> flat_first = shape({{20, 0, 1, 2, 40}, triangle(0, 0, 0)});
    RegisterTextureAnimation(empty.data(), 0);
    RegisterTextureAnimation(flat_first.data(), 0);
    EXPECT_EQ(texture_animation_count(), 0);

    std::vector<int32_t> strip = shape({triangle(0, 0, 0), triangle(kTile, 0, 0)});
    std::vector<int32_t> car = shape({triangle(10, 10, 0)});
    add(strip, 0);
    // The car uses texture set 1, which is not the set registered below, so its face must stay at
    // u 10.
    add(car, 1);
    RegisterTextureAnimation(strip.data(), 0);
    ASSERT_EQ(texture_animation_count(), 1);
    EXPECT_EQ(texture_animation_faces(0, 0), 1) << "the strip's own first face; the car's set never";
    AdvanceTextureAnimations();
    EXPECT_EQ(car[11 + 4], 10);
}

TEST_F(TextureAnimations, AShapeSharedByTwoObjectsStepsOnce) {
    std::vector<int32_t> strip = shape({triangle(0, 0, 0), triangle(kTile, 0, 0)});
    std::vector<int32_t> water = shape({triangle(50, 50, 0)});
    add(water, 0);
    // The same array backs two objects, and u must move by one tile, not two.
    add(water, 0);
    RegisterTextureAnimation(strip.data(), 0);
    AdvanceTextureAnimations();
    EXPECT_EQ(water[11 + 4], 50 + kTile);
}

TEST_F(TextureAnimations, TheTracksIntervalSetsTheRhythm) {
    std::vector<int32_t> strip = shape({triangle(0, 0, 0), triangle(kTile, 0, 0)});
    add(strip, 0);
    RegisterTextureAnimation(strip.data(), 0);
    int32_t steps = 0;
    int32_t last = strip[11 + 4];
    for (int tick = 0; tick < 40; ++tick) {
        texture_animation_tick(1);  // every 20 object ticks
        steps += strip[11 + 4] != last ? 1 : 0;
        last = strip[11 + 4];
    }
    // Forty ticks at an interval of 20 give exactly two steps.
    EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace zv
