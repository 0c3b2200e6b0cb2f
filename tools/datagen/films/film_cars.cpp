// Second and third films: cars on a road at dusk, seen from behind and then from the side.
#include <vector>

#include "datagen/films/film_common.h"

namespace zv::datagen {

namespace {

// ---- The road at dusk --------------------------------------------------------------------

constexpr int kRoadFrames = 120;
// Palette layout for the road film. Each block's first index plus its count (in the trailing
// comment) gives the next block's first, so the blocks from 16 to 160 do not overlap.
constexpr int kSkyFirst = 16;         // 32: zenith to horizon
constexpr int kSunFirst = 48;         // 8
constexpr int kHillFar = 56;          // 4
constexpr int kHillNear = 60;         // 4
constexpr int kGrassLight = 64;       // 8, near to far
constexpr int kGrassDark = 72;        // 8
constexpr int kAsphaltLight = 80;     // 8
constexpr int kAsphaltDark = 88;      // 8
constexpr int kKerbRed = 96;          // 4
constexpr int kKerbWhite = 100;       // 4
constexpr int kLinePaint = 104;       // 4
constexpr int kPostFirst = 108;       // 4
constexpr int kRedBody = 112;         // 16
constexpr int kGlassFirst = 128;      // 8
constexpr int kTailFirst = 136;       // 4
constexpr int kTyreFirst = 140;       // 4
constexpr int kGoldBody = 144;        // 16
constexpr int kShadow = 160;

// Road camera: horizon on row 92, focal length 100 pixels, eye 1 unit above the ground, road
// half-width 1.25 units, and light and dark bands 4 units long.
constexpr float kHorizon = 92.0f;
constexpr float kFocal = 100.0f;
constexpr float kCameraHeight = 1.0f;
constexpr float kRoadHalf = 1.25f;
constexpr float kSegment = 4.0f;

constexpr Rgb kHaze{236, 128, 96};

// Entry i moves toward the haze colour by 0.75 * i / (count - 1). The first entry is the near
// colour, the last is three quarters haze, and higher offsets serve farther ground.
void set_hazy_ramp(CdpPalette& p, int first, int count, Rgb near) {
    for (int i = 0; i < count; ++i) {
        set_colour(p, first + i, mix(near, kHaze, 0.75f * static_cast<float>(i) / static_cast<float>(count - 1)));
    }
}

CdpPalette road_palette() {
    CdpPalette p = film_base_palette();
    // The 32 sky entries come from two ramps of 14 and 18: dark zenith to purple, then purple to
    // orange at the horizon.
    set_ramp(p, kSkyFirst, 14, {12, 6, 40}, {96, 28, 96});
    set_ramp(p, kSkyFirst + 14, 18, {110, 32, 98}, {255, 150, 86});
    set_ramp(p, kSunFirst, 8, {255, 110, 50}, {255, 244, 170});
    set_ramp(p, kHillFar, 4, {110, 44, 96}, {142, 58, 104});
    set_ramp(p, kHillNear, 4, {44, 16, 52}, {70, 26, 70});
    set_hazy_ramp(p, kGrassLight, 8, {40, 78, 56});
    set_hazy_ramp(p, kGrassDark, 8, {26, 56, 42});
    set_hazy_ramp(p, kAsphaltLight, 8, {72, 70, 86});
    set_hazy_ramp(p, kAsphaltDark, 8, {60, 58, 74});
    set_hazy_ramp(p, kKerbRed, 4, {200, 30, 34});
    set_hazy_ramp(p, kKerbWhite, 4, {236, 232, 226});
    set_hazy_ramp(p, kLinePaint, 4, {250, 210, 80});
    set_ramp(p, kPostFirst, 4, {120, 116, 120}, {230, 226, 220});
    set_ramp(p, kRedBody, 16, {34, 4, 10}, {255, 86, 56});
    set_ramp(p, kGlassFirst, 8, {14, 16, 34}, {150, 170, 220});
    set_ramp(p, kTailFirst, 4, {140, 0, 10}, {255, 140, 110});
    set_ramp(p, kTyreFirst, 4, {8, 8, 10}, {60, 58, 64});
    set_ramp(p, kGoldBody, 16, {40, 26, 4}, {255, 228, 96});
    set_colour(p, kShadow, {16, 10, 22});
    set_ramp(p, kSparkleFirst, kSparkleCount, {200, 150, 120}, {255, 255, 240});
    return p;
}

// Haze offset by depth is z / 36 of the ramp, clamped. With count 8, z 18 gives 4, and any z from
// 36 on gives the last entry, 7.
int haze_level(float z, int count) { return std::clamp(static_cast<int>(z / 36.0f * count), 0, count - 1); }

// Depth of the ground seen through the centre of row y: camera height times focal length over the
// distance below the horizon. Row 92 gives 200 and row 199 about 0.93; only rows from the horizon
// down give a positive depth.
float row_depth(int y) { return kCameraHeight * kFocal / (static_cast<float>(y) + 0.5f - kHorizon); }

// Lateral shift of the road centre on screen at depth z for a bend of strength bend.
float bend_shift(float z, float bend) { return bend * z * kFocal; }

// Sky, sun and hills: drawn once.
Canvas dusk_backdrop() {
    Canvas c;
    const int horizon = static_cast<int>(kHorizon);
    // Sky rows use the 32-entry ramp at pow(y / 92, 1.4), so the colour changes slowly near the
    // top and faster toward the horizon. The dither keeps the bands still between frames.
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            c.px[static_cast<size_t>(y) * kCdpWidth + x] =
                ramp_index(kSkyFirst, 32, std::pow(static_cast<float>(y) / kHorizon, 1.4f), x, y);
        }
    }
    // A few early stars high up.
    FilmRand rand{RandomGenerator(0x5EED0002u)};
    // The stars come from a generator seeded with a constant, and all of them fall in the upper
    // rows.
    for (int i = 0; i < 40; ++i) {
        const int x = static_cast<int>(rand.range(0, 320));
        const int y = static_cast<int>(rand.range(0, 34));
        c.put(x, y, static_cast<uint8_t>(kSparkleFirst + rand.next() % 6));
    }
    // The sun with the slats cut out of its lower half.
    const float sx = 206.0f;
    const float sy = 70.0f;
    const float sr = 30.0f;
    // The shade reads the pixel it is about to replace, so rows inside a slat keep the sky already
    // drawn there.
    fill_ellipse(c, sx, sy, sr, sr, [&](int x, int y) -> uint8_t {
        const float t = (static_cast<float>(y) - (sy - sr)) / (2.0f * sr);
        const int slat = static_cast<int>(static_cast<float>(y) - sy);
        // Below the centre, row slat is cut when slat % 7 < 1 + slat / 8. Rows 7-8, 14-16 and
        // 21-24 are cut, so the gaps widen downward.
        if (slat > 0 && slat % 7 < (1 + slat / 8)) {
            return c.at(x, y);
        }
        // t is 0 at the top of the sun and 1 at its bottom, so the top takes the palest entry, the
        // last one in the ramp.
        return ramp_index(kSunFirst, 8, 1.0f - t, x, y);
    });
    // Two ranges of hills.
    for (int range = 0; range < 2; ++range) {
        for (int x = 0; x < kCdpWidth; ++x) {
            const float fx = static_cast<float>(x);
            // The far range is drawn first and taller; the near, lower range then covers its foot.
            const float h = range == 0 ? 18.0f + 9.0f * std::sin(fx * 0.021f + 1.0f) + 5.0f * std::sin(fx * 0.057f)
                                       : 9.0f + 6.0f * std::sin(fx * 0.034f + 4.0f) + 3.0f * std::sin(fx * 0.11f);
            const int top = static_cast<int>(kHorizon - h);
            for (int y = std::max(0, top); y < horizon; ++y) {
                // t runs from 0 at the crest to near 1 at the horizon, so each crest gets the
                // brightest entry of its ramp.
                const float t = static_cast<float>(y - top) / std::max(1.0f, h);
                c.px[static_cast<size_t>(y) * kCdpWidth + x] =
                    ramp_index(range == 0 ? kHillFar : kHillNear, 4, 1.0f - t, x, y);
            }
        }
    }
    return c;
}

