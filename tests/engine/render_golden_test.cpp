// Whole pictures of small scenes, compared by CRC-32 of the 8-bit target. Set ZV_PREVIEW_DIR to
// get them as PNG files to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/scene_fixture.h"

namespace zv {
namespace {

using test::colour;
using test::Scene;
using test::ShapeBuilder;

constexpr int32_t C = Scene::kCentre;

// The camera stands 200 units up, looking along +z and a little down.
void standard_camera(Scene& s) { s.look(C, 200, C, 100, 0); }

// A textured floor of 4 x 8 tiles of 300 units, from z = 0 to z = 2400 in front of its object;
// each tile holds the whole page.
int32_t* floor_shape(Scene& s, int32_t code = 17) {
    ShapeBuilder b;
    int32_t v[5][9];
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 9; ++j) {
            v[i][j] = b.vertex(-600 + 300 * i, 0, 300 * j);
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            b.textured(code, v[i][j], v[i][j + 1], v[i + 1][j], {0, 255, 0, 0, 255, 255});
            b.textured(code, v[i + 1][j], v[i][j + 1], v[i + 1][j + 1], {255, 255, 0, 0, 255, 0});
        }
    }
    return s.add_shape(b);
}

// A cube of half size h, faces of six colours, outward faces wound the same way.
int32_t* cube_shape(Scene& s, int32_t h, bool textured_top) {
    ShapeBuilder b;
    int32_t v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = b.vertex(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    }
    // Quads as (a, b, c, d) going round the face.
    const int32_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int q = 0; q < 6; ++q) {
        const int32_t* f = quads[q];
        if (textured_top && q == 2) {
            b.textured(17, v[f[0]], v[f[1]], v[f[2]], {0, 0, 255, 0, 255, 255});
            b.textured(17, v[f[0]], v[f[2]], v[f[3]], {0, 0, 255, 255, 0, 255});
            continue;
        }
        b.face({15, v[f[0]], v[f[1]], v[f[2]], colour(2 + 2 * q, 13)});
        b.face({15, v[f[0]], v[f[2]], v[f[3]], colour(2 + 2 * q, 11)});
    }
    b.face({0});
    return s.add_shape(b);
}

void flat_scene(Scene& s) {
    standard_camera(s);
    ShapeBuilder near_b;
    near_b.face({15, near_b.vertex(-150, -150, 0), near_b.vertex(150, -100, 0), near_b.vertex(0, 150, 0),
                 colour(6, 14)});
    // The same triangle both ways round: only the one facing the camera is drawn.
    ShapeBuilder far_b;
    const int32_t a = far_b.vertex(-400, -300, 0);
    const int32_t b = far_b.vertex(-50, 250, 0);
    const int32_t c = far_b.vertex(350, -250, 0);
    far_b.face({15, a, b, c, colour(1, 15)});
    far_b.face({15, a, c, b, colour(12, 12)});
    s.add_object(s.add_shape(near_b), C + 80, 200, C + 900);
    s.add_object(s.add_shape(far_b), C - 100, 200, C + 1500);
}

void affine_floor_scene(Scene& s) {
    standard_camera(s);
    s.camera->perspective = 0;
    s.add_object(floor_shape(s), C, 0, C + 100);
}

void perspective_floor_scene(Scene& s) {
    standard_camera(s);
    s.camera->perspective = 1;
    s.add_object(floor_shape(s), C, 0, C + 100);
}

void billboard_scene(Scene& s) {
    standard_camera(s);
    ShapeBuilder back;
    const int32_t b0 = back.vertex(-800, -600, 0);
    const int32_t b1 = back.vertex(-800, 400, 0);
    const int32_t b2 = back.vertex(800, -600, 0);
    const int32_t b3 = back.vertex(800, 400, 0);
    back.face({15, b0, b2, b1, colour(5, 10)});
    back.face({15, b3, b1, b2, colour(8, 9)});
    s.add_object(s.add_shape(back), C, 200, C + 2000);
    // Code 7: a shading disc scaled with the distance; code 8: a coloured disc at screen size.
    ShapeBuilder sprites;
    const int32_t p = sprites.vertex(150, 0, 0);
    const int32_t q = sprites.vertex(-200, -50, 300);
    // 64 texels over 200 units at the 320 x 200 focal length: 1024 x 253 x 200.
    sprites.face({7, p, 0, 0, 64 * 256, 64 * 256, 65536, 51814400, 51814400});
    sprites.face({8, q, 64 * 256, 0, 128 * 256, 64 * 256, 65536, 65536, 65536});
    s.add_object(s.add_shape(sprites), C, 220, C + 1000);
}

void shadow_scene(Scene& s) {
    standard_camera(s);
    s.add_object(floor_shape(s), C, 0, C + 100);
    ShapeBuilder shadow;
    const int32_t a = shadow.vertex(-250, 0, -200);
    const int32_t b = shadow.vertex(250, 0, -200);
    const int32_t c = shadow.vertex(0, 0, 300);
    shadow.face({20, a, c, b, 100});
    shadow.face({0});
    s.add_object(s.add_shape(shadow), C - 100, 0, C + 900, 110);
}

void turned_scene(Scene& s) {
    standard_camera(s);
    s.add_object(cube_shape(s, 120, true), C + 150, 250, C + 900, 0, 0, {200, 450, 100});
    s.add_object(cube_shape(s, 80, false), C - 200, 150, C + 1100);
}

void mirror_scene(Scene& s) {
    turned_scene(s);
    s.add_object(floor_shape(s), C, 0, C + 100);
    s.camera->mirror = -1.0;
}

struct GoldenCase {
    const char* name;
    void (*build)(Scene&);
    uint32_t crc_320;
    uint32_t crc_800;
};

const GoldenCase kGolden[] = {
    {"flat", flat_scene, 0x968ffa55, 0x70cdef5e},
    {"affine_floor", affine_floor_scene, 0xa1514d59, 0x83c6244d},
    {"perspective_floor", perspective_floor_scene, 0x04b8d320, 0x96a6e890},
    {"billboard", billboard_scene, 0xa786d28c, 0x1939c26d},
    {"shadow", shadow_scene, 0x2b084670, 0xc699fcd2},
    {"turned", turned_scene, 0xf6c6360f, 0xfd781633},
    {"mirror", mirror_scene, 0x80aeffdd, 0x9c9cfea4},
};

TEST(RenderGolden, SmallScenesAtBothSizes) {
    for (const GoldenCase& g : kGolden) {
        for (const auto& [w, h, expected] : {std::tuple{320, 200, g.crc_320}, std::tuple{800, 600, g.crc_800}}) {
            Scene s(w, h);
            g.build(s);
            s.render();
            EXPECT_GT(s.command_count(), 0) << g.name;
            EXPECT_EQ(s.crc(), expected) << g.name << " at " << w << " x " << h << std::hex << ": 0x" << s.crc();
        }
    }
}

TEST(RenderGolden, Previews) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the preview pictures";
    }
    std::filesystem::create_directories(dir);
    for (const GoldenCase& g : kGolden) {
        for (const auto& [w, h] : {std::pair{320, 200}, std::pair{800, 600}}) {
            Scene s(w, h);
            g.build(s);
            s.render();
            s.save_png(std::string(dir) + "/render_" + g.name + "_" + std::to_string(w) + ".png");
        }
    }
}

}  // namespace
}  // namespace zv
