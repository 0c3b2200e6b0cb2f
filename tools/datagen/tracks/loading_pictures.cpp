// The loading pictures: one illustration of each track's setting, painted in the level's palette.
// The top rows stay an open sky, since the loading bar is drawn over them (kLoadingBarBackdrop).
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "datagen/tracks/level_looks.h"
#include "datagen/pictures/pictures.h"
#include "datagen/pictures/texture_noise.h"

namespace zv::datagen {
namespace {

constexpr int32_t W = kLoadingPictureWidth;
constexpr int32_t H = kLoadingPictureHeight;
// Nothing but sky above this row.
constexpr int32_t kCalmRows = kLoadingBarBackdrop.y + kLoadingBarBackdrop.h + 4;

using noise::fbm;
using noise::random01;

// The whole ramp by default; from and to are passed to strip_of as given.
Strip ramp(pal::Ramp r, int from = 0, int to = -1) { return strip_of(r, from, to); }
// Per-pixel jitter: random01 minus 0.5, so adding it moves a shade both up and down around its
// base value.
double grain(int32_t x, int32_t y, uint32_t seed) { return random01(x, y, seed) - 0.5; }

// The callback returns a palette index, or a negative value to leave that pixel as it is. That is
// why it returns int rather than uint8_t.
template <class F>
void fill_where(Canvas& c, int32_t y0, int32_t y1, F f) {
    // Rows are clamped to 0..H, so callers may pass a range that runs past the picture. Every
    // column is always visited.
    for (int32_t y = std::max(0, y0); y < std::min(H, y1); ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const int v = f(x, y);
            if (v >= 0) {
                c.set(x, y, static_cast<uint8_t>(v));
            }
        }
    }
}

// Sky from the zenith at the top to the horizon row, with soft clouds below the calm rows.
void paint_sky(Canvas& c, int32_t horizon, uint32_t seed, double clouds, const Strip& cloud) {
    const Strip sky = ramp(pal::kRampSky);
    // Fills rows 0 to horizon-1. t is 1 on the top row and falls to 1/horizon on the last sky row,
    // so the top row gets shade value 1.0 and the horizon gets about 0.05.
    fill_where(c, 0, horizon, [&](int32_t x, int32_t y) -> int {
        const double t = 1.0 - static_cast<double>(y) / horizon;
        // Clouds appear only below kCalmRows, and only if clouds is above zero; a clouds value of
        // 0 turns them off entirely. Noise n must exceed 1 - clouds to show a cloud, so 0.55 lets
        // every n above 0.45 through.
        if (clouds > 0 && y > kCalmRows) {
            const double n = fbm(x * 0.5, y * 1.4, 32, 4, seed, 0);
            // Clouds fade in over the first 16 rows below kCalmRows. For example, 8 rows below
            // gives fade 0.5, so clouds thin out towards the loading bar.
            const double fade = std::min(1.0, (y - kCalmRows) / 16.0);
            const double d = (n - (1.0 - clouds)) * fade;
            if (d > 0) {
                // The comparison is a bool taken as 0 or 1. It lowers cloud shades by 0.25 in the
                // last 20 rows above the horizon.
                return shade(cloud, 0.25 + 2.2 * d - 0.25 * (y > horizon - 20), x, y);
            }
        }
        // Squaring t keeps the fall-off gentle near the zenith and steep towards the horizon. For
        // example, halfway down gives 0.05 + 0.95 * 0.25 = 0.2875.
        return shade(sky, 0.05 + 0.95 * t * t, x, y);
    });
}

// Land from a wavy skyline down to the bottom; the shader gets the depth below the skyline.
void paint_ridge(Canvas& c, double base, double amp, int32_t cell, uint32_t seed,
                 const std::function<uint8_t(int32_t, int32_t, double)>& ink_of) {
    for (int32_t x = 0; x < W; ++x) {
        // Per-column skyline. base is the row where the noise term is zero, and amp lifts the line
        // above it. With amp 0 the land starts flat at row base.
        const double top = base - amp * fbm(x, 0.0, cell, 4, seed, 0);
        // Every row from the skyline to the bottom is overwritten. Later ridges therefore cover
        // earlier ones below their own skyline, so scenes paint them far to near.
        for (int32_t y = std::max(0, static_cast<int32_t>(std::ceil(top))); y < H; ++y) {
            // d is the depth below the skyline. It is fractional, between 0 and 1 on the first
            // painted row, because the start row is rounded up.
            c.set(x, y, ink_of(x, y, y - top));
        }
    }
}

// A road running from the bottom of the picture to a vanishing point on the horizon.
struct RoadPlan {
    // Column of the road centre at the horizon (z = 0).
    double vanish_x;
    // Column of the road centre at z = 1, the bottom edge.
    double bottom_x;
    double bend;       // sideways bulge of the middle of the road
    double near_half;  // half width at the bottom row
    // Colours for the edge lines and the centre dashes.
    Strip line;
    bool centre_dashes;
    // Colours for the band just outside the road; an empty strip paints no verge.
    Strip verge;
};

// Depth down the road: 0 on the horizon row, rising linearly to 1 at row H.
double road_z(int32_t y, int32_t horizon) { return (y - horizon) / static_cast<double>(H - horizon); }

double road_centre(const RoadPlan& r, double z) {
    // The centre moves linearly from vanish_x to bottom_x, plus a parabola that is zero at both
    // ends and equals bend at z = 0.5. For example, with vanish 236, bottom 150, bend -40 and z
    // 0.5, the centre is 236 - 43 - 40 = 153.
    return r.vanish_x + (r.bottom_x - r.vanish_x) * z + r.bend * 4.0 * z * (1.0 - z);
}

void paint_road(Canvas& c, int32_t horizon, const RoadPlan& r, uint32_t seed) {
    const Strip road = ramp(pal::kRampRoad);
    // Starts one row below the horizon, so the horizon row itself is never painted by the road.
    for (int32_t y = horizon + 1; y < H; ++y) {
        const double z = road_z(y, horizon);
        const double cx = road_centre(r, z);
        // Half width grows linearly with z. The 1.5 keeps the far end about three pixels wide.
        // With near_half 120 and z = 1 it is 121.5.
        const double hw = 1.5 + r.near_half * z;
        for (int32_t x = 0; x < W; ++x) {
            // d is the signed distance from the centre in half widths, measured at the pixel
            // centre. The road covers |d| < 1.
            const double d = (x + 0.5 - cx) / hw;
            const double a = std::abs(d);
            if (a < 1.0) {
                double t = 0.3 + 0.35 * (1.0 - z) + 0.12 * grain(x, y, seed);
                uint8_t v = shade(road, t, x, y);
                // Edge lines are the band between 0.84 and 0.92 half widths on each side. At hw =
                // 121.5 that is roughly 102 to 112 pixels from the centre.
                if (a > 0.84 && a < 0.92) {
                    v = shade(r.line, 0.7 + 0.3 * grain(x, y, seed + 1), x, y);
                } else if (r.centre_dashes && a < 0.035 + 0.5 / hw && std::fmod(3.0 / (z + 0.02), 1.0) < 0.5) {
                    // A dash pixel lies within 0.035 half widths plus half a pixel of the centre.
                    // The fmod test switches dashes on and off along the road. Because 3 / (z +
                    // 0.02) changes fastest near the horizon, far dashes are short and near ones
                    // long.
                    v = shade(r.line, 0.8, x, y);
                }
                c.set(x, y, v);
            } else if (a < 1.25 && !r.verge.empty()) {
                // The verge is the band from 1 to 1.25 half widths, drawn only when the plan has a
                // verge strip.
                c.set(x, y, shade(r.verge, 0.3 + 0.4 * (1.0 - z) + 0.2 * grain(x, y, seed + 2), x, y));
            }
        }
    }
}

// ---- Props ------------------------------------------------------------------------------------

// Shapes gathered first and rasterised into a mask only as large as they are, then painted; the
// shader gets picture coordinates.
class Stamp {
public:
    // Each vertex widens the bounding box by one pixel. The lambda keeps its own copy of the
    // points and shifts them by the mask origin only when the mask is built.
    void polygon(std::vector<Vec2> points) {
        for (const Vec2& v : points) {
            grow(v.x, v.y, 1.0);
        }
        // Shapes are not drawn here. Every paint_on or paint_edge call replays ops_ into a fresh
        // mask.
        ops_.push_back([points](Canvas& m, double ox, double oy) {
            std::vector<Vec2> local = points;
            for (Vec2& v : local) {
                v.x -= ox;
                v.y -= oy;
            }
            mask_polygon(m, local);
        });
    }
    void ellipse(double cx, double cy, double rx, double ry) {
        // The bounding box is a square sized by the larger radius, plus one pixel.
        grow(cx, cy, std::max(rx, ry) + 1.0);
        ops_.push_back([=](Canvas& m, double ox, double oy) { mask_ellipse(m, cx - ox, cy - oy, rx, ry); });
    }
    void line(Vec2 a, Vec2 b, double width) {
        // Both end points are widened by the full width plus one, so the box covers the line
        // whether width is a full or a half width.
        grow(a.x, a.y, width + 1.0);
        grow(b.x, b.y, width + 1.0);
        ops_.push_back([=](Canvas& m, double ox, double oy) { mask_line(m, {a.x - ox, a.y - oy}, {b.x - ox, b.y - oy}, width); });
    }
    void round_rect(double x, double y, double w, double h, double r) {
        // Only the two opposite corners widen the box; the corner radius r adds nothing.
        grow(x, y, 1.0);
        grow(x + w, y + h, 1.0);
        ops_.push_back([=](Canvas& m, double ox, double oy) { mask_round_rect(m, x - ox, y - oy, w, h, r); });
    }
    void arc(double cx, double cy, double r_in, double r_out, double a0, double a1) {
        // The whole circle of radius r_out is reserved, whatever the angle range a0..a1.
        grow(cx, cy, r_out + 1.0);
        ops_.push_back([=](Canvas& m, double ox, double oy) { mask_arc(m, cx - ox, cy - oy, r_in, r_out, a0, a1); });
    }
    // Paints the shapes grown by `spread` pixels.
    void paint_on(Canvas& c, int32_t spread, const Shader& s) const {
        int32_t ox = 0, oy = 0;
        // The mask gets a margin of spread pixels, so dilation has room to grow past the shapes.
        const Canvas m = mask(spread, &ox, &oy);
        // A spread of 0 paints the mask as built; otherwise the dilated mask is painted, which
        // halos and outlines rely on.
        paint(c, spread > 0 ? dilate(m, spread) : m, ox, oy, s);
    }
    // Paints the edge of the shapes that faces (dx, dy).
    void paint_edge(Canvas& c, int32_t dx, int32_t dy, const Shader& s) const {
        int32_t ox = 0, oy = 0;
        // A margin of 1 leaves room for the edge pixels on the side facing (dx, dy).
        const Canvas m = mask(1, &ox, &oy);
        paint(c, edge(m, dx, dy), ox, oy, s);
    }

private:
    // Stretches the box to cover a disc of radius r around (x, y).
    void grow(double x, double y, double r) {
        x0_ = std::min(x0_, x - r);
        y0_ = std::min(y0_, y - r);
        x1_ = std::max(x1_, x + r);
        y1_ = std::max(y1_, y + r);
    }
    Canvas mask(int32_t margin, int32_t* ox, int32_t* oy) const {
        // The mask reaches margin + 1 pixels past the shapes' bounds.
        const int32_t m = margin + 1;
        *ox = std::max(-m, static_cast<int32_t>(std::floor(x0_)) - m);
        *oy = std::max(-m, static_cast<int32_t>(std::floor(y0_)) - m);
        // Bounds are clamped to at most m pixels outside the picture, so a shape running far off
        // the picture still gives a mask no larger than the picture plus margins. For example, a
        // polygon from x -50 to 30 with margin 0 gets origin -1 and right edge 31.
        const int32_t x1 = std::min(W + m, static_cast<int32_t>(std::ceil(x1_)) + m);
        const int32_t y1 = std::min(H + m, static_cast<int32_t>(std::ceil(y1_)) + m);
        // At least 1 x 1. A Stamp with no shapes keeps its sentinel bounds and ends up here with a
        // 1 x 1 mask and no ops.
        Canvas out(std::max(1, x1 - *ox), std::max(1, y1 - *oy));
        for (const auto& op : ops_) {
            // Every op draws in mask coordinates by subtracting the origin that paint later adds
            // back.
            op(out, *ox, *oy);
        }
        return out;
    }