// The ground: grass, kerbs, asphalt and the centre line per row, moved by the camera's travel.
void draw_road(Canvas& c, float travel, float bend) {
    // Every ground row from the horizon down is painted, so nothing of the previous frame shows
    // below it.
    for (int y = static_cast<int>(kHorizon); y < kCdpHeight; ++y) {
        const float z = row_depth(y);
        // Road half-width in pixels shrinks with depth: about 134 at row 199 (z about 0.93), and
        // 12.5 at z 10.
        const float half = kRoadHalf / z * kFocal;
        // Bends shift far rows the most: with bend 0.0045 the centre at z 200 moves 90 pixels, but
        // at z 1 it moves under half a pixel.
        const float centre = 160.0f + bend_shift(z, bend);
        const float kerb = half * 0.1f + 1.0f;
        const float line = std::max(0.6f, half * 0.025f);
        // seg is the fraction through a 4-unit band at this depth. It shifts with travel, so the
        // bands stream toward the camera.
        const float seg = std::fmod(z + travel, kSegment) / kSegment;
        // Beyond depth 40 the bands would be thinner than a row, so light and dark alternate by
        // row parity instead.
        const bool light = z > 40.0f ? (y & 1) != 0 : seg < 0.5f;
        const int haze = haze_level(z, 8);
        const int haze4 = haze_level(z, 4);
        const auto grass = static_cast<uint8_t>((light ? kGrassLight : kGrassDark) + haze);
        const auto asphalt = static_cast<uint8_t>((light ? kAsphaltLight : kAsphaltDark) + haze);
        const auto kerb_colour = static_cast<uint8_t>((light ? kKerbRed : kKerbWhite) + haze4);
        const int l0 = static_cast<int>(std::lround(centre - half - kerb));
        const int l1 = static_cast<int>(std::lround(centre - half));
        const int r0 = static_cast<int>(std::lround(centre + half));
        const int r1 = static_cast<int>(std::lround(centre + half + kerb));
        // Grass fills the whole row first; kerbs and asphalt then overwrite their columns, and the
        // line paint goes on last.
        c.span(0, kCdpWidth, y, grass);
        c.span(l0, l1, y, kerb_colour);
        c.span(l1, r0, y, asphalt);
        c.span(r0, r1, y, kerb_colour);
        // The dashes are offset one unit from the bands, cover 45 percent of each 4-unit segment,
        // and stop beyond depth 40.
        const bool dash = z < 40.0f && std::fmod(z + travel + 1.0f, kSegment) < kSegment * 0.45f;
        if (dash) {
            c.span(static_cast<int>(std::lround(centre - line)), static_cast<int>(std::lround(centre + line)), y,
                   static_cast<uint8_t>(kLinePaint + haze4));
        }
    }
}

