/*
 * Tests the 3D renderer through the Scene fixture: how faces are filed into depth buckets and
 * drawn, how each kind of draw command fills the 8-bit target, and how command type, texture
 * level, mirroring, clipping and room limits are chosen. Some tests build objects and call render,
 * which transforms them and fills a draw list. Others hand-build a null-terminated list of
 * commands and pass s.view to draw_view directly. engine_tables() exposes the transformed vertices
 * and the draw list of the latest render, and several tests read them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render_faces.h"
#include "engine/scene_fixture.h"
#include "engine/shapes.h"
#include "engine/textures.h"

namespace zv {
namespace {

using test::colour;
using test::Scene;
using test::ShapeBuilder;

constexpr int32_t C = Scene::kCentre;

// A triangle standing across the view 1000 units ahead, facing the camera.
ShapeBuilder upright_triangle(int32_t code_word, int32_t value) {
    ShapeBuilder b;
    const int32_t a = b.vertex(-200, -150, 0);
    const int32_t c = b.vertex(0, 150, 0);
    const int32_t d = b.vertex(200, -150, 0);
    // The corners are given in the order a, d, c, which faces the camera; the order 0, 1, 2 faces
    // away, as the mirror test uses.
    b.face({code_word, a, d, c, value});
    return b;
}

// A lying textured triangle: the depths of its corners differ. It spans `texels` of the page.
ShapeBuilder lying_triangle(int32_t code_word, int32_t texels = 256) {
    ShapeBuilder b;
    const int32_t a = b.vertex(-200, 0, 0);
    const int32_t c = b.vertex(200, 0, 0);
    const int32_t d = b.vertex(0, 0, 300);
    // Texel coordinates are in 1/256 texel, so t is the last step of `texels` texels, and the
    // final 0 selects page 0.
    const int32_t t = texels * 256 - 1;
    b.face({code_word, a, d, c, 0, t, t / 2, 0, t, t, 0});
    return b;
}

// The target is row-major, so row y starts at y * width.
uint8_t pixel(const Scene& s, int32_t x, int32_t y) { return s.target[static_cast<size_t>(y) * s.width + x]; }

TEST(FaceBucket, NearerForObjectsInFrontOfScenery) {
    struct Case {
        int32_t depth, code, priority, bucket;
    } cases[] = {
        {500, 17, 0, 500},     {500, 17, 99, 500},   {500, 15, 100, 408},  {50, 15, 100, 0},
        {500, 17, 210, 416},   {500, 21, 210, 336},  {500, 18, 210, 408},  {500, 20, 110, 424},
        {500, 20, 210, 424},   {500, 20, 0, 500},    {500, 22, 0, 420},    {500, 23, 150, 328},
        {7000, 15, 0, 5999},   {-5, 15, 0, 0},
    };
    // Each row is depth, code, priority and the expected bucket. Code 15 at priority 100 moves 500
    // to 408, and code 22 moves 80 nearer even at priority 0. Results are held to 0-5999, so 50
    // and -5 give 0 and 7000 gives 5999.
    for (const Case& c : cases) {
        EXPECT_EQ(face_bucket(c.depth, c.code, c.priority), c.bucket) << c.depth << " " << c.code << " " << c.priority;
    }
}

TEST(Render, FacesOfOneBucketAreDrawnInReverseFilingOrder) {
    Scene s(320, 200);
    s.look(C, 0, C, 0, 0);
    ShapeBuilder b = upright_triangle(15, colour(6, 12));
    b.face({15, 0, 2, 1, colour(12, 12)});  // same corners, same bucket, filed second
    s.add_object(s.add_shape(b), C, 0, C + 1000);
    DrawCommand** list = s.render();
    const auto commands = test::draw_list_commands(list);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(reinterpret_cast<const CmdFlat*>(commands[0])->colour, colour(12, 12)) << "filed last, drawn first";
    EXPECT_EQ(pixel(s, 160, 100), colour(6, 12)) << "the face filed first ends up on top";
}

TEST(Render, PriorityObjectsAreDrawnInFrontOfNearerScenery) {
    Scene s(320, 200);
    s.look(C, 0, C, 0, 0);
    // A car part 100 units behind a wall still shows in front of it: priority 100 moves its
    // faces 92 buckets nearer (the wall's bucket is about 240, the car part's about 320).
    s.add_object(s.add_shape(upright_triangle(15, colour(6, 12))), C, 0, C + 300);
    // The fifth argument is the object's priority.
    s.add_object(s.add_shape(upright_triangle(15, colour(12, 12))), C, 0, C + 400, 100);
    s.render();
    EXPECT_EQ(pixel(s, 160, 100), colour(12, 12));
}

TEST(Render, Skip3dDrawsOnlyTheClear) {
    Scene s(320, 200);
    // The clear uses colour-level entry 5 * 256 + 3, which is read back below as the background.
    CmdClear clear{{0}, 5, 3 << 8};
    CmdFlat flat{{15}, 0, 0, 0, 300 * 256, 0, 0, 0, 200 * 256, 0, colour(6, 12), 0};
    DrawCommand* list[] = {&clear.head, &flat.head, nullptr};
    s.view.draw_list = list;
    std::fill(s.target.begin(), s.target.end(), 0);
    // true skips the 3D commands, so the flat triangle is not drawn and only the clear is.
    draw_view(&s.view, true);
    const uint8_t background = s.colour_level.get()[5 * 256 + 3];
    EXPECT_TRUE(std::all_of(s.target.begin(), s.target.end(), [&](uint8_t p) { return p == background; }));
    draw_view(&s.view, false);
    // Pixel (1, 1) lies inside the triangle with corners (0, 0), (300, 0) and (0, 200), while
    // (319, 199) lies past its long edge.
    EXPECT_EQ(pixel(s, 1, 1), colour(6, 12));
    EXPECT_EQ(pixel(s, 319, 199), background);
}

TEST(Render, FlatAndShadowTrianglesKeepTheirEdgeRules) {
    Scene s(320, 200);
    const uint8_t flat_colour = colour(6, 12);
    const uint8_t background = colour(0, 15);
    // Corners (10, 10), (20, 10), (10, 20) in pixels, given in 1/256 pixel.
    CmdFlat flat{{15}, 10 * 256, 10 * 256, 0, 20 * 256 + 200, 10 * 256, 0, 10 * 256, 20 * 256 + 100, 0, flat_colour, 0};
    CmdShadow shadow{{19}, 110 * 256, 10 * 256, 120 * 256, 10 * 256, 110 * 256, 20 * 256, 255, s.shade.get()};
    DrawCommand* list[] = {&flat.head, &shadow.head, nullptr};
    s.view.draw_list = list;
    std::fill(s.target.begin(), s.target.end(), background);
    draw_view(&s.view, false);
    // Returns the first and last column in [x0, x1) of row y that hold c, or (-1, -1) when none
    // does.
    auto run = [&](int32_t y, int32_t x0, int32_t x1, uint8_t c) {
        int32_t first = -1, last = -1;
        for (int32_t x = x0; x < x1; ++x) {
            if (pixel(s, x, y) == c) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return std::pair{first, last};
    };
    // Flat: snapped corners, rows 10-20 and both ends of every row.
    EXPECT_EQ(run(10, 0, 100, flat_colour), std::pair(10, 20));
    EXPECT_EQ(run(15, 0, 100, flat_colour), std::pair(10, 15));
    EXPECT_EQ(run(20, 0, 100, flat_colour), std::pair(10, 10));
    EXPECT_EQ(run(21, 0, 100, flat_colour), std::pair(-1, -1));
    // Shadow: rows sampled at their lower edge, right end left out, the bottom row not drawn.
    const uint8_t shaded = s.shade.get()[255 * 256 + background];
    EXPECT_EQ(run(10, 100, 200, shaded), std::pair(110, 118));
    EXPECT_EQ(run(18, 100, 200, shaded), std::pair(110, 110));
    EXPECT_EQ(run(19, 100, 200, shaded), std::pair(-1, -1));
    EXPECT_EQ(run(9, 100, 200, shaded), std::pair(-1, -1));
}

TEST(Render, OnlyDrawableCommandTypesTouchThePicture) {
    Scene s(320, 200);
    const uint8_t background = colour(0, 15);
    // An x of 5 and 255/256 pixel lands in column 5.
    CmdDot inside{{2}, 5 * 256 + 255, 7 * 256, 255, s.shade.get()};
    // x = 320 is one past the last column.
    CmdDot outside{{2}, 320 * 256, 7 * 256, 255, s.shade.get()};
    CmdPoint point{{1}, 50 * 256, 50 * 256, 0, 3, 0};
    CmdLine line{{11}, 0, 0, 0, 300 * 256, 190 * 256, 0, 3, 0, 0};
    CmdFlat hidden{{16}, 0, 0, 0, 300 * 256, 0, 0, 0, 190 * 256, 0, 3, 0};
    DrawCommand unknown{99};
    DrawCommand* list[] = {&inside.head, &outside.head, &point.head, &line.head, &hidden.head, &unknown, nullptr};
    s.view.draw_list = list;
    std::fill(s.target.begin(), s.target.end(), background);
    draw_view(&s.view, false);
    EXPECT_EQ(pixel(s, 5, 7), s.shade.get()[255 * 256 + background]);
    // Exactly one pixel differs from the background: the point, the line, the hidden flat, type 99
    // and the dot at 320 draw nothing.
    EXPECT_EQ(std::count(s.target.begin(), s.target.end(), background), static_cast<long>(s.target.size() - 1));
}

TEST(Render, TurnedObjectAnglesAreBroughtIntoATurn) {
    uint32_t crc[2] = {};
    int16_t stored[2] = {};
    // A full turn is 3600 units, so -300 + 3600 = 3300 draws the same picture.
    const int32_t angles[2] = {-300, 3300};
    for (int i = 0; i < 2; ++i) {
        Scene s(320, 200);
        s.look(C, 0, C, 0, 0);
        ObjectHandle& h = s.add_object(s.add_shape(upright_triangle(15, colour(6, 12))), C, 0, C + 800, 0, 0,
                                       {200, angles[i], 300});
        s.render();
        EXPECT_EQ(s.command_count(), 1);
        crc[i] = s.crc();
        stored[i] = h.object->b;
    }
    EXPECT_EQ(stored[0], 3300) << "written back";
    EXPECT_EQ(crc[0], crc[1]);
}

TEST(Render, TriangleJustLeftOfTheViewIsDroppedBeforeAnyCommand) {
    Scene s(320, 200);
    s.look(C, 0, C, 0, 0);
    ShapeBuilder b;
    const int32_t top = b.vertex(600, -20, 0);
    const int32_t bottom = b.vertex(600, 20, 0);
    b.face({15, top, b.vertex(601, 0, 0), bottom, colour(6, 12)});
    s.add_object(s.add_shape(b), C, 0, C + 1000);
    s.render();
    ASSERT_EQ(s.command_count(), 1);
    // These are the transformed vertices of the last render, with x in 1/256 pixel, so dividing by
    // 256 gives the column.
    const TransformedVertex* v = engine_tables()->vertices;
    const int32_t right = std::max({v[0].x, v[1].x, v[2].x});
    ASSERT_GT(right, 0);
    // Every corner lies in the column just left of the view's first column.
    s.view.x0 = right / 256 + 1;
    ASSERT_LE(std::min({v[0].x, v[1].x, v[2].x}), right);
    ASSERT_EQ(std::min({v[0].x, v[1].x, v[2].x}) / 256, s.view.x0 - 1);
    // Every corner now lies left of the view's first column, so the face is dropped before it is
    // filed.
    s.render();
    EXPECT_EQ(s.command_count(), 0);
    // Moving x0 back one column puts the rightmost corner's column inside the view again.
    s.view.x0 -= 1;
    s.render();
    EXPECT_EQ(s.command_count(), 1);
}

TEST(Render, MirrorFlipsThePictureAndKeepsTheSameFaces) {
    Scene s(320, 200);
    s.look(C, 100, C, 50, 30);
    ShapeBuilder b = upright_triangle(15, colour(6, 12));
    b.face({15, 0, 1, 2, colour(12, 12)});  // facing away
    s.add_object(s.add_shape(b), C + 120, 0, C + 1000);
    auto flats = [](DrawCommand** list) {
        std::vector<CmdFlat> out;
        for (const DrawCommand* c : test::draw_list_commands(list)) {
            out.push_back(*reinterpret_cast<const CmdFlat*>(c));
        }
        return out;
    };
    const std::vector<CmdFlat> normal = flats(s.render());
    s.camera->mirror = -1.0;
    const std::vector<CmdFlat> mirrored = flats(s.render());
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_EQ(mirrored.size(), 1u);
    // The front face stays the only one drawn even though negating x reverses its winding on
    // screen.
    EXPECT_EQ(mirrored[0].colour, colour(6, 12));
    // This is twice column 160 in 1/256 pixel, so a mirrored x is 320 * 256 - x, a reflection
    // across the picture's middle, while y is kept.
    const int32_t axis = 2 * 160 * 256;
    EXPECT_EQ(mirrored[0].xa, axis - normal[0].xa);
    EXPECT_EQ(mirrored[0].xb, axis - normal[0].xb);
    EXPECT_EQ(mirrored[0].xc, axis - normal[0].xc);
    EXPECT_EQ(mirrored[0].ya, normal[0].ya);
}

TEST(Render, PerspectiveFadesOutBetween481And720) {
    Scene s(320, 200);
    s.look(C, 150, C, 100, 0);
    ObjectHandle& h = s.add_object(s.add_shape(lying_triangle(17)), C, 0, C + 200);
    // Move the triangle away until its depth measure is exactly 600.
    int32_t depth = 0;
    const TransformedVertex* v = nullptr;
    // The loop steps one unit at a time until the three corner depths, summed and shifted right by
    // 4, give exactly 600; the assert after the loop fails if no z from 200 to 1999 hits it.
    for (int32_t z = 200; z < 2000 && depth != 600; ++z) {
        h.z = C + z;
        // The handle's new z has to take effect before the next render, and the test expects the
        // call to return 0.
        ASSERT_EQ(KX_MOVEOBJECT(&h), 0);
        DrawCommand** list = s.render();
        v = engine_tables()->vertices;
        depth = (v[0].z + v[1].z + v[2].z) >> 4;
        if (depth == 600) {
            ASSERT_EQ(test::draw_list_commands(list).size(), 1u);
            // Type 20 is the perspective command.
            ASSERT_EQ(list[0]->type, 20);
        }
    }
    ASSERT_EQ(depth, 600);
    const auto& p = *reinterpret_cast<const CmdPerspective*>(engine_tables()->draw_list[0]);
    const int32_t mean = (v[0].z + v[1].z + v[2].z) / 3;
    // Face corners a, b, c are vertices 0, 2, 1.
    EXPECT_EQ(p.za, (v[0].z - mean) / 2 + mean);
    EXPECT_EQ(p.zb, (v[2].z - mean) / 2 + mean);
    EXPECT_EQ(p.zc, (v[1].z - mean) / 2 + mean);
    EXPECT_NE(p.za, v[0].z);
}

TEST(Render, WhichTexturedFacesGetPerspective) {
    struct Case {
        int32_t code_word;
        int16_t priority;
        int32_t perspective;
        int32_t type;
    } cases[] = {
        {17, 0, 1, 20},
        {17, 0, 0, 17},
        {21, 0, 1, 20},
        {18, 0, 1, 21},
        {19, 0, 0, 18},
        {(0x4D << 16) | 18, 0, 1, 18},  // never with perspective
        {(0x4D << 16) | 23, 0, 1, 18},
        {(0x4D << 16) | 17, 0, 1, 20},  // the mark only counts for see-through faces
        {17, 110, 1, 17},
        {17, 200, 1, 20},
        {22, 302, 1, 21},
        {17, 210, 1, 17},
    };
    // Each row gives the code word, the object priority, the camera's perspective switch and the
    // expected command type. With perspective on, codes 17 and 21 give 20 and code 18 gives 21,
    // while the priorities 110 and 210 turn code 17 back to 17.
    for (const Case& c : cases) {
        Scene s(320, 200);
        s.look(C, 150, C, 100, 0);
        s.camera->perspective = c.perspective;
        s.add_object(s.add_shape(lying_triangle(c.code_word)), C, 0, C + 300, c.priority);
        DrawCommand** list = s.render();
        ASSERT_EQ(test::draw_list_commands(list).size(), 1u) << std::hex << c.code_word;
        EXPECT_EQ(list[0]->type, c.type) << std::hex << c.code_word << std::dec << " priority " << c.priority;
    }
}

TEST(Render, BlurredLevelsForFacesSeenSmall) {
    Scene s(320, 200, true);
    s.look(C, 150, C, 100, 0);
    s.camera->perspective = 0;
    s.add_object(s.add_shape(lying_triangle(17, 16)), C, 0, C + 300);
    s.add_object(s.add_shape(lying_triangle(17)), C, 0, C + 4000);
    s.add_object(s.add_shape(lying_triangle(18)), C + 300, 0, C + 4000);
    const TextureLevels* set = texture_set(0);
    ASSERT_TRUE(texture_levels_exist());
    std::vector<const uint8_t*> textures;
    for (const DrawCommand* c : test::draw_list_commands(s.render())) {
        textures.push_back(reinterpret_cast<const CmdAffine*>(c)->texture);
    }
    // Far to near: the far faces first.
    ASSERT_EQ(textures.size(), 3u);
    // The two far faces lie at the same depth, so their order in the list is not fixed and either
    // order is accepted.
    EXPECT_TRUE((textures[0] == set->level[0] && textures[1] == set->level[2]) ||
                (textures[1] == set->level[0] && textures[0] == set->level[2]))
        << "far opaque face: level 2; see-through faces always level 0";
    EXPECT_EQ(textures[2], set->level[0]) << "near face with few texels";
}

TEST(Render, TexturedFacesNeedTexturesToReadFrom) {
    Scene s(320, 200);
    s.look(C, 150, C, 100, 0);
    ShapeBuilder b = lying_triangle(17);
    // A flat face on the same corners is kept for both objects.
    b.face({15, 0, 2, 1, colour(6, 12)});
    b.face({17, 0, 2, 1, 0, 0, 0, 0, 0, 0, 5 * 65536});  // page 5 of a two-page set
    int32_t* shape = s.add_shape(b);
    s.add_object(shape, C, 0, C + 300);
    s.add_object(shape, C, 0, C + 600, 0, 7);  // set 7 was never filled
    // Set 7 drops both textured faces of the second object, and page 5 drops the second textured
    // face of the first.
    s.render();
    EXPECT_EQ(s.command_count(), 3) << "both flat faces and the first object's good textured face";
}

TEST(Render, ViewsPastTheirRoomDropFacesInsteadOfWritingPastTheEnd) {
    // 16 000 small see-through faces of 11 words each: the command memory runs out first; then
    // 20 000 flat faces: the links run out.
    for (const auto& [code, faces, expected] : {std::tuple{23, 16000, 150000 / 11}, std::tuple{15, 20000, 14000}}) {
        Scene s(320, 200);
        s.look(C, 150, C, 100, 0);
        s.camera->perspective = 1;
        ShapeBuilder b;
        // There are 200 small triangles of three vertices each, and face f reuses triangle f %
        // 200.
        for (int i = 0; i < 200; ++i) {
            b.vertex(-100 + i, 0, 0);
            b.vertex(-98 + i, 0, 0);
            b.vertex(-100 + i, 0, 20);
        }
        for (int f = 0; f < faces; ++f) {
            const int32_t base = 3 * (f % 200);
            if (code == 15) {
                b.face({15, base, base + 2, base + 1, colour(6, 12)});
            } else {
                b.face({code, base, base + 2, base + 1, 0, 0, 0, 2560, 2560, 0, 0});
            }
        }
        s.add_object(s.add_shape(b), C, 0, C + 400);
        // A view rectangle reaching past the target is cut to it.
        s.view.x1 = 5000;
        s.view.y1 = 5000;
        DrawCommand** list = s.render();
        EXPECT_EQ(s.command_count(), expected) << code;
        EXPECT_EQ(render_dropped_faces(), faces - expected) << code;
        EXPECT_EQ(test::draw_list_commands(list).size(), static_cast<size_t>(expected));
    }
}

TEST(Render, ObjectsPastTheVertexRoomAreLeftOut) {
    Scene s(320, 200);
    s.look(C, 150, C, 100, 0);
    ShapeBuilder big;
    // The shape has 40000 vertices, all at the origin, for a single face.
    for (int i = 0; i < 40000; ++i) {
        big.vertex(0, 0, 0);
    }
    big.face({15, 0, 1, 2, colour(6, 12)});
    int32_t* shape = s.add_shape(big);
    ObjectHandle& first = s.add_object(shape, C, 0, C + 300);
    ObjectHandle& second = s.add_object(shape, C, 0, C + 310);
    first.object->radius = second.object->radius = 100;
    s.render();
    EXPECT_EQ(s.camera->vertex_count, 40000);
    const EngineTables* t = engine_tables();
    ASSERT_EQ(s.camera->visible_count, 2);
    // Both objects are visible, but the vertex count stays at 40000, and exactly one of them has
    // -1 as its vertex start.
    EXPECT_EQ(std::count(t->object_vertex_start, t->object_vertex_start + 2, -1), 1);
}

}  // namespace
}  // namespace zv