    // Sentinels chosen so the first grow call replaces all four bounds.
    double x0_ = 1e9, y0_ = 1e9, x1_ = -1e9, y1_ = -1e9;
    std::vector<std::function<void(Canvas&, double, double)>> ops_;
};


// Draws a trunk 0.06 h wide and 0.2 h tall, then four triangle tiers that shrink as they rise.
void pine(Canvas& c, double x, double base, double h, uint32_t seed) {
    const Strip leaf = ramp(pal::kRampFoliage, 0, 11);
    Stamp trunk;
    // Trunk rectangle, 0.06 h wide and 0.2 h tall from base.
    trunk.polygon({{x - h * 0.03, base}, {x + h * 0.03, base}, {x + h * 0.03, base - h * 0.2}, {x - h * 0.03, base - h * 0.2}});
    trunk.paint_on(c, 0, solid(ink(pal::kRampTan.at(0))));
    for (int i = 0; i < 4; ++i) {
        const double top = base - h * (0.35 + 0.22 * i);
        const double bottom = base - h * (0.1 + 0.2 * i);
        const double half = h * (0.28 - 0.055 * i);
        Stamp tier;
        // The apex sits 0.12 h above the tier's top value, so the crown reaches 1.13 h above base.
        // Tier 0 spans from 0.47 h down to 0.1 h with half width 0.28 h; tier 3 has half width
        // 0.115 h.
        tier.polygon({{x, top - h * 0.12}, {x + half, bottom}, {x - half, bottom}});
        tier.paint_on(c, 0, [&](int32_t px, int32_t py) {
            // side runs from about -1 at the tier's left tip to +1 at its right, so the shade
            // value falls by up to 0.8 across the tier. It falls a further 0.15 from the tier's
            // top value to its bottom.
            const double side = (px - x) / (half + 1.0);  // lit from the left
            return shade(leaf, 0.55 - 0.4 * side + 0.3 * grain(px, py, seed) - 0.15 * ((py - top) / (bottom - top)), px, py);
        });
    }
}

// One trunk line leaning right, then seven elliptical blobs forming a crown centred 1.5 r above
// base.
void broadleaf(Canvas& c, double x, double base, double r, uint32_t seed) {
    const Strip leaf = ramp(pal::kRampFoliage, 0, 13);
    Stamp trunk;
    trunk.line({x, base}, {x + r * 0.1, base - r * 1.2}, r * 0.18);
    trunk.paint_on(c, 0, solid(ink(pal::kRampTan.at(0))));
    for (int i = 0; i < 7; ++i) {
        // Successive blobs turn by the same angle of about 2.4 radians, so they spread unevenly
        // round the centre rather than in a ring.
        const double a = i * 2.39996;
        // Blob 0 is the centre of the crown; the other six sit 0.55 r away.
        const double d = i == 0 ? 0.0 : r * 0.55;
        const double bx = x + std::cos(a) * d;
        const double by = base - r * 1.5 + std::sin(a) * d * 0.7;
        // Blob radius ranges from 0.55 r to 0.75 r, and each blob is squashed to 0.85 of that
        // vertically.
        const double br = r * (0.55 + 0.2 * random01(i, 0, seed));
        Stamp blob;
        blob.ellipse(bx, by, br, br * 0.85);
        blob.paint_on(c, 0, [&](int32_t px, int32_t py) {
            const double lx = (px - bx) / br;
            const double ly = (py - by) / br;
            // The shade value falls towards the right and the bottom of each blob, with strong
            // grain.
            return shade(leaf, 0.6 - 0.35 * lx - 0.35 * ly + 0.35 * grain(px, py, seed + 1), px, py);
        });
    }
}

void palm(Canvas& c, double x, double base, double h, double lean, uint32_t seed) {
    const Strip bark = by_brightness({pal::kRampTan.at(0), pal::kRampTan.at(1), pal::kRampTan.at(2)});
    const Strip leaf = ramp(pal::kRampFoliage, 1, 13);
    // The crown point equals the trunk curve at f = 1.
    const Vec2 top{x + lean * h, base - h};
    for (int i = 0; i < 12; ++i) {
        const double f0 = i / 12.0, f1 = (i + 1) / 12.0;
        // Sideways offset grows with f squared, so the trunk rises nearly straight and bends near
        // the top. With lean 0.35 and h 130 the top ends 45.5 pixels right of x.
        auto at = [&](double f) { return Vec2{x + lean * h * f * f, base - h * f}; };
        Stamp seg;
        // Segment width tapers from 0.07 h at the foot to about 0.047 h in the last segment.
        seg.line(at(f0), at(f1), h * (0.07 - 0.025 * f0));
        // Odd and even segments use different shade values, giving banded bark.
        seg.paint_on(c, 0, [&](int32_t px, int32_t py) { return shade(bark, (i % 2) ? 0.7 : 0.3 + 0.1 * grain(px, py, seed), px, py); });
    }
    for (int k = 0; k < 7; ++k) {
        // Seven fronds with angles from about -3.0 to 3.1 radians, each jittered by up to 0.2.
        const double a = -3.0 + k * 0.98 + 0.2 * random01(k, 1, seed);
        const double len = h * (0.45 + 0.15 * random01(k, 2, seed));
        Vec2 p = top;
        for (int s = 0; s < 8; ++s) {
            const double f = s / 8.0;
            // Each step moves len / 8 along the frond's angle. It also drops by f * len * 0.09,
            // more at every step, so the frond droops as it goes out.
            const Vec2 q{p.x + std::cos(a) * len / 8.0, p.y + std::sin(a) * len / 8.0 + f * len * 0.09};
            Stamp frond;
            // Width tapers from 0.05 h + 1 near the crown to just over one pixel at the tip.
            frond.line(p, q, h * 0.05 * (1.0 - f) + 1.0);
            frond.paint_on(c, 0, [&](int32_t px, int32_t py) { return shade(leaf, 0.65 - 0.4 * f + 0.3 * grain(px, py, seed + 3), px, py); });
            p = q;
        }
    }
}

void cactus(Canvas& c, double x, double base, double h) {
    const Strip green = ramp(pal::kRampFoliage, 2, 13);
    Stamp body;
    // Trunk width is 0.16 h, and every arm is sized from it.
    const double w = h * 0.16;
    body.round_rect(x - w / 2, base - h, w, h, w / 2);
    // Each arm is an upright round rectangle plus a horizontal one joining it to the trunk: two on
    // the left, two on the right. All sit in one Stamp, so the overlaps merge into a single shape.
    body.round_rect(x - w * 1.9, base - h * 0.7, w * 0.8, h * 0.35, w * 0.4);
    body.round_rect(x - w * 1.9, base - h * 0.42, w * 1.6, w * 0.8, w * 0.4);
    body.round_rect(x + w * 1.1, base - h * 0.85, w * 0.8, h * 0.4, w * 0.4);
    body.round_rect(x + w * 0.2, base - h * 0.52, w * 1.7, w * 0.8, w * 0.4);
    body.paint_on(c, 0, [&](int32_t px, int32_t py) {
        // A sine of the column gives vertical ribs; the shade value also drops towards the right.
        const double ribs = 0.15 * std::sin(px * 1.9);
        return shade(green, 0.55 + ribs - 0.3 * ((px - x) / (w * 2.0)), px, py);
    });
    // One pixel of outline on the sides of the merged shape that face right.
    body.paint_edge(c, 1, 0, solid(ink(pal::kRampFoliage.at(1))));
}

// A block with a lit face and a shaded face; windows optional.
void building(Canvas& c, double x0, double y0, double w, double h, const Strip& wall, double tone) {
    // Paints a plain rectangle in one tone. Grain uses the fixed seed 7, so every building shares
    // the same jitter pattern.
    Stamp b;
    b.polygon({{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
    b.paint_on(c, 0, [&](int32_t px, int32_t py) { return shade(wall, tone + 0.06 * grain(px, py, 7), px, py); });
}

// ---- The seven scenes ---------------------------------------------------------------------------

// Foam for the falls, built from the lake's lightest colours.
Strip foam() {
    // Five colours sorted by brightness.
    return by_brightness({pal::kRampWater.at(9), pal::kRampWater.at(12), pal::kRampWater.at(15), pal::kPaleCyan, pal::kWhite});
}

void scene_canada(Canvas& c) {
    // Horizon row. The sky ends here and the road starts one row below.
    const int32_t hz = 100;
    paint_sky(c, hz, 11, 0.55, ramp(pal::kFontWhite, 2, 6));
    const Strip rock = ramp(pal::kRampRock);
    const Strip forest = ramp(pal::kRampFoliage, 0, 10);
    const Strip water = ramp(pal::kRampWater);
    // Far mountains: skyline around row 84, lifted by up to 44 times the noise.
    paint_ridge(c, 84, 44, 64, 12, [&](int32_t x, int32_t y, double d) {
        // Snow caps only where the depth below the skyline is under roughly 6 to 10 pixels, and
        // only above row 62.
        const bool snow = d < 6 + 4 * fbm(x, y, 8, 2, 13, 0) && y < 62;
        return snow ? ink(pal::kFontWhite.at(6)) : shade(rock, 0.72 - 0.012 * d + 0.1 * grain(x, y, 14), x, y);
    });
    // The forest ridge is painted after the mountains, so it covers their lower slopes.
    paint_ridge(c, 104, 18, 32, 15, [&](int32_t x, int32_t y, double d) {
        return shade(forest, 0.55 - 0.015 * d + 0.25 * fbm(x, y, 4, 2, 16, 0) - 0.1, x, y);
    });
    // The lake on the left, with the falls pouring into it from the cliff.
    fill_where(c, 110, 150, [&](int32_t x, int32_t y) -> int {
        // The shoreline drops 0.25 rows per column plus noise, so the lake is deepest on the left.
        // Nothing is painted right of column 200.
        const double shore = 150 - 0.25 * x - 8 * fbm(x, 0, 16, 2, 17, 0);
        if (y > shore || x > 200) {
            return -1;
        }
        return shade(water, 0.45 + 0.25 * std::sin(y * 1.3 + x * 0.05) * 0.5 + 0.15 * grain(x, y, 18), x, y);
    });
    Stamp cliff;
    // The cliff is painted over the lake, then the falls over the cliff.
    cliff.polygon({{20, 58}, {62, 52}, {70, 118}, {14, 122}});
    cliff.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(rock, 0.3 + 0.25 * fbm(x, y, 8, 3, 19, 0) + 0.1 * grain(x, y, 20), x, y); });
    // The falls are a fixed band of columns 34 to 48, from row 56 to 122.
    fill_where(c, 56, 122, [&](int32_t x, int32_t y) -> int {
        if (x < 34 || x > 48) {
            return -1;
        }
        // Noise stretched across x and squeezed along y, which gives vertical streaks.
        const double n = fbm(x * 2.0, y * 0.2, 4, 2, 21, 0);
        return shade(foam(), 0.3 + 0.9 * n, x, y);
    });
    // The near ground rises over the lake's lower edge.
    paint_ridge(c, 138, 10, 16, 22, [&](int32_t x, int32_t y, double d) {
        return shade(ramp(pal::kRampGround), 0.5 - 0.004 * d + 0.3 * grain(x, y, 23) - 0.2 * ((y - 138) / 62.0), x, y);
    });
    // Road from (236, horizon) to (150, bottom) bowing 40 pixels left, 120 half width, with
    // dashes.
    paint_road(c, hz, {236, 150, -40, 120, ramp(pal::kFontWhite, 5, 7), true, ramp(pal::kRampVerge)}, 24);
    // Nine small pines spaced about 22 columns apart from column 150, bases near the horizon.
    for (int i = 0; i < 9; ++i) {
        const double x = 150 + i * 22 + 10 * random01(i, 0, 25);
        const double base = 112 + 3 * random01(i, 1, 25);
        pine(c, x, base, 22 + 12 * random01(i, 2, 25), 26 + i);
    }
    // Three large pines are drawn last, so they overlap the road and the ridges.
    pine(c, 286, 196, 150, 30);
    pine(c, 18, 200, 120, 31);
    pine(c, 312, 150, 80, 32);
    // Rain streaks.
    for (int i = 0; i < 260; ++i) {
        // 260 rain streaks start below kCalmRows. Each is six pixels drawn down and 0.4 pixels
        // right per row.
        const double x = W * random01(i, 0, 33);
        const double y = kCalmRows + (H - kCalmRows) * random01(i, 1, 33);
        for (int k = 0; k < 6; ++k) {
            c.set(static_cast<int32_t>(x + k * 0.4), static_cast<int32_t>(y + k), ink(pal::kFontWhite.at(4)));
        }
    }
}

void scene_usa(Canvas& c) {
    const int32_t hz = 108;
    paint_sky(c, hz, 41, 0.12, ramp(pal::kFontWhite, 5, 7));
    Stamp sun;
    sun.ellipse(70, 58, 14, 14);
    // Paint the disc grown by 4 pixels in yellow first, then the plain disc in white, leaving a
    // yellow halo.
    sun.paint_on(c, 4, solid(ink(pal::kRampYellow.at(7))));
    sun.paint_on(c, 0, solid(ink(pal::kWhite)));
    const Strip rock = ramp(pal::kRampRock);
    // Mesas: flat tops with steep sides and banded flanks.
    paint_ridge(c, hz + 1, 0, 64, 42, [&](int32_t x, int32_t y, double) {
        // Amplitude 0 makes the ridge a flat band of ground from row hz + 1 down.
        return shade(ramp(pal::kRampGround), 0.6 + 0.15 * grain(x, y, 43), x, y);
    });
    for (int i = 0; i < 4; ++i) {
        // Four mesas about 95 columns apart. Widths run 50 to 90 and tops 22 to 44 rows above the
        // horizon.
        const double x0 = -20 + i * 95 + 20 * random01(i, 0, 44);
        const double w = 50 + 40 * random01(i, 1, 44);
        const double top = hz - 22 - 22 * random01(i, 2, 44);
        Stamp mesa;
        // Slopes rise from the horizon to the flat top, with a small shoulder on each side.
        mesa.polygon({{x0, hz + 2}, {x0 + 12, top + 6}, {x0 + 16, top}, {x0 + w, top}, {x0 + w + 6, top + 8}, {x0 + w + 20, hz + 2}});
        mesa.paint_on(c, 0, [&](int32_t x, int32_t y) {
            const double band = std::sin(y * 0.8 + 2.0 * fbm(x, y, 16, 2, 45, 0));
            // The left 60% of each mesa is lit. The sine adds horizontal bands, bent by noise.
            const double lit = x < x0 + w * 0.6 ? 0.62 : 0.42;
            return shade(rock, lit + 0.1 * band - 0.003 * (y - top) + 0.06 * grain(x, y, 46), x, y);
        });
    }
    // Desert floor with ripples.
    fill_where(c, hz + 2, H, [&](int32_t x, int32_t y) {
        const double z = road_z(y, hz);
        // Ripple spacing uses 0.9 / (z + 0.2), so stripes crowd together towards the horizon.
        return shade(ramp(pal::kRampGround), 0.7 - 0.25 * z + 0.08 * std::sin(x * 0.05 + y * 0.9 / (z + 0.2)) + 0.1 * grain(x, y, 47), x, y);
    });
    // A nearly straight road with yellow edge lines and dashes.
    paint_road(c, hz, {176, 120, 10, 150, ramp(pal::kRampYellow, 4, 7), true, ramp(pal::kRampVerge)}, 48);
    // The mine's head frame: a timber tower with its winding wheel.
    const Strip wood = ramp(pal::kRampRoad, 2, 12);
    // The head frame's legs, cross beams, braces and a back stay are all in one Stamp and painted
    // in one tone.
    Stamp tower;
    tower.line({232, 130}, {252, 62}, 3);
    tower.line({276, 130}, {256, 62}, 3);
    tower.line({236, 114}, {272, 114}, 2.5);
    tower.line({241, 96}, {267, 96}, 2.5);
    tower.line({236, 114}, {267, 96}, 2);
    tower.line({272, 114}, {241, 96}, 2);
    tower.line({246, 80}, {262, 80}, 2.5);
    tower.line({254, 62}, {290, 126}, 3);
    // A ring of radius 7 to 10 round the top of the tower, angles 0 to 6.3 radians.
    tower.arc(254, 60, 7, 10, 0, 6.3);
    tower.line({247, 60}, {261, 60}, 1.5);
    tower.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(wood, 0.35 + 0.2 * grain(x, y, 49), x, y); });
    Stamp shed;
    // A shed with a pitched roof.
    shed.polygon({{268, 132}, {318, 132}, {318, 112}, {293, 100}, {268, 112}});
    // Rows above 113 get the dark roof shade; lower rows get plank stripes from a sine of the
    // column.
    shed.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(wood, y < 113 ? 0.3 : 0.55 + 0.15 * std::sin(x * 1.2), x, y); });
    for (int i = 0; i < 7; ++i) {
        // Cacti 0 to 3 stand spread across the left foreground, with bases 150 to 192. Cacti 4 to
        // 6 stand at columns 210, 250 and 290. Cactus 1 is made 40 pixels taller.
        const double x = i < 4 ? 14 + i * 30 + 10 * random01(i, 0, 50) : 210 + (i - 4) * 40;
        const double base = i < 4 ? 150 + 14 * i : 140 + 8 * (i - 4);
        cactus(c, x, base, 24 + 14 * random01(i, 1, 50) + (i == 1 ? 40 : 0));
    }
}