// Marker posts on both verges every two segments, farthest first.
void draw_posts(Canvas& c, float travel, float bend) {
    const float spacing = kSegment * 2.0f;
    // first is the nearest post depth, in (0, 8]. k counts down, so the farthest post, about 104
    // units out, is drawn first and nearer posts cover it.
    const float first = spacing - std::fmod(travel, spacing);
    for (int k = 12; k >= 0; --k) {
        const float z = first + spacing * static_cast<float>(k);
        // Posts closer than 0.45 units would be huge, so they are left out.
        if (z < 0.45f) {
            continue;
        }
        const float scale = kFocal / z;
        const float ground = kHorizon + kCameraHeight * scale;
        const float centre = 160.0f + bend_shift(z, bend);
        const float h = 0.42f * scale;
        const float w = std::max(1.0f, 0.05f * scale);
        for (int side = -1; side <= 1; side += 2) {
            // Posts stand 0.45 units outside each road edge: side -1 is the left, 1 the right.
            const float x = centre + static_cast<float>(side) * (kRoadHalf + 0.45f) * scale;
            // Nearer posts use paler entries of the post ramp: offset 3 under depth 12, 2 under
            // 24, and 1 beyond.
            c.rect(static_cast<int>(x - w), static_cast<int>(ground - h), static_cast<int>(x + w) + 1,
                   static_cast<int>(ground), static_cast<uint8_t>(kPostFirst + (z < 12.0f ? 3 : z < 24.0f ? 2 : 1)));
            // The reflector glints brightest close up.
            const int glint = std::clamp(static_cast<int>(10.0f - z / 4.0f), 0, kSparkleCount - 1);
            c.rect(static_cast<int>(x - w), static_cast<int>(ground - h), static_cast<int>(x + w) + 1,
                   static_cast<int>(ground - h + std::max(1.0f, h * 0.18f)), static_cast<uint8_t>(kSparkleFirst + glint));
        }
    }
}

