// The builder's choice of film triangles that show, against the game's own fills.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "datagen/films/menu_film_cover.h"
#include "engine/camera.h"
#include "engine/render.h"
#include "engine/render_commands.h"

namespace zv {
namespace {

using datagen::film::CoverRule;
using datagen::film::CoverTriangle;
using datagen::film::visible_triangles;

// One frame size serves both visible_triangles and the canvas, so the judged frame and the drawn
// frame match.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;

// cover_of makes Flat and Textured opaque covers. SeeThrough and Shadow are not opaque, so they
// never hide what lies below them.
enum class Kind { Flat, Textured, SeeThrough, Shadow };

struct Tri {
    Kind kind;
    // Three (x, y) vertices stored as pairs: xy[2k] is x and xy[2k+1] is y.
    std::array<int32_t, 6> xy;  // 1/256 pixel
    // The fill colour for Flat and the shade level for Shadow; the other kinds ignore it.
    uint8_t colour;
};

// Maps a test triangle to the cover judge's input. Flat gets the Flat rule, Shadow gets Box, and
// Textured and SeeThrough both get Affine.
CoverTriangle cover_of(const Tri& t) {
    CoverTriangle c;
    c.rule = t.kind == Kind::Flat ? CoverRule::Flat : t.kind == Kind::Shadow ? CoverRule::Box : CoverRule::Affine;
    c.opaque = t.kind == Kind::Flat || t.kind == Kind::Textured;
    for (size_t k = 0; k < 3; ++k) {
        c.x[k] = t.xy[2 * k];
        c.y[k] = t.xy[2 * k + 1];
    }
    return c;
}

// Draws the triangles with the game's fills into a frame of colour 0.
class Canvas {
public:
    // Fills three 256x256 tables indexed row*256+column. page_ is a texture that repeats
    // diagonally and is 0 at (0,0). identity_ row 0 returns the column and every other row r
    // returns r, so source colour 0 lets the destination show. For example identity_[0*256+9] is 9
    // and identity_[5*256+9] is 5. shade_ averages row and column.
    Canvas() : page_(65536), identity_(65536), shade_(65536) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                page_[y * 256 + x] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
                identity_[y * 256 + x] = static_cast<uint8_t>(y == 0 ? x : y);
                shade_[y * 256 + x] = static_cast<uint8_t>((x + y) / 2);
            }
        }
    }

    // Builds one command per chosen triangle, in input order, and renders them onto a frame of
    // colour 0. When `only` is given it needs one entry per triangle, and a false entry skips that
    // triangle. The command vectors are reserved to tris.size() before any emplace_back, so no
    // vector reallocates. That keeps every pointer pushed into `list` valid until draw_view reads
    // it.
    std::vector<uint8_t> draw(const std::vector<Tri>& tris, const std::vector<bool>* only = nullptr) {
        // Clearing drops the previous call's commands, so each draw starts from an empty list.
        flats_.clear();
        affines_.clear();
        tables_.clear();
        shadows_.clear();
        flats_.reserve(tris.size());
        affines_.reserve(tris.size());
        tables_.reserve(tris.size());
        shadows_.reserve(tris.size());
        std::vector<DrawCommand*> list;
        for (size_t i = 0; i < tris.size(); ++i) {
            if (only != nullptr && !(*only)[i]) {
                continue;
            }
            const Tri& t = tris[i];
            const auto& p = t.xy;
            switch (t.kind) {
            case Kind::Flat: {
                CmdFlat& c = flats_.emplace_back();
                c.head.type = 15;
                c.xa = p[0], c.ya = p[1], c.xb = p[2], c.yb = p[3], c.xc = p[4], c.yc = p[5];
                c.colour = t.colour;
                list.push_back(&c.head);
                break;
            }
            case Kind::Textured: {
                CmdAffine& c = affines_.emplace_back();
                c.head.type = 17;
                c.xa = p[0], c.ya = p[1], c.xb = p[2], c.yb = p[3], c.xc = p[4], c.yc = p[5];
                c.uv = kUv.data();
                // Every textured triangle shares the same uv triple and texture page.
                c.texture = page_.data();
                list.push_back(&c.head);
                break;
            }
            case Kind::SeeThrough: {
                CmdAffineTable& c = tables_.emplace_back();
                c.affine.head.type = 18;
                c.affine.xa = p[0], c.affine.ya = p[1], c.affine.xb = p[2], c.affine.yb = p[3];
                c.affine.xc = p[4], c.affine.yc = p[5];
                c.affine.uv = kUv.data();
                c.affine.texture = page_.data();
                // With identity_ as the table, texels of colour 0 in page_ leave the pixel below
                // unchanged. This is what makes the triangle see-through.
                c.table = identity_.data();
                list.push_back(&c.affine.head);
                break;
            }
            case Kind::Shadow: {
                CmdShadow& c = shadows_.emplace_back();
                c.head.type = 19;
                c.xa = p[0], c.ya = p[1], c.xb = p[2], c.yb = p[3], c.xc = p[4], c.yc = p[5];
                // The shadow's level comes from the colour field, and shade_ is the table it
                // reads.
                c.level = t.colour;
                c.shade = shade_.data();
                list.push_back(&c.head);
                break;
            }
            }
        }
        // A null pointer ends the draw list.
        list.push_back(nullptr);
        // Pixels that no triangle touches stay 0. A hidden triangle that was wrongly dropped
        // therefore shows up as a changed pixel.
        std::vector<uint8_t> frame(size_t{kWidth} * kHeight, 0);
        ViewRecord view;
        view.draw_list = list.data();
        view.target = view.target2 = frame.data();
        view.colour_level = identity_.data();
        // Inclusive bounds: 319 and 199 for a 320x200 frame.
        view.x1 = kWidth - 1;
        view.y1 = kHeight - 1;
        // Sets the target size before draw_view, which draws into it.
        render_target_size(kWidth, kHeight);
        draw_view(&view, false);
        return frame;
    }