void scene_carib(Canvas& c) {
    const int32_t hz = 96;
    paint_sky(c, hz, 61, 0.3, ramp(pal::kFontWhite, 5, 7));
    Stamp sun;
    sun.ellipse(250, 50, 11, 11);
    // A yellow halo 5 pixels wide round a white disc.
    sun.paint_on(c, 5, solid(ink(pal::kRampYellow.at(7))));
    sun.paint_on(c, 0, solid(ink(pal::kWhite)));
    const Strip sea = ramp(pal::kRampWater);
    // Sea rows hz to 139. z goes from 0 to 1 over those 44 rows, and the glint term fades out
    // towards the beach.
    fill_where(c, hz, 140, [&](int32_t x, int32_t y) {
        const double z = (y - hz) / 44.0;
        const double glint = std::sin(x * 0.3 + y * 2.1) * std::sin(x * 0.07 - y * 0.5);
        return shade(sea, 0.55 + 0.3 * z + 0.15 * glint * (1.0 - z) + 0.08 * grain(x, y, 62), x, y);
    });
    // The island's hills on the horizon.
    Canvas island(W, H);
    // Two overlapping ellipses on a full-size mask centred just below the horizon.
    mask_ellipse(island, 70, hz + 4, 70, 22);
    mask_ellipse(island, 120, hz + 4, 40, 12);
    // Only rows above hz + 3 are kept, so the hills stand on the sea line. The foliage shade value
    // drops 0.02 per row.
    paint(c, island.crop(0, 0, W, hz + 3), 0, 0, [&](int32_t x, int32_t y) {
        return shade(ramp(pal::kRampFoliage, 2, 12), 0.45 - 0.02 * (y - (hz - 18)) + 0.3 * fbm(x, y, 4, 2, 63, 0), x, y);
    });
    // Rows hz + 1 and hz + 2 that are inside the island mask are repainted in sand, forming a
    // beach strip at the waterline.
    fill_where(c, hz + 1, hz + 3, [&](int32_t x, int32_t y) -> int {
        return island.at(x, y) != 0 ? shade(ramp(pal::kRampGround), 0.8, x, y) : -1;
    });
    // The beach with its foam line.
    paint_ridge(c, 140, 14, 64, 64, [&](int32_t x, int32_t y, double d) {
        // The first two rows below the beach skyline are white foam.
        if (d < 2) {
            return ink(pal::kWhite);
        }
        return shade(ramp(pal::kRampGround), 0.78 - 0.004 * d + 0.12 * grain(x, y, 65), x, y);
    });
    // A road from off the right edge, without centre dashes.
    paint_road(c, hz, {300, 190, -30, 110, ramp(pal::kFontWhite, 5, 7), false, ramp(pal::kRampVerge)}, 66);
    // Four palms; the left pair leans right, the right pair leans left.
    palm(c, 40, 200, 130, 0.35, 67);
    palm(c, 92, 170, 80, 0.25, 68);
    palm(c, 290, 200, 120, -0.3, 69);
    palm(c, 250, 140, 42, -0.2, 70);
}