// Screen position of a car: x0 is its centre column, ground its ground row, and scale its pixels
// per world unit.
struct Placement {
    float x0, ground, scale;
};

// Car points are world units with y up from the ground; screen y grows downward, hence the minus.
std::vector<Pt> car_poly(const Placement& at, std::initializer_list<Pt> pts) {
    std::vector<Pt> out;
    for (const Pt& p : pts) {
        out.push_back({at.x0 + p.x * at.scale, at.ground - p.y * at.scale});
    }
    return out;
}

// A low sports car from behind, drawn in world units (width about 1) at depth z and lateral x.
void draw_car_rear(Canvas& c, float x, float z, float bend, int body_first) {
    // Perspective scale is 100 / z: at depth 1, a one-unit-wide car is 100 pixels wide and sits
    // 100 rows below the horizon.
    const float scale = kFocal / z;
    const Placement at{160.0f + bend_shift(z, bend) + x * scale, kHorizon + kCameraHeight * scale, scale};
    const float top = at.ground - 0.44f * scale;
    const float height = 0.44f * scale;
    // Body rows shade from near the top of the 16-entry ramp at the roof line (0.44 units up) down
    // to about a tenth of the ramp at the ground.
    const auto body = [&](int px, int py) {
        const float t = (static_cast<float>(py) - top) / height;
        return ramp_index(body_first, 16, 1.0f - t * 0.9f, px, py);
    };
    // Painting order matters: shadow, tyres, body, cabin, glass, then the details, each covering
    // what came before.
    fill_ellipse(c, at.x0, at.ground - 0.01f * scale, 0.62f * scale, 0.07f * scale, uint8_t{kShadow});
    fill_polygon(c, car_poly(at, {{-0.5f, 0.0f}, {-0.3f, 0.0f}, {-0.3f, 0.17f}, {-0.5f, 0.17f}}),
                 static_cast<uint8_t>(kTyreFirst));
    fill_polygon(c, car_poly(at, {{0.3f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.17f}, {0.3f, 0.17f}}),
                 static_cast<uint8_t>(kTyreFirst));
    fill_polygon(c, car_poly(at, {{-0.47f, 0.05f}, {0.47f, 0.05f}, {0.52f, 0.2f}, {0.44f, 0.3f}, {-0.44f, 0.3f}, {-0.52f, 0.2f}}),
                 body);
    fill_polygon(c, car_poly(at, {{-0.33f, 0.29f}, {0.33f, 0.29f}, {0.24f, 0.43f}, {-0.24f, 0.43f}}), body);
    fill_polygon(c, car_poly(at, {{-0.27f, 0.3f}, {0.27f, 0.3f}, {0.2f, 0.4f}, {-0.2f, 0.4f}}),
                 [&](int px, int py) { return ramp_index(kGlassFirst, 8, 0.15f + 0.5f * (static_cast<float>(px) - at.x0 + at.scale * 0.3f) / (at.scale * 0.6f), px, py); });
    // Diffuser, tail lights and the rear wing.
    fill_polygon(c, car_poly(at, {{-0.4f, 0.05f}, {0.4f, 0.05f}, {0.38f, 0.1f}, {-0.38f, 0.1f}}),
                 static_cast<uint8_t>(kTyreFirst + 1));
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        fill_polygon(c, car_poly(at, {{0.26f * s, 0.17f}, {0.46f * s, 0.17f}, {0.47f * s, 0.22f}, {0.27f * s, 0.22f}}),
                     static_cast<uint8_t>(kTailFirst + 3));
        fill_polygon(c, car_poly(at, {{0.3f * s, 0.3f}, {0.34f * s, 0.3f}, {0.34f * s, 0.36f}, {0.3f * s, 0.36f}}),
                     static_cast<uint8_t>(kTyreFirst + 2));
    }
    fill_polygon(c, car_poly(at, {{-0.5f, 0.35f}, {0.5f, 0.35f}, {0.52f, 0.39f}, {-0.52f, 0.39f}}),
                 static_cast<uint8_t>(body_first + 3));
    // The wing's bright top edge is 0.01 units thick, a single pixel at depth 1.
    fill_polygon(c, car_poly(at, {{-0.5f, 0.39f}, {0.5f, 0.39f}, {0.49f, 0.4f}, {-0.49f, 0.4f}}),
                 static_cast<uint8_t>(body_first + 12));
}

