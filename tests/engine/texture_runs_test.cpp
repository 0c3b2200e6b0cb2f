// The textured fills' SIMD paths against their plain ones: random triangles and stretches must
// give the same bytes either way.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render_fill_textured.h"
#include "engine/texture_runs.h"

namespace zv {
namespace {

struct SimdOff {
    SimdOff() { texture_runs_allow_simd(false); }
    ~SimdOff() { texture_runs_allow_simd(true); }
};

// A page and a table whose every byte differs from its neighbours, each starting on a word
// boundary, with the page at the very end of its block so a read past it would leave the block.
struct Pages {
    std::vector<uint32_t> block = std::vector<uint32_t>(4 * 65536 / 4);
    uint8_t* texture = reinterpret_cast<uint8_t*>(block.data()) + 3 * 65536;
    uint8_t* table = reinterpret_cast<uint8_t*>(block.data()) + 65536;
    explicit Pages(std::mt19937& random) {
        for (int i = 0; i < 65536; ++i) {
            texture[i] = static_cast<uint8_t>(random());
            table[i] = static_cast<uint8_t>(random());
        }
    }
};

constexpr int32_t kWidth = 1100;  // spans longer than the runs set up at once
constexpr int32_t kHeight = 300;

// Something under the triangles for the tables to mix with.
std::vector<uint8_t> start_picture() {
    std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint8_t>(i * 131 + i / kWidth * 7);
    }
    return picture;
}

RenderSurface surface(std::vector<uint8_t>& picture, int32_t left, int32_t top) {
    return RenderSurface{picture.data(), kWidth, left, top, kWidth - left / 2, kHeight - top / 2};
}

template <typename Draw>
void expect_same_bytes(Draw draw) {
    std::mt19937 random(77);
    const Pages pages(random);
    for (int trial = 0; trial < 120; ++trial) {
        const uint32_t seed = static_cast<uint32_t>(random());
        std::mt19937 a(seed);
        std::mt19937 b(seed);
        std::vector<uint8_t> fast = start_picture();
        std::vector<uint8_t> plain = fast;
        const int32_t left = static_cast<int32_t>(random() % 40), top = static_cast<int32_t>(random() % 40);
        draw(surface(fast, left, top), a, pages);
        {
            SimdOff off;
            draw(surface(plain, left, top), b, pages);
        }
        ASSERT_EQ(fast, plain) << "trial " << trial;
    }
}

// Corners from well inside to far outside the picture (1/256 pixel), depths from the nearest to
// far away, texture coordinates over several wraps of the page.
int32_t coordinate(std::mt19937& r, int32_t extent) {
    const int32_t spread = r() % 4 == 0 ? 4 * extent : extent;
    return static_cast<int32_t>(r() % static_cast<uint32_t>(spread + extent)) * 256 - extent * 128;
}

TEST(TextureRuns, PerspectiveTrianglesMatchThePlainFill) {
    expect_same_bytes([](const RenderSurface& s, std::mt19937& r, const Pages& pages) {
        for (int i = 0; i < 4; ++i) {
            CmdPerspective cmd{};
            cmd.texture = pages.texture;
            cmd.xa = coordinate(r, kWidth), cmd.ya = coordinate(r, kHeight);
            cmd.xb = coordinate(r, kWidth), cmd.yb = coordinate(r, kHeight);
            cmd.xc = coordinate(r, kWidth), cmd.yc = coordinate(r, kHeight);
            const uint32_t depth = r() % 3 == 0 ? 60000u : 600u;
            cmd.za = static_cast<int32_t>(r() % depth), cmd.zb = static_cast<int32_t>(r() % depth);
            cmd.zc = static_cast<int32_t>(r() % depth);
            int32_t* uv[] = {&cmd.ua, &cmd.va, &cmd.ub, &cmd.vb, &cmd.uc, &cmd.vc};
            for (int32_t* t : uv) {
                *t = static_cast<int32_t>(r() % 400000u) - 100000;
            }
            fill_perspective_triangle(s, cmd, i % 2 == 0 ? nullptr : pages.table);
        }
    });
}

TEST(TextureRuns, AffineTrianglesMatchThePlainFill) {
    expect_same_bytes([](const RenderSurface& s, std::mt19937& r, const Pages& pages) {
        for (int i = 0; i < 4; ++i) {
            int32_t uv[6];
            for (int32_t& t : uv) {
                t = static_cast<int32_t>(r() % 400000u) - 100000;
            }
            CmdAffine cmd{};
            cmd.texture = pages.texture;
            cmd.uv = uv;
            cmd.xa = coordinate(r, kWidth), cmd.ya = coordinate(r, kHeight);
            cmd.xb = coordinate(r, kWidth), cmd.yb = coordinate(r, kHeight);
            cmd.xc = coordinate(r, kWidth), cmd.yc = coordinate(r, kHeight);
            fill_affine_triangle(s, cmd, i % 2 == 0 ? nullptr : pages.table);
        }
    });
}

// Every length from none to a few blocks, steps of either sign that wrap the page.
TEST(TextureRuns, StretchesMatchThePlainCopy) {
    if (!texture_runs_have_simd()) {
        GTEST_SKIP() << "this processor lacks the AVX-512 the SIMD path needs";
    }
    std::mt19937 random(5);
    const Pages pages(random);
    for (int32_t count = 0; count <= 50; ++count) {
        for (const uint8_t* table : {static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(pages.table)}) {
            const auto u = static_cast<uint32_t>(random()), v = static_cast<uint32_t>(random());
            const auto du = static_cast<int32_t>(random()) >> (random() % 20);
            const auto dv = static_cast<int32_t>(random()) >> (random() % 20);
            std::vector<uint8_t> fast(64, 0xA5), plain(64, 0xA5);
            texture_stretch_simd(fast.data() + 1, count, u, v, du, dv, pages.texture, table);
            texture_stretch_plain(plain.data() + 1, count, u, v, du, dv, pages.texture, table);
            ASSERT_EQ(fast, plain) << count << " pixels";
        }
    }
}

}  // namespace
}  // namespace zv