void scene_brazil(Canvas& c) {
    const int32_t hz = 104;
    paint_sky(c, hz, 81, 0.35, ramp(pal::kFontWhite, 4, 7));
    const Strip haze = ramp(pal::kRampFoliage, 6, 14);
    const Strip jungle = ramp(pal::kRampFoliage, 0, 12);
    const Strip rock = ramp(pal::kRampRock);
    // A pale haze ridge behind the temple.
    paint_ridge(c, 92, 30, 64, 82, [&](int32_t x, int32_t y, double d) { return shade(haze, 0.75 - 0.01 * d + 0.1 * grain(x, y, 83), x, y); });
    // The stepped temple, half swallowed by the forest.
    for (int i = 0; i < 5; ++i) {
        // Five steps, each 11 rows high, centred on column 120. Half widths go 58, 48, 38, 28, 18,
        // and step i's base is at row 118 - 11 i.
        const double half = 58 - i * 10;
        const double y0 = 118 - i * 11;
        Stamp step;
        step.polygon({{120 - half, y0}, {120 + half, y0}, {120 + half - 3, y0 - 11}, {120 - half + 3, y0 - 11}});
        step.paint_on(c, 0, [&](int32_t x, int32_t y) {
            // Blocks 7 pixels wide and 4 rows high. Every other row is offset by one block, making
            // a brick bond.
            const double blocks = ((x / 7 + (y / 4) % 2) % 2) ? 0.05 : -0.05;
            // Moss replaces stone wherever the noise exceeds 0.58.
            const bool moss = fbm(x, y, 8, 3, 84, 0) > 0.58;
            return moss ? shade(jungle, 0.6 + 0.2 * grain(x, y, 85), x, y)
                        : shade(rock, 0.55 + blocks - 0.25 * (x > 120 + half * 0.4) + 0.1 * grain(x, y, 86) - 0.02 * (y % 11 == 0), x, y);
        });
    }
    // The shrine on the top platform with its dark doorway.
    Stamp shrine;
    // The shrine's base at row 63 sits on the top of the last step (118 - 44 - 11 = 63).
    shrine.polygon({{106, 63}, {134, 63}, {132, 46}, {108, 46}});
    shrine.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(rock, 0.5 - 0.25 * (x > 126) + 0.1 * grain(x, y, 93), x, y); });
    Stamp door;
    door.polygon({{115, 63}, {125, 63}, {125, 52}, {115, 52}});
    door.paint_on(c, 0, solid(ink(pal::kRampRock.at(0))));
    // A jungle ridge around row 122 covers the temple's foot.
    paint_ridge(c, 122, 14, 16, 87, [&](int32_t x, int32_t y, double d) {
        return shade(jungle, 0.5 - 0.008 * d + 0.35 * (fbm(x, y, 6, 2, 88, 0) - 0.5), x, y);
    });
    // The road horizon is 16 rows below the sky horizon. Lines and verge both use verge colours,
    // and there are no dashes.
    paint_road(c, hz + 16, {150, 170, 60, 110, ramp(pal::kRampVerge, 6, 12), false, ramp(pal::kRampVerge, 2, 10)}, 89);
    for (int i = 0; i < 6; ++i) {
        // Three trees on the left at columns 10, 38 and 66, and three on the right at 240, 270 and
        // 300. Bases step up 10 rows each.
        broadleaf(c, i < 3 ? 10 + i * 28 : 240 + (i - 3) * 30, 200 - 10 * (i % 3), 26 + 8 * random01(i, 0, 90), 91 + i);
    }
    // A giant of the forest framing the left edge.
    broadleaf(c, 30, 120, 44, 94);
}