// ---- The side pass ---------------------------------------------------------------------------

constexpr int kPassFrames = 80;
// The side-pass film has its own layout from index 16. The night sky again takes 32 entries, set
// as ramps of 20 and 12.
constexpr int kNightSky = 16;    // 32
constexpr int kFarHills = 48;    // 4
constexpr int kLamp = 52;        // 4: post, lamp glow
constexpr int kRoadTop = 56;     // 8: asphalt, near to far
constexpr int kStripe = 64;      // 4
constexpr int kCarBody = 72;     // 16
constexpr int kCarGlass = 88;    // 8
constexpr int kRim = 96;         // 8
constexpr int kHeadlight = 104;  // 4
constexpr int kPassShadow = 108;
// The ground row under the car's wheels and the horizon row of this scene.
constexpr float kPassGround = 170.0f;
constexpr float kPassHorizon = 124.0f;

CdpPalette side_pass_palette() {
    CdpPalette p = film_base_palette();
    set_ramp(p, kNightSky, 20, {4, 4, 22}, {40, 20, 78});
    set_ramp(p, kNightSky + 20, 12, {48, 22, 86}, {150, 54, 110});
    set_ramp(p, kFarHills, 4, {22, 10, 40}, {40, 18, 60});
    set_ramp(p, kLamp, 4, {50, 50, 66}, {255, 220, 150});
    set_ramp(p, kRoadTop, 8, {26, 24, 36}, {60, 52, 72});
    set_ramp(p, kStripe, 4, {120, 110, 100}, {240, 236, 220});
    set_ramp(p, kCarBody, 16, {36, 4, 10}, {255, 96, 60});
    set_ramp(p, kCarGlass, 8, {10, 12, 30}, {170, 190, 240});
    set_ramp(p, kRim, 8, {10, 10, 12}, {210, 214, 224});
    set_ramp(p, kHeadlight, 4, {200, 180, 120}, {255, 255, 220});
    set_colour(p, kPassShadow, {8, 6, 14});
    set_ramp(p, kSparkleFirst, kSparkleCount, {40, 60, 130}, {235, 245, 255});
    return p;
}

Canvas night_backdrop() {
    Canvas c;
    const int horizon = static_cast<int>(kPassHorizon);
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            c.px[static_cast<size_t>(y) * kCdpWidth + x] =
                ramp_index(kNightSky, 32, std::pow(static_cast<float>(y) / kPassHorizon, 1.8f), x, y);
        }
    }
    // Road rows take the road ramp backwards: offset 7 on the horizon row, down to the near end at
    // row 199, where t * 8 is about 7.89 and truncates to 7.
    for (int y = horizon; y < kCdpHeight; ++y) {
        const float t = (static_cast<float>(y) - kPassHorizon) / (kCdpHeight - kPassHorizon);
        c.span(0, kCdpWidth, y, static_cast<uint8_t>(kRoadTop + 7 - std::min(7, static_cast<int>(t * 8.0f))));
    }
    return c;
}