private:
    // Three (u, v) pairs in 1/256 texel, one per vertex in vertex order: (0,0), (255,30) and
    // (40,255).
    static constexpr std::array<int32_t, 6> kUv = {0, 0, 255 * 256, 30 * 256, 40 * 256, 255 * 256};
    std::vector<uint8_t> page_, identity_, shade_;
    std::vector<CmdFlat> flats_;
    std::vector<CmdAffine> affines_;
    std::vector<CmdAffineTable> tables_;
    std::vector<CmdShadow> shadows_;
};

// Pixels in 1/256, on the film's 1/16 pixel grid.
constexpr int32_t px(double v) { return static_cast<int32_t>(v * 16) * 16; }

// Each case lists triangles in drawing order with one expected visibility flag per triangle. The
// three big triangles share legs from 50 to 200 px, so the small one at 100..110 px lies inside
// each of them. A small triangle hidden only by opaque cover drawn later is dropped. Drawing it
// after the cover keeps it.
TEST(MenuFilmCover, DropsWhatLeavesNoPixel) {
    const Tri small_square_a{Kind::Textured, {px(100), px(100), px(110), px(100), px(100), px(110)}, 0};
    const Tri big_flat{Kind::Flat, {px(50), px(50), px(200), px(50), px(50), px(200)}, 9};
    const Tri big_see_through{Kind::SeeThrough, {px(50), px(50), px(200), px(50), px(50), px(200)}, 0};
    // The sliver's y values come from px: px(20.6) is 329*16, which is 20.5625 px, and px(20.9) is
    // 334*16, which is 20.875 px. Both lie between row centres 20.5 and 21.5.
    const Tri big_shadow{Kind::Shadow, {px(50), px(50), px(200), px(50), px(50), px(200)}, 40};
    // Between the centres of two pixel rows: no centre lies inside.
    const Tri sliver{Kind::Textured, {px(10), px(20.6), px(60), px(20.6), px(30), px(20.9)}, 0};
    // Every x is negative, so the whole triangle lies left of the frame.
    const Tri off_frame{Kind::Flat, {px(-40), px(10), px(-5), px(10), px(-20), px(60)}, 9};
    struct Case {
        const char* what;
        std::vector<Tri> tris;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {"painted over by an opaque triangle", {small_square_a, big_flat}, {false, true}},
        {"seen through a see-through one", {small_square_a, big_see_through}, {true, true}},
        {"shaded by a shadow", {small_square_a, big_shadow}, {true, true}},
        {"drawn after the cover", {big_flat, small_square_a}, {true, true}},
        {"no pixel centre inside", {sliver}, {false}},
        {"beside the frame", {off_frame}, {false}},
    };
    for (const Case& c : cases) {
        std::vector<CoverTriangle> list;
        for (const Tri& t : c.tris) {
            list.push_back(cover_of(t));
        }
        // The whole flag vector is compared, so the count and order of flags must match the input
        // list.
        EXPECT_EQ(visible_triangles(list, kWidth, kHeight), c.visible) << c.what;
    }
}