void scene_austria(Canvas& c) {
    const int32_t hz = 110;
    paint_sky(c, hz, 101, 0.15, ramp(pal::kFontWhite, 5, 7));
    const Strip rock = ramp(pal::kRampRock);
    const Strip snow = ramp(pal::kRampVerge, 6, 15);
    // Three peaks with snow above the tree line.
    const Vec2 peaks[] = {{60, 44}, {170, 32}, {270, 52}};
    for (const Vec2& p : peaks) {
        Stamp m;
        // Each peak is one polygon from 110 pixels left to 120 right, standing on row hz + 4.
        m.polygon({{p.x - 110, hz + 4}, {p.x - 20, p.y + 24}, {p.x, p.y}, {p.x + 26, p.y + 30}, {p.x + 120, hz + 4}});
        m.paint_on(c, 0, [&](int32_t x, int32_t y) {
            // The snow line lies 26 to 36 rows below the summit, varying with the column.
            const double line = p.y + 26 + 10 * fbm(x, 0, 8, 2, 102, 0);
            // The lit side is left of a line that leaves the summit and slants right by 0.3
            // columns per row.
            const bool lit = x < p.x + 0.3 * (y - p.y);
            if (y < line) {
                return shade(snow, lit ? 0.85 : 0.45, x, y);
            }
            return shade(rock, (lit ? 0.6 : 0.35) + 0.15 * grain(x, y, 103) + 0.15 * fbm(x, y, 8, 2, 104, 0), x, y);
        });
    }
    // Foreground meadow ridge around row 118.
    paint_ridge(c, 118, 14, 32, 105, [&](int32_t x, int32_t y, double d) {
        return shade(ramp(pal::kRampGround), 0.6 - 0.006 * d + 0.2 * fbm(x, y, 8, 2, 106, 0) + 0.1 * grain(x, y, 107), x, y);
    });
    // A road from column 110 at row hz + 10, curving to 200. The verge is snow.
    paint_road(c, hz + 10, {110, 200, 70, 120, ramp(pal::kFontWhite, 5, 7), true, snow}, 108);
    for (int i = 0; i < 10; ++i) {
        // Ten small pines about 9 columns apart along the left.
        pine(c, 10 + i * 9 + 4 * random01(i, 0, 109), 124 + 2 * random01(i, 1, 109), 20 + 8 * random01(i, 2, 109), 110 + i);
    }
    // The chalet: white walls, dark timber, a wide snowy roof.
    const Strip plaster = ramp(pal::kFontWhite, 3, 7);
    // Raw palette indices, sorted by brightness.
    const Strip timber = by_brightness({0x90, 0xD0, 0x91});
    Stamp walls;
    walls.polygon({{226, 150}, {296, 150}, {296, 118}, {226, 118}});
    walls.paint_on(c, 0, [&](int32_t x, int32_t y) {
        // The upper band is timber with a darker line every 4th row; plaster is below row 131.
        if (y < 131) {
            return shade(timber, 0.5 + 0.3 * ((y % 4) == 0 ? -1 : 0) + 0.1 * grain(x, y, 111), x, y);
        }
        return shade(plaster, 0.7 + 0.1 * grain(x, y, 112), x, y);
    });
    // Three windows 9 x 8 at columns 234, 256 and 278. Each has 2-pixel shutters on both sides.
    for (int i = 0; i < 3; ++i) {
        c.fill_rect(234 + i * 22, 136, 9, 8, ink(pal::kRampCoolGlass.at(6)));
        c.fill_rect(232 + i * 22, 136, 2, 8, ink(pal::kFontRed.at(2)));
        c.fill_rect(243 + i * 22, 136, 2, 8, ink(pal::kFontRed.at(2)));
    }
    Stamp roof;
    // The roof is a thin inverted V band. The white cap, painted after it, lies along the top
    // edge.
    roof.polygon({{216, 121}, {261, 96}, {306, 121}, {300, 123}, {261, 101}, {222, 123}});
    roof.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(timber, 0.2 + 0.1 * grain(x, y, 113), x, y); });
    Stamp cap;
    cap.polygon({{218, 119}, {261, 95}, {304, 119}, {300, 117}, {261, 98}, {222, 117}});
    cap.paint_on(c, 0, solid(ink(pal::kWhite)));
    pine(c, 20, 200, 110, 114);
    pine(c, 306, 196, 96, 115);
    // Falling snow.
    for (int i = 0; i < 300; ++i) {
        // 300 flakes below kCalmRows.
        const int32_t x = static_cast<int32_t>(W * random01(i, 0, 116));
        const int32_t y = kCalmRows + static_cast<int32_t>((H - kCalmRows) * random01(i, 1, 116));
        c.set(x, y, ink(pal::kWhite));
        // About 40% of flakes get two extra pixels, to the right and below.
        if (random01(i, 2, 116) > 0.6) {
            c.set(x + 1, y, ink(pal::kFontWhite.at(6)));
            c.set(x, y + 1, ink(pal::kFontWhite.at(6)));
        }
    }
}