void draw_hills(Canvas& c, float scroll) {
    for (int x = 0; x < kCdpWidth; ++x) {
        // Adding scroll to the sampling position slides the hill profile left as scroll grows.
        const float fx = static_cast<float>(x) + scroll;
        const float h = 16.0f + 8.0f * std::sin(fx * 0.018f) + 5.0f * std::sin(fx * 0.047f + 2.0f);
        // Each column is a one-pixel-wide rectangle from the crest to the horizon. Columns where
        // sin(fx * 0.09) exceeds 0.6 take the next hill entry, which gives lighter streaks.
        c.rect(x, static_cast<int>(kPassHorizon - h), x + 1, static_cast<int>(kPassHorizon),
               static_cast<uint8_t>(kFarHills + (std::sin(fx * 0.09f) > 0.6f ? 1 : 0)));
    }
}

void draw_lamps(Canvas& c, float scroll) {
    const float spacing = 110.0f;
    // first lies in (-110, 0]. Starting one spacing earlier draws the lamps whose arms reach into
    // view from the left edge.
    const float first = -std::fmod(scroll, spacing);
    for (float x = first - spacing; x < kCdpWidth + spacing; x += spacing) {
        // Each lamp is a post 3 pixels wide from row 56 down just past the horizon, a 22-pixel
        // arm, and a glow ellipse with a white core under the arm's end.
        c.rect(static_cast<int>(x), 56, static_cast<int>(x) + 3, static_cast<int>(kPassHorizon) + 2, kLamp);
        c.rect(static_cast<int>(x), 56, static_cast<int>(x) + 22, 59, kLamp);
        fill_ellipse(c, x + 20.0f, 61.0f, 7.0f, 3.0f, uint8_t{kLamp + 3});
        fill_ellipse(c, x + 20.0f, 61.0f, 4.0f, 1.5f, kWhite);
    }
}

void draw_stripes(Canvas& c, float scroll) {
    const float spacing = 90.0f;
    const float first = -std::fmod(scroll, spacing);
    // Slanted stripes 50 pixels wide, every 90 pixels, between rows 180 and 186, with spacing
    // handled as for the lamps.
    for (float x = first - spacing; x < kCdpWidth + spacing; x += spacing) {
        fill_polygon(c, {{x, 180.0f}, {x + 50.0f, 180.0f}, {x + 46.0f, 186.0f}, {x - 6.0f, 186.0f}},
                     uint8_t{kStripe + 2});
    }
}