// Many triangles of every size, some beyond the frame: leaving out those judged hidden changes
// no pixel of the game's drawing.
TEST(MenuFilmCover, LeavingOutHiddenTrianglesChangesNoPixel) {
    // The fixed seed makes every run draw the same triangles. next(range) steps a linear
    // congruential generator and returns a value in [0, range) from the bits above the low 8;
    // range must be positive.
    uint32_t seed = 12345;
    auto next = [&](int32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    Canvas canvas;
    size_t dropped = 0, kept = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<Tri> tris;
        for (int i = 0; i < 300; ++i) {
            Tri t;
            const int32_t kind = next(10);
            // Of every ten draws, four give Flat, four Textured, one SeeThrough and one Shadow.
            t.kind = kind < 4 ? Kind::Flat : kind < 8 ? Kind::Textured : kind < 9 ? Kind::SeeThrough : Kind::Shadow;
            // The colour lies in 1..255, so no flat triangle paints the frame's starting colour 0.
            t.colour = static_cast<uint8_t>(1 + next(255));
            // Big, small and tiny triangles around a corner that may lie outside the frame.
            const int32_t size = std::array<int32_t, 4>{8, 64, 1600, 4000}[static_cast<size_t>(next(4))];
            // next(400*16) - 640 gives corners from -40 px to just under 360 px across, with the
            // same 40 px margin vertically.
            const int32_t x0 = next((kWidth + 80) * 16) - 40 * 16, y0 = next((kHeight + 80) * 16) - 40 * 16;
            for (size_t k = 0; k < 3; ++k) {
                // Each vertex is spread up to size/2 either way around the corner, then multiplied
                // by 16 to reach 1/256 pixel on the same 1/16 grid as px.
                t.xy[2 * k] = (x0 + next(size) - size / 2) * 16;
                t.xy[2 * k + 1] = (y0 + next(size) - size / 2) * 16;
            }
            tris.push_back(t);
        }
        std::vector<CoverTriangle> list;
        for (const Tri& t : tris) {
            list.push_back(cover_of(t));
        }
        const std::vector<bool> visible = visible_triangles(list, kWidth, kHeight);
        for (bool v : visible) {
            (v ? kept : dropped) += 1;
        }
        // The same canvas draws twice, first only the kept triangles and then all of them. Equal
        // frames mean each dropped triangle left no pixel.
        EXPECT_EQ(canvas.draw(tris, &visible), canvas.draw(tris)) << "round " << round;
    }
    // Both kinds turn up, so the comparison means something.
    EXPECT_GT(dropped, 500u);
    // Over 12 rounds of 300 triangles, 3600 in all, each side must exceed 500.
    EXPECT_GT(kept, 500u);
}

}  // namespace
}  // namespace zv