void scene_iceland(Canvas& c) {
    const int32_t hz = 104;
    paint_sky(c, hz, 121, 0.5, ramp(pal::kFontWhite, 3, 6));
    const Strip rock = ramp(pal::kRampRock);
    const Strip glow = by_brightness({pal::kRampRed.at(2), pal::kRampRed.at(4), pal::kRampOrange.at(4),
                                      pal::kRampOrange.at(6), pal::kRampYellow.at(6), pal::kRampYellow.at(7)});
    // The volcano, its plume and a lava stream down its flank.
    Stamp steam;
    // Seven ellipses rising 3.5 rows and widening with each step, merged into one plume.
    for (int i = 0; i < 7; ++i) {
        steam.ellipse(200 + i * 9 + 4 * std::sin(i * 1.3), 46 - i * 3.5, 12 + i * 3, 8 + i * 2);
    }
    // The explicit return type keeps both branches uint8_t. Pixels above kCalmRows return the
    // canvas's current colour, so the plume leaves the sky there unchanged.
    steam.paint_on(c, 0, [&](int32_t x, int32_t y) -> uint8_t {
        if (y < kCalmRows) {
            return c.at(x, y);
        }
        return shade(ramp(pal::kFontWhite, 2, 6), 0.3 + 0.6 * fbm(x, y, 8, 3, 122, 0), x, y);
    });
    Stamp cone;
    // The summit lies between columns 180 and 206; the flanks reach hz + 6.
    cone.polygon({{70, hz + 6}, {180, 58}, {206, 56}, {320, hz + 6}});
    cone.paint_on(c, 0, [&](int32_t x, int32_t y) {
        // Snow sits above a noisy line that drops 0.12 rows per column away from column 193, so it
        // peaks at the summit.
        const bool snow = y < 64 + 22 * fbm(x * 0.5, y * 0.1, 8, 3, 123, 0) - 0.12 * std::abs(x - 193.0);
        if (snow) {
            return ink(pal::kFontWhite.at(6));
        }
        return shade(rock, 0.2 + 0.2 * (x < 190) + 0.15 * fbm(x, y, 8, 2, 124, 0) + 0.1 * grain(x, y, 125), x, y);
    });
    Stamp lava;
    std::vector<Vec2> flow;
    // Thirteen points wandering down and left from the summit.
    for (int i = 0; i <= 12; ++i) {
        flow.push_back({196 - i * 4.0 + 6 * std::sin(i * 0.9), 58 + i * 4.5});
    }
    for (size_t i = 0; i + 1 < flow.size(); ++i) {
        // Width grows from 1.2 to 3.4 down the twelve segments.
        lava.line(flow[i], flow[i + 1], 1.2 + i * 0.2);
    }
    // A dark red rim one pixel wider than the flow goes first; the glowing core is painted over
    // it.
    lava.paint_on(c, 1, solid(ink(pal::kRampRed.at(1))));
    lava.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(glow, 0.5 + 0.5 * grain(x, y, 126) + 0.3, x, y); });
    // Grey sea and basalt stacks on the left.
    fill_where(c, hz, 150, [&](int32_t x, int32_t y) -> int {
        // Sea only left of a boundary that starts at column 110 on the horizon and moves left 0.8
        // columns per row.
        if (x > 110 - (y - hz) * 0.8) {
            return -1;
        }
        return shade(ramp(pal::kRampWater), 0.4 + 0.25 * std::sin(x * 0.2 + y * 1.7) * 0.5 + 0.1 * grain(x, y, 127), x, y);
    });
    // Three basalt stacks 28 columns apart, each lower than the one before.
    for (int i = 0; i < 3; ++i) {
        Stamp stack;
        const double x = 18 + i * 28;
        const double top = hz - 28.0 + i * 8;
        stack.polygon({{x, hz + 12.0}, {x + 4, top + 2}, {x + 10, top}, {x + 14, hz + 12.0}});
        // Every 4th column from the stack's left edge is darker, giving column joints.
        stack.paint_on(c, 0, [&](int32_t px, int32_t py) { return shade(rock, 0.15 + 0.2 * ((px - static_cast<int32_t>(x)) % 4 == 0 ? 0 : 1) + 0.1 * grain(px, py, 128), px, py); });
    }
    // Moss and black sand.
    fill_where(c, hz + 6, H, [&](int32_t x, int32_t y) { return shade(ramp(pal::kRampGround), 0.35 + 0.2 * grain(x, y, 134), x, y); });
    // A ridge around row 126 splits by noise into moss and black sand.
    paint_ridge(c, 126, 16, 32, 129, [&](int32_t x, int32_t y, double d) {
        const bool moss = fbm(x, y, 16, 3, 130, 0) > 0.5;
        return moss ? shade(ramp(pal::kRampVerge), 0.55 - 0.006 * d + 0.25 * grain(x, y, 131), x, y)
                    : shade(ramp(pal::kRampGround), 0.3 + 0.2 * grain(x, y, 132), x, y);
    });
    // The road horizon is 22 rows below the sky.
    paint_road(c, hz + 22, {230, 130, -60, 120, ramp(pal::kFontWhite, 5, 7), true, ramp(pal::kRampGround, 2, 9)}, 133);
    // Posts with red reflectors along the road.
    for (int i = 0; i < 6; ++i) {
        // Six posts at z from 0.15 to 0.95.
        const double z = 0.15 + i * 0.16;
        const int32_t y = static_cast<int32_t>(hz + 22 + z * (H - hz - 22));
        // The same road plan gives the centre. 1.5 + 120 z repeats paint_road's half width, and
        // 1.35 places each post just past the verge band. Post heights go from 4 + 24 z.
        const int32_t x = static_cast<int32_t>(road_centre({230, 130, -60, 120, {}, false, {}}, z) + (1.5 + 120 * z) * 1.35);
        const int32_t h = static_cast<int32_t>(4 + 24 * z);
        c.fill_rect(x, y - h, std::max(1, h / 8), h, ink(pal::kFontWhite.at(6)));
        c.fill_rect(x, y - h, std::max(1, h / 8), std::max(1, h / 6), ink(pal::kRampRed.at(4)));
    }
}