// The hero car in profile, facing right; x is its rear end, wheels turned by spin radians.
void draw_car_side(Canvas& c, float x, float bob, float spin) {
    // A bob of -1 lifts the car one row, since screen y grows downward.
    const float g = kPassGround + bob;
    // Car points are pixel offsets from the car's rear end at x and from the ground, with y up.
    const auto at = [&](std::initializer_list<Pt> pts) {
        std::vector<Pt> out;
        for (const Pt& p : pts) {
            out.push_back({x + p.x, g - p.y});
        }
        return out;
    };
    const auto body = [&](int px, int py) {
        // Body shade rises with height over 36 pixels: the ground row uses 0.2 of the ramp, a
        // height of 36 uses 0.95.
        const float t = (g - static_cast<float>(py)) / 36.0f;
        return ramp_index(kCarBody, 16, 0.2f + 0.75f * t, px, py);
    };
    // The shadow spans about 236 pixels, wider than the 214-pixel body.
    fill_ellipse(c, x + 108.0f, kPassGround + 2.0f, 118.0f, 5.0f, uint8_t{kPassShadow});
    fill_polygon(c, at({{2, 12}, {200, 10}, {214, 16}, {212, 26}, {150, 34}, {62, 36}, {8, 35}, {0, 24}}), body);
    fill_polygon(c, at({{58, 35}, {152, 33}, {124, 50}, {88, 52}}), body);
    fill_polygon(c, at({{70, 36}, {104, 35}, {104, 48}, {90, 49}}), [&](int px, int py) {
        return ramp_index(kCarGlass, 8, 0.25f + 0.5f * (static_cast<float>(px) - x - 70.0f) / 34.0f, px, py);
    });
    fill_polygon(c, at({{108, 35}, {142, 34}, {122, 47}, {108, 48}}), [&](int px, int py) {
        return ramp_index(kCarGlass, 8, 0.6f + 0.4f * (static_cast<float>(px) - x - 108.0f) / 34.0f, px, py);
    });
    // Wing, shoulder line, lights.
    fill_polygon(c, at({{0, 40}, {32, 41}, {32, 45}, {0, 45}}), static_cast<uint8_t>(kCarBody + 4));
    fill_polygon(c, at({{16, 35}, {20, 35}, {20, 41}, {16, 41}}), static_cast<uint8_t>(kCarBody + 2));
    c.line(x + 10.0f, g - 27.0f, x + 196.0f, g - 22.0f, static_cast<uint8_t>(kCarBody + 15));
    fill_polygon(c, at({{0, 24}, {5, 24}, {6, 31}, {1, 31}}), static_cast<uint8_t>(kStripe + 0));
    fill_polygon(c, at({{202, 20}, {212, 20}, {213, 24}, {204, 24}}), static_cast<uint8_t>(kHeadlight + 3));
    for (const float wx : {46.0f, 170.0f}) {
        const float cx = x + wx;
        const float cy = g - 15.0f;
        // Wheel layers from the outside in: dark tyre ring, rim, inner disc, spokes and hub, each
        // drawn over the last.
        fill_ellipse(c, cx, cy, 19.0f, 19.0f, uint8_t{kPassShadow});
        fill_ellipse(c, cx, cy, 16.0f, 16.0f, uint8_t{kRim});
        fill_ellipse(c, cx, cy, 10.0f, 10.0f, uint8_t{kRim + 5});
        for (int k = 0; k < 5; ++k) {
            // 1.2566371 radians is a fifth of a turn, so the five spokes are evenly spaced, and
            // spin turns them together.
            const float a = spin + static_cast<float>(k) * 1.2566371f;
            fill_polygon(c, stroke({cx, cy}, {cx + std::cos(a) * 9.0f, cy + std::sin(a) * 9.0f}, 2.6f),
                         uint8_t{kRim + 2});
        }
        fill_ellipse(c, cx, cy, 2.5f, 2.5f, uint8_t{kRim + 7});
    }
}

}  // namespace

Bytes make_road_film() {
    FilmRecorder film(road_palette(), 2);
    const Canvas backdrop = dusk_backdrop();
    Canvas frame;
    float travel = 0.0f;
    for (int f = 0; f < kRoadFrames; ++f) {
        const float ff = static_cast<float>(f);
        // Frames for which lead_in reports true go no further here.
        if (film.lead_in(f, frame, kWhite)) {
            continue;
        }
        // travel accumulates, so the bands, dashes and posts advance each frame; the extra step
        // follows phase(ff, 60, 110).
        travel += 0.7f + 0.35f * phase(ff, 60.0f, 110.0f);
        const float bend = 0.0045f * std::sin(ff * 0.04f);
        // The sky, sun and hills are drawn once and copied in, so each frame starts from the same
        // backdrop and only the ground and cars are redrawn.
        frame = backdrop;
        draw_road(frame, travel, bend);
        draw_posts(frame, travel, bend);
        // The red car comes past from behind and pulls away; the gold one follows it later.
        const float red_z = 0.85f + 2.2f * phase(ff, 4.0f, 46.0f) + 12.0f * std::pow(phase(ff, 56.0f, 119.0f), 1.6f);
        const float red_x = 0.45f * std::sin(ff * 0.07f) - 0.1f;
        const float gold_z = 0.7f + 2.6f * phase(ff, 46.0f, 84.0f) + 12.0f * std::pow(phase(ff, 80.0f, 119.0f), 1.6f);
        const float gold_x = -0.42f + 0.25f * std::sin(ff * 0.09f + 1.0f);
        // The farther car is drawn first so the nearer one covers it. Before frame 46 the gold car
        // is not drawn at all.
        if (f >= 46 && gold_z > red_z) {
            draw_car_rear(frame, gold_x, gold_z, bend, kGoldBody);
            draw_car_rear(frame, red_x, red_z, bend, kRedBody);
        } else {
            draw_car_rear(frame, red_x, red_z, bend, kRedBody);
            if (f >= 46) {
                draw_car_rear(frame, gold_x, gold_z, bend, kGoldBody);
            }
        }
        // Dissolve toward white near the start and toward black over the last frames; a dissolve
        // with an amount of 0 or less does nothing.
        dissolve(frame, kWhite, 1.0f - phase(ff, 2.0f, 9.0f));
        dissolve(frame, kBlack, phase(ff, kRoadFrames - 7.0f, kRoadFrames - 1.0f));
        film.add(frame);
    }
    return film.finish();
}