void scene_japan(Canvas& c) {
    const int32_t hz = 120;
    // No clouds, so the empty strip is never used.
    paint_sky(c, hz, 141, 0.0, {});
    // Moon and a few stars.
    Stamp moon;
    moon.ellipse(58, 52, 10, 10);
    // A 3-pixel sky-coloured halo, then a grainy white disc.
    moon.paint_on(c, 3, solid(ink(pal::kRampSky.at(8))));
    moon.paint_on(c, 0, [&](int32_t x, int32_t y) { return shade(ramp(pal::kFontWhite, 5, 7), 0.6 + 0.4 * grain(x, y, 142), x, y); });
    for (int i = 0; i < 40; ++i) {
        // 40 stars within 60 rows below kCalmRows.
        c.set(static_cast<int32_t>(W * random01(i, 0, 143)), kCalmRows + static_cast<int32_t>(60 * random01(i, 1, 143)), ink(pal::kFontWhite.at(5)));
    }
    const Strip dark = ramp(pal::kRampRock, 0, 4);
    const Strip towers = ramp(pal::kRampGround, 0, 6);
    const Strip lit = by_brightness({pal::kRampOrange.at(3), pal::kRampOrange.at(5), pal::kRampYellow.at(5),
                                     pal::kRampYellow.at(7), pal::kWhite});
    // Two rows of towers, the far ones dimmer.
    for (int row = 0; row < 2; ++row) {
        // Each row starts slightly off the left edge and adds towers until x passes W.
        double x = -10 + 7 * row;
        int i = 0;
        while (x < W) {
            // Tower width is 18 to 40. Each is drawn 2 pixels narrower, leaving dark gaps between
            // towers.
            const double w = 18 + 22 * random01(i, row, 144);
            // Row 0 tops are at rows 44 to 84, row 1 at rows 62 to 102. Row 1 is painted after row
            // 0 and covers it where they overlap.
            const double top = (row == 0 ? 44 : 62) + 40 * random01(i, row + 5, 144);
            building(c, x, top, w - 2, hz + 10 - top, row == 0 ? towers : dark, row == 0 ? 0.3 : 0.15);
            // Window pairs on a grid of 4 rows by 3 columns. About 45% light up on row 0 and 60%
            // on row 1.
            for (int32_t y = static_cast<int32_t>(top) + 3; y < hz + 6; y += 4) {
                for (int32_t wx = static_cast<int32_t>(x) + 2; wx < x + w - 4; wx += 3) {
                    if (random01(wx, y, 145 + row) > (row == 0 ? 0.55 : 0.4)) {
                        c.set(wx, y, shade(lit, row == 0 ? 0.5 : 0.8, wx, y));
                        c.set(wx + 1, y, shade(lit, row == 0 ? 0.4 : 0.7, wx + 1, y));
                    }
                }
            }
            x += w;
            ++i;
        }
    }
    // Neon signs hung on the near towers.
    const uint8_t neon[] = {ink(pal::kRampPurple.at(2)), ink(pal::kFontRed.at(5)), ink(pal::kPaleCyan), ink(pal::kRampGreen.at(6))};
    // Six signs about 52 columns apart, cycling through the four neon colours.
    for (int i = 0; i < 6; ++i) {
        const int32_t x = 20 + i * 52 + static_cast<int32_t>(10 * random01(i, 0, 146));
        const int32_t y = 80 + static_cast<int32_t>(24 * random01(i, 1, 146));
        const uint8_t col = neon[i % 4];
        // A grey backing 8 x 22 with four 4 x 3 tubes spaced 5 rows apart.
        c.fill_rect(x - 1, y - 1, 8, 22, ink(pal::kRampGrey.at(0)));
        for (int k = 0; k < 4; ++k) {
            c.fill_rect(x + 1, y + 1 + k * 5, 4, 3, col);
        }
    }
    // The elevated expressway with its lamps, then the wet street below.
    fill_where(c, hz, H, [&](int32_t x, int32_t y) {
        // The street fills everything below the horizon before the road is drawn. The
        // sine-times-noise term adds bright reflections, and only the positive part counts.
        const double z = road_z(y, hz);
        const double reflect = std::sin(x * 0.9) * fbm(x, y, 8, 2, 147, 0);
        return shade(ramp(pal::kRampRoad), 0.15 + 0.25 * z + 0.35 * std::max(0.0, reflect) + 0.08 * grain(x, y, 148), x, y);
    });
    // A straight road centred on column 160 with no verge, so the wet street shows beside it.
    const RoadPlan road{160, 160, 0, 150, ramp(pal::kRampYellow, 4, 7), true, {}};
    paint_road(c, hz, road, 149);
    // Seven pairs of lamps at z from 0.08 to 0.98.
    for (int i = 0; i < 7; ++i) {
        const double z = 0.08 + i * 0.15;
        const int32_t y = static_cast<int32_t>(hz + z * (H - hz));
        for (int side = -1; side <= 1; side += 2) {
            // Poles stand 1.1 road half widths out on each side.
            const int32_t x = static_cast<int32_t>(160 + side * (1.5 + 150 * z) * 1.1);
            const int32_t h = static_cast<int32_t>(4 + 120 * z);
            c.fill_rect(x, y - h, std::max(1, h / 14), h, ink(pal::kRampGrey.at(2)));
            Stamp lamp;
            // Each lamp head is shifted towards the road by 0.1 of the pole height.
            lamp.ellipse(x - side * h * 0.1, y - h, 1.0 + h * 0.025, 0.7 + h * 0.015);
            // The halo grows by h / 30 pixels, at least one.
            lamp.paint_on(c, std::max(1, h / 30), solid(ink(pal::kRampOrange.at(5))));
            lamp.paint_on(c, 0, solid(ink(pal::kWhite)));
        }
    }
}

}  // namespace

// Picks one scene per level number 0 to 6 and draws it over a canvas filled with the first sky
// colour.
Canvas draw_loading_picture(int level) {
    Canvas c(W, H, ink(pal::kRampSky.at(0)));
    switch (level) {
    case 0: scene_canada(c); break;
    case 1: scene_usa(c); break;
    case 2: scene_carib(c); break;
    case 3: scene_brazil(c); break;
    case 4: scene_austria(c); break;
    case 5: scene_iceland(c); break;
    case 6: scene_japan(c); break;
    // Any other level number throws std::out_of_range.
    default: throw std::out_of_range("no such level");
    }
    return c;
}

}  // namespace zv::datagen