Bytes make_side_pass_film() {
    FilmRecorder film(side_pass_palette(), 3);
    const Canvas backdrop = night_backdrop();
    // Streaks start at random positions across 640 pixels, twice the screen width, so some wait
    // off-screen to the right.
    FilmRand rand{RandomGenerator(0x5EED0003u)};
    struct Streak {
        float x, y, len, speed;
        int colour;
    };
    std::vector<Streak> streaks(28);
    for (Streak& s : streaks) {
        s = {rand.range(0, 640), rand.range(60, 196), rand.range(30, 110), rand.range(24, 44), rand.next() % kSparkleCount};
    }
    Canvas frame;
    for (int f = 0; f < kPassFrames; ++f) {
        const float ff = static_cast<float>(f);
        if (film.lead_in(f, frame, kBlack)) {
            continue;
        }
        frame = backdrop;
        // Layers scroll at 1.5, 21 and 47 pixels a frame, so the nearer the layer, the faster it
        // moves.
        draw_hills(frame, ff * 1.5f);
        draw_lamps(frame, ff * 21.0f);
        draw_stripes(frame, ff * 47.0f);
        // In from the left, a moment alongside, then away to the right.
        const float arrive = phase(ff, 2.0f, 24.0f);
        const float leave = std::pow(std::max(0.0f, (ff - 54.0f) / 26.0f), 2.0f);
        // With arrive at 1 the rear sits at x 50. After frame 54, leave adds 560 * ((ff - 54) /
        // 26)^2, about 518 pixels by frame 79.
        const float car_x = -230.0f + 280.0f * arrive + 560.0f * leave;
        // bob is -1 only where sin(ff * 0.9) exceeds 0.7, giving a brief jolt.
        const float bob = std::sin(ff * 0.9f) > 0.7f ? -1.0f : 0.0f;
        // streak_amount sets how many streaks show: at 0.35, i < 9.8 lets 10 of the 28 through; at
        // 1, all 28 show.
        const float streak_amount = 0.35f + 0.65f * std::min(1.0f, leave * 3.0f + (1.0f - arrive));
        for (size_t i = 0; i < streaks.size(); ++i) {
            Streak& s = streaks[i];
            s.x -= s.speed;
            // A streak whose tail has left the screen on the left moves 640 pixels right, so the
            // 28 keep cycling.
            if (s.x + s.len < 0.0f) {
                s.x += 640.0f;
            }
            if (static_cast<float>(i) < streak_amount * static_cast<float>(streaks.size())) {
                frame.line(s.x, s.y, s.x + s.len, s.y, static_cast<uint8_t>(kSparkleFirst + s.colour));
                // Each shown streak's head pixel is set to index 255.
                frame.put(static_cast<int>(s.x), static_cast<int>(s.y), 255);
            }
        }
        // spin changes by -0.55 radians a frame.
        draw_car_side(frame, car_x, bob, -ff * 0.55f);
        // The fade in from black and the fade out to black come after all drawing, so they act on
        // the whole frame.
        dissolve(frame, kBlack, 1.0f - phase(ff, 2.0f, 7.0f));
        dissolve(frame, kBlack, phase(ff, kPassFrames - 6.0f, kPassFrames - 1.0f));
        film.add(frame);
    }
    return film.finish();
}

}  // namespace zv::datagen
