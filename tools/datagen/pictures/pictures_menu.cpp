// The menu pictures: car name plates, track thumbnails, the car-choice stage, the small logo and
// the race flags. They are shown with the menu palette.
#include <algorithm>
#include <array>
#include <cmath>

#include "datagen/cars/car_models.h"
#include "datagen/pictures/pictures.h"

namespace zv::datagen {

namespace {

// Used for the spoke spacing on the turntables.
constexpr double kPi = 3.14159265358979323846;

// ---- Car name plates -----------------------------------------------------------------------------

struct CarPlate {
    const char* code;   // the car's code, as the driver-name slots show it
    Ramp colour;        // its livery, as on the pursue markers
};

// What sort of car each is comes from the model itself (car_model_kind).
const std::array<CarPlate, kCarPlateCount> kPlates = {{
    {"COO", pal::kRampRed},
    {"BAN", pal::kRampOrange},
    {"VAC", pal::kRampYellow},
    {"ENF", pal::kRampBlue},
    {"RED", pal::kRampGreen},
    {"BUS", pal::kFontGold},
    {"MON", pal::kRampGrey},
    {"BUG", pal::kRampPurple},
    {"SMO", pal::kRampTan},
    {"VEG", pal::kFontBlue},
    {"KDR", pal::kFontWhite},
}};

// Layers are painted back to front, each overwriting the last: body, brushed lines, livery stripe,
// pinstripe, roundel and number, bevel, screws, then the chrome code and the kind text. car must
// lie in 0..kCarPlateCount-1, since it indexes kPlates without a check.
Canvas draw_plate(int car) {
    const int32_t w = kCarPlateWidth, h = kCarPlateHeight;
    const CarPlate& p = kPlates[car];
    Canvas c(w, h);
    Canvas body(w, h);
    mask_round_rect(body, 0, 0, w, h, 8);
    paint(c, body, 0, 0, vertical(strip_of(pal::kRampBlue, 0, 3), 0, h, 0.9, 0.05));
    // Brushed lines across the metal.
    for (int32_t y = 3; y < h - 3; y += 3) {
        // Lines fall on every third row from 3 and stay 4 px in from the sides.
        for (int32_t x = 4; x < w - 4; ++x) {
            // The sum modulo 11 leaves some pixels out, so the lines look broken; at x=4, y=3 it
            // gives 67 % 11 = 1, which is below 6, so that pixel is drawn.
            if (body.at(x, y) != 0 && ((x * 7 + y * 13) % 11) < 6) {
                // Rows in the upper half use ramp entry 3 and rows in the lower half use entry 1.
                c.set(x, y, ink(pal::kRampBlue.at(y < h / 2 ? 3 : 1)));
            }
        }
    }
    // Livery stripe with a white pinstripe and the racing number in a roundel.
    Canvas stripe(w, h);
    // A slanted quad 58 px wide at the top and 40 px wide at the bottom.
    mask_polygon(stripe, {{0, 0}, {58, 0}, {40, static_cast<double>(h)}, {0, static_cast<double>(h)}});
    Canvas stripe_in(w, h);
    // Intersects the stripe with the body so the stripe follows the plate's rounded left corners;
    // the truncating casts turn the centre samples back into pixel indices.
    mask_where(stripe_in, [&](double x, double y) { return stripe.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) && body.at(static_cast<int32_t>(x), static_cast<int32_t>(y)); });
    paint(c, stripe_in, 0, 0, vertical(p.colour, 0, h, 1.0, 0.35));
    Canvas pin(w, h);
    // Runs 3 px right of the stripe's slanted edge (58 to 61 and 40 to 43) and starts and ends one
    // pixel past the plate, so the first and last rows are covered too.
    mask_line(pin, {61, -1}, {43, h + 1.0}, 2.0);
    paint(c, pin, 0, 0, ink(pal::kWhite));
    Canvas roundel(w, h);
    // The one-pixel dilation painted first leaves an outline ring around the roundel.
    mask_ellipse(roundel, 26, h / 2.0, 15, 15);
    paint(c, dilate(roundel, 1), 0, 0, ink(pal::kFontOutline));
    paint(c, roundel, 0, 0, vertical(strip_of(pal::kFontWhite, 4, 7), 0, h, 1.0, 0.5));
    // Numbers are 1-based; the two-digit numbers 10 and 11 are squeezed to 0.8 width to fit the 15
    // px roundel.
    const Canvas number = font_text(std::to_string(car + 1), 15, 0.1, 0, car + 1 >= 10 ? 0.8 : 1.0);
    paint(c, number, 26 - number.width() / 2, static_cast<int32_t>(h / 2.0) - number.height() / 2,
          ink(pal::kFontOutline));

    // Bevel and screws.
    paint(c, edge(body, 0, -1), 0, 0, ink(pal::kFontBlue.at(6)));
    // edge(body, 0, -1) picks pixels whose upper neighbour is outside, so the top and left edges
    // take the two light entries and the bottom and right edges the outline colour.
    paint(c, edge(body, -1, 0), 0, 0, ink(pal::kFontBlue.at(5)));
    paint(c, edge(body, 0, 1), 0, 0, ink(pal::kFontOutline));
    paint(c, edge(body, 1, 0), 0, 0, ink(pal::kFontOutline));
    // One screw sits 9 px in from the right edge and 8 px from the top, the other 8 px from the
    // bottom.
    for (const Vec2 s : {Vec2{w - 9.0, 8.0}, Vec2{w - 9.0, h - 8.0}}) {
        Canvas screw(w, h);
        mask_ellipse(screw, s.x, s.y, 3, 3);
        // The gradient spans the screw's own 6-pixel height, not the plate's.
        paint(c, screw, 0, 0, vertical(strip_of(pal::kRampGrey, 2, 7), static_cast<int32_t>(s.y) - 3, 6, 1.0, 0.0));
        // A 4x1 slot across the screw head, one row above its centre.
        c.fill_rect(static_cast<int32_t>(s.x) - 2, static_cast<int32_t>(s.y) - 1, 4, 1, ink(pal::kRampGrey.at(1)));
    }

    // The code in chrome, the kind of car underneath.
    const Canvas code = font_text(p.code, 30, 0.2, 2, 1.1);
    // The text area begins at x 64, clear of the stripe and roundel, and ends 16 px before the
    // right edge.
    const int32_t text_left = 64, text_w = w - text_left - 16;
    paint_chrome(c, code, text_left + (text_w - code.width()) / 2, 7, 2);
    const Canvas kind = pixel_text(car_model_kind(car), 1, 1);
    const int32_t kx = text_left + (text_w - kind.width()) / 2;
    // A shadow one pixel down and right is painted before the text so the text covers all but its
    // lower-right fringe.
    paint(c, shifted(kind, 1, 1), kx, 46, ink(pal::kFontOutline));
    paint(c, kind, kx, 46, ink(pal::kFontWhite.at(7)));
    return c;
}

// ---- Track thumbnails ----------------------------------------------------------------------------

enum class Theme { Cape, Falls, Desert, Island, Peaks, City, Ruins };

struct TrackSketch {
    Theme theme;
    bool angular;                  // city blocks: straight pieces, not a smooth loop
    std::vector<Vec2> points;      // the loop, in tile units
};

// In the stored tile order: CAPE THOR, MOOSEJAW FALLS, GOLD RUSH, SNAKE ISLAND, YODEL PEAKS,
// TOKYO BULLET, LOST RUINS.
const std::array<TrackSketch, kTrackTileCount>& sketches() {
    static const std::array<TrackSketch, kTrackTileCount> s = {{
        {Theme::Cape, false, {{0.2, 0.3}, {0.5, 0.2}, {0.8, 0.25}, {0.88, 0.5}, {0.75, 0.64}, {0.55, 0.55},
                              {0.42, 0.78}, {0.18, 0.72}, {0.12, 0.5}}},
        {Theme::Falls, false, {{0.15, 0.35}, {0.35, 0.15}, {0.7, 0.18}, {0.88, 0.4}, {0.8, 0.75},
                               {0.55, 0.86}, {0.3, 0.8}, {0.2, 0.6}}},
        {Theme::Desert, false, {{0.12, 0.2}, {0.45, 0.15}, {0.55, 0.38}, {0.8, 0.2}, {0.9, 0.5},
                                {0.72, 0.86}, {0.46, 0.7}, {0.25, 0.86}, {0.1, 0.6}}},
        {Theme::Island, false, {{0.22, 0.22}, {0.4, 0.32}, {0.6, 0.18}, {0.82, 0.3}, {0.72, 0.5},
                                {0.82, 0.74}, {0.6, 0.82}, {0.47, 0.64}, {0.3, 0.82}, {0.16, 0.62},
                                {0.3, 0.46}}},
        {Theme::Peaks, false, {{0.15, 0.84}, {0.5, 0.86}, {0.85, 0.8}, {0.85, 0.63}, {0.35, 0.6},
                               {0.3, 0.46}, {0.8, 0.42}, {0.78, 0.24}, {0.3, 0.18}, {0.13, 0.38}}},
        {Theme::City, true, {{0.15, 0.2}, {0.6, 0.2}, {0.6, 0.4}, {0.86, 0.4}, {0.86, 0.82}, {0.4, 0.82},
                             {0.4, 0.6}, {0.15, 0.6}}},
        {Theme::Ruins, false, {{0.2, 0.25}, {0.45, 0.12}, {0.7, 0.3}, {0.86, 0.2}, {0.9, 0.55},
                               {0.66, 0.68}, {0.75, 0.88}, {0.4, 0.86}, {0.36, 0.62}, {0.15, 0.72},
                               {0.1, 0.45}}},
    }};
    return s;
}

// A closed Catmull-Rom loop through the points, in pixels.
std::vector<Vec2> loop_path(const TrackSketch& t, double w, double h) {
    std::vector<Vec2> out;
    const size_t n = t.points.size();
    auto at = [&](size_t i) {
        const Vec2 p = t.points[i % n];
        return Vec2{p.x * w, p.y * h};
    };
    // City tracks keep straight segments: the corners in order, with the first repeated to close
    // the loop.
    if (t.angular) {
        for (size_t i = 0; i <= n; ++i) {
            out.push_back(at(i));
        }
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        // i + n - 1 gives the previous point for i = 0 without unsigned underflow.
        const Vec2 p0 = at(i + n - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // t stops at 11/12; t = 1 is the next segment's t = 0, so no sample is repeated.
        for (int k = 0; k < 12; ++k) {
            const double t1 = k / 12.0, t2 = t1 * t1, t3 = t2 * t1;
            auto f = [&](double a, double b, double c2, double d) {
                // Uniform Catmull-Rom: at t = 0 it returns b, so the curve passes through every
                // sketch point.
                return 0.5 * (2 * b + (-a + c2) * t1 + (2 * a - 5 * b + 4 * c2 - d) * t2 +
                              (-a + 3 * b - 3 * c2 + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    // Repeating the first point lets consecutive pairs cover the last span back to the start.
    out.push_back(out.front());
    return out;
}

// Xor-shifts and multiplies scramble the bits so neighbouring inputs give unrelated values; equal
// inputs always give equal outputs, so the pictures come out the same on every build.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// A textured ground: the ramp with a little fixed noise.
Shader ground(Ramp ramp, double base, double spread, uint32_t seed) {
    return [=](int32_t x, int32_t y) {
        // n lies in 0..0.999, so t stays within spread / 4 of base; with base 0.8 and spread 0.25,
        // t runs from about 0.7375 to 0.8624.
        const double n = (hash(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) % 1000) / 1000.0;
        return shade(ramp, base + 0.5 * spread * (n - 0.5), x, y);
    };
}

// Tries count positions and places an item only where allowed is set, so fewer than count items
// may appear. Even and odd seeds feed x and y, and positions are whole pixels.
void scatter(Canvas& c, const Canvas& allowed, int count, uint32_t seed,
             const std::function<void(Canvas&, double, double)>& put) {
    for (int i = 0; i < count; ++i) {
        const double x = hash(seed + i * 2) % c.width();
        const double y = hash(seed + i * 2 + 1) % c.height();
        if (allowed.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) != 0) {
            put(c, x, y);
        }
    }
}

// A triangle 5 px wide from 4 px above y to 1.5 px below, with a one-pixel trunk at y + 2.
void tree(Canvas& c, double x, double y, Ramp leaves) {
    Canvas m(c.width(), c.height());
    mask_polygon(m, {{x, y - 4}, {x + 2.5, y + 1.5}, {x - 2.5, y + 1.5}});
    paint(c, m, 0, 0, vertical(leaves, static_cast<int32_t>(y) - 4, 6, 0.8, 0.2));
    c.set(static_cast<int32_t>(x), static_cast<int32_t>(y) + 2, ink(pal::kRampTan.at(0)));
}

void palm(Canvas& c, double x, double y) {
    Canvas m(c.width(), c.height());
    // A flat oval crown whose centre pixel takes a different green entry.
    mask_ellipse(m, x, y, 2.5, 1.6);
    paint(c, m, 0, 0, ink(pal::kRampGreen.at(3)));
    c.set(static_cast<int32_t>(x), static_cast<int32_t>(y), ink(pal::kRampGreen.at(6)));
}

// A triangle with its apex at y - s, its base at y + 0.4s and a base width of 2.2s. Left of the
// apex it is shaded from t 0.75 and right of it from 0.4, with both falling by up to 0.2 towards
// the base.
void mountain(Canvas& c, double x, double y, double s, Ramp rock, bool snow) {
    Canvas m(c.width(), c.height());
    mask_polygon(m, {{x, y - s}, {x + s * 1.1, y + s * 0.4}, {x - s * 1.1, y + s * 0.4}});
    paint(c, m, 0, 0, [&](int32_t px, int32_t py) {
        const double lit = px < x ? 0.75 : 0.4;
        return shade(rock, lit - 0.2 * (py - (y - s)) / (1.4 * s), px, py);
    });
    if (snow) {
        Canvas cap(c.width(), c.height());
        // The snow cap covers roughly the top 55 % of the peak; its left half is white and its
        // right half a greyer entry.
        mask_polygon(cap, {{x, y - s}, {x + s * 0.45, y - s * 0.45}, {x + s * 0.1, y - s * 0.55},
                           {x - s * 0.15, y - s * 0.4}, {x - s * 0.45, y - s * 0.45}});
        paint(c, cap, 0, 0, [&](int32_t px, int32_t) { return px < x ? ink(pal::kWhite) : ink(pal::kFontWhite.at(5)); });
    }
}

// Fills the whole map with ground first, then adds the theme's features. land excludes the road
// zone, so scattered items keep off the road; larger features are not clipped, and draw_tile
// paints the road over them afterwards.
void draw_scenery(Canvas& c, Theme theme, const Canvas& road_zone) {
    const int32_t w = c.width(), h = c.height();
    Canvas all(w, h);
    all.fill_rect(0, 0, w, h, 255);
    Canvas land = subtract(all, road_zone);
    switch (theme) {
        case Theme::Cape: {
            paint(c, all, 0, 0, ground(pal::kFontWhite, 0.8, 0.25, 1));
            Canvas sea(w, h);
            // Sea lies beyond a slanted line at x + 0.35y = 0.98w, which wobbles by up to 6 px.
            mask_where(sea, [&](double x, double y) { return x + 0.35 * y > w * 0.98 + 6 * std::sin(y * 0.3); });
            paint(c, sea, 0, 0, ground(pal::kRampBlue, 0.35, 0.2, 2));
            paint(c, border(sea), 0, 0, ink(pal::kFontWhite.at(7)));
            mountain(c, w * 0.45, h * 0.5, 13, pal::kRampGrey, false);
            Canvas lava(w, h);
            // The volcano's apex is at h * 0.5 - 13 (s = 13), so the lava spot sits just below the
            // tip.
            mask_ellipse(lava, w * 0.45, h * 0.5 - 12, 2.5, 1.5);
            paint(c, lava, 0, 0, ink(pal::kRampOrange.at(5)));
            break;
        }
        case Theme::Falls: {
            paint(c, all, 0, 0, ground(pal::kRampGreen, 0.35, 0.25, 3));
            Canvas lake(w, h);
            mask_ellipse(lake, w * 0.52, h * 0.5, w * 0.2, h * 0.17);
            paint(c, lake, 0, 0, ground(pal::kRampBlue, 0.45, 0.15, 4));
            paint(c, border(lake), 0, 0, ink(pal::kRampBlue.at(6)));
            Canvas fall(w, h);
            // The fall runs from the top edge down to 36 % of the height, which is past the lake's
            // top edge at 33 %.
            mask_round_rect(fall, w * 0.5 - 2, 0, 4, h * 0.36, 1.5);
            paint(c, fall, 0, 0, [&](int32_t x, int32_t y) {
                // (x + y) % 3 gives diagonal streaks in the falling water.
                return (x + y) % 3 == 0 ? ink(pal::kPaleCyan) : ink(pal::kWhite);
            });
            // Trees keep 2 px clear of the lake as well as off the road.
            scatter(c, subtract(land, dilate(lake, 2)), 160, 5, [](Canvas& cv, double x, double y) { tree(cv, x, y, pal::kRampGreen); });
            break;
        }
        case Theme::Desert: {
            paint(c, all, 0, 0, ground(pal::kRampTan, 0.6, 0.3, 6));
            for (const Vec2 m : {Vec2{0.3, 0.5}, Vec2{0.75, 0.6}, Vec2{0.22, 0.1}}) {
                Canvas mesa(w, h);
                mask_round_rect(mesa, m.x * w - 9, m.y * h - 5, 18, 9, 2);
                paint(c, mesa, 0, 0, vertical(pal::kRampOrange, static_cast<int32_t>(m.y * h - 5), 9, 0.6, 0.25));
                paint(c, edge(mesa, 0, -1), 0, 0, ink(pal::kRampOrange.at(6)));
            }
            scatter(c, land, 40, 7, [](Canvas& cv, double x, double y) {
                cv.fill_rect(static_cast<int32_t>(x), static_cast<int32_t>(y), 1, 3, ink(pal::kRampGreen.at(3)));
                cv.set(static_cast<int32_t>(x) - 1, static_cast<int32_t>(y) + 1, ink(pal::kRampGreen.at(3)));
            });
            break;
        }
        case Theme::Island: {
            paint(c, all, 0, 0, ground(pal::kRampBlue, 0.5, 0.2, 8));
            Canvas island(w, h);
            mask_where(island, [&](double x, double y) {
                // The island's radius is 44 % of the map size, and its edge bulges into five lobes
                // through the sine term.
                const double dx = (x - w * 0.5) / (w * 0.44), dy = (y - h * 0.52) / (h * 0.44);
                return dx * dx + dy * dy < 1.0 + 0.12 * std::sin(std::atan2(dy, dx) * 5);
            });
            // A 3 px deep-water ring, then a 1 px surf line; the island paint then covers their
            // middle.
            paint(c, dilate(island, 3), 0, 0, ink(pal::kRampBlue.at(6)));
            paint(c, dilate(island, 1), 0, 0, ink(pal::kPaleCyan));
            paint(c, island, 0, 0, ground(pal::kRampYellow, 0.7, 0.2, 9));
            Canvas inland(w, h);
            mask_ellipse(inland, w * 0.5, h * 0.52, w * 0.3, h * 0.3);
            paint(c, inland, 0, 0, ground(pal::kRampGreen, 0.45, 0.3, 10));
            scatter(c, subtract(island, road_zone), 50, 11, [](Canvas& cv, double x, double y) { palm(cv, x, y); });
            break;
        }
        case Theme::Peaks: {
            paint(c, all, 0, 0, ground(pal::kRampGreen, 0.5, 0.25, 12));
            for (const Vec2 m : {Vec2{0.2, 0.12}, Vec2{0.55, 0.1}, Vec2{0.9, 0.14}, Vec2{0.55, 0.52}}) {
                mountain(c, m.x * w, m.y * h + 8, 11, pal::kRampGrey, true);
            }
            scatter(c, land, 80, 13, [](Canvas& cv, double x, double y) { tree(cv, x, y, pal::kRampGreen); });
            break;
        }
        case Theme::City: {
            paint(c, all, 0, 0, ground(pal::kRampPurple, 0.25, 0.2, 14));
            // Blocks sit on a 13 px grid and are 9 to 11 px wide and high (hash % 3 added to 9),
            // which leaves streets at least 2 px wide.
            for (int32_t by = 2; by < h; by += 13) {
                for (int32_t bx = 2; bx < w; bx += 13) {
                    const uint32_t r = hash(static_cast<uint32_t>(bx * 31 + by));
                    Canvas block(w, h);
                    block.fill_rect(bx, by, 9 + r % 3, 9 + (r >> 4) % 3, 255);
                    // Blocks keep one pixel clear of the road's outer zone.
                    Canvas free_block = subtract(block, dilate(road_zone, 1));
                    paint(c, free_block, 0, 0, vertical(pal::kRampGrey, by, 11, 0.45, 0.2));
                    // Window candidates fall on alternate pixels; about one in three lights up,
                    // and only on the remaining block.
                    for (int32_t y = by + 1; y < by + 10; y += 2) {
                        for (int32_t x = bx + 1; x < bx + 10; x += 2) {
                            if (free_block.at(x, y) && hash(static_cast<uint32_t>(x * 7 + y * 131)) % 3 == 0) {
                                c.set(x, y, ink(pal::kRampYellow.at(6)));
                            }
                        }
                    }
                }
            }
            break;
        }
        case Theme::Ruins: {
            paint(c, all, 0, 0, ground(pal::kRampGreen, 0.3, 0.3, 15));
            Canvas river(w, h);
            std::vector<Vec2> bank;
            // The river is a band 7 px thick (|dy| < 3.5) around a sine curve at 42 % of the
            // height.
            mask_where(river, [&](double x, double y) { return std::abs(y - (h * 0.42 + 9 * std::sin(x * 0.07))) < 3.5; });
            paint(c, river, 0, 0, ground(pal::kRampBlue, 0.5, 0.2, 16));
            // A stepped temple, each tier narrower and lit from the left.
            for (int step = 0; step < 4; ++step) {
                // Half-widths run 12, 9, 6 and 3 px; each tier is 4 px tall and rises 4 px, so the
                // tiers stack from the bottom up.
                const double half = 12 - step * 3;
                const double base_y = h * 0.66 - step * 4;
                Canvas tier(w, h);
                mask_round_rect(tier, w * 0.56 - half, base_y - 4, 2 * half, 4, 0);
                paint(c, tier, 0, 0, [&](int32_t x, int32_t) {
                    // The left half is lit and the right half shaded, and each higher tier is 0.05
                    // darker on both sides.
                    return shade_flat(pal::kRampTan, x < w * 0.56 ? 0.85 - step * 0.05 : 0.45 - step * 0.05);
                });
                paint(c, edge(tier, 0, 1), 0, 0, ink(pal::kRampTan.at(0)));
            }
            scatter(c, subtract(land, river), 200, 17, [](Canvas& cv, double x, double y) {
                Canvas m(cv.width(), cv.height());
                mask_ellipse(m, x, y, 2.2, 2.0);
                paint(cv, m, 0, 0, vertical(pal::kRampGreen, static_cast<int32_t>(y) - 2, 5, 0.7, 0.1));
            });
            break;
        }
    }
}

// The map is inset 3 px inside the bezel. The outer zone (8.5 px) keeps scenery off the track and
// is later painted as a white kerb with a shadow 1 px right and 2 px down; the 5.5 px road goes on
// top. The centre dashes and start line are drawn after that, and the finished map is framed.
Canvas draw_tile(int tile) {
    const int32_t w = kTrackTileWidth, h = kTrackTileHeight;
    const TrackSketch& t = sketches()[tile];
    const int32_t frame = 3;
    const int32_t mw = w - 2 * frame, mh = h - 2 * frame;
    Canvas map(mw, mh);
    const std::vector<Vec2> path = loop_path(t, mw, mh);

    Canvas outer(mw, mh), road(mw, mh), centre(mw, mh);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        mask_line(outer, path[i], path[i + 1], 8.5);
        mask_line(road, path[i], path[i + 1], 5.5);
    }
    draw_scenery(map, t.theme, outer);
    paint(map, shifted(outer, 1, 2), 0, 0, ink(pal::kRampGrey.at(0)));
    paint(map, outer, 0, 0, ink(pal::kWhite));
    paint(map, road, 0, 0, ground(pal::kRampGrey, 0.3, 0.1, 20 + tile));
    // Dashed centre line.
    double run = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double len = std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
        // One sample per pixel of length, and at least one even for a zero-length segment.
        const int steps = std::max(1, static_cast<int>(len));
        for (int k = 0; k < steps; ++k) {
            const double f = static_cast<double>(k) / steps;
            if (std::fmod(run + k, 6.0) < 3.0) {
                centre.set(static_cast<int32_t>(path[i].x + (path[i + 1].x - path[i].x) * f),
                           static_cast<int32_t>(path[i].y + (path[i + 1].y - path[i].y) * f), 255);
            }
        }
        run += steps;
    }
    paint(map, centre, 0, 0, ink(pal::kRampYellow.at(6)));
    // Start line: a chequered bar across the road at the first point.
    const Vec2 a = path[0], b = path[1];
    // Keeps the division finite when the first two path points coincide.
    const double len = std::max(0.001, std::hypot(b.x - a.x, b.y - a.y));
    // n is the unit normal across the road and d the unit direction along it.
    const Vec2 n{-(b.y - a.y) / len, (b.x - a.x) / len};
    const Vec2 d{(b.x - a.x) / len, (b.y - a.y) / len};
    // i from -4 to 3 gives 8 squares across the road and j two rows along it; the half offsets
    // centre the cells on the start point.
    for (int i = -4; i <= 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int32_t x = static_cast<int32_t>(std::lround(a.x + n.x * (i + 0.5) + d.x * (j - 0.5)));
            const int32_t y = static_cast<int32_t>(std::lround(a.y + n.y * (i + 0.5) + d.y * (j - 0.5)));
            map.set(x, y, ((i + j) & 1) ? ink(pal::kWhite) : ink(pal::kFontOutline));
        }
    }

    Canvas c(w, h);
    Canvas bezel(w, h);
    mask_round_rect(bezel, 0, 0, w, h, 4);
    paint(c, bezel, 0, 0, [&](int32_t x, int32_t y) {
        // t runs from 0.85 at the top-left corner down to about 0.15 at the bottom-right.
        const double t2 = 0.85 - 0.7 * (x + y) / static_cast<double>(w + h);
        return shade(strip_of(pal::kRampGrey, 1, 7), t2, x, y);
    });
    paint(c, border(bezel), 0, 0, ink(pal::kFontOutline));
    // A one-pixel dark frame around the map; the blit copies index 0 too (skip_clear false), so
    // the map replaces everything inside.
    c.fill_rect(frame - 1, frame - 1, mw + 2, mh + 2, ink(pal::kFontOutline));
    c.blit(map, frame, frame, false);
    return c;
}

// ---- Car-choice stage ----------------------------------------------------------------------------

// Three turntables under the carousel's cars (which stand at x 78, 159 and 240 of the screen,
// 32 pixels left of the banner's origin), with light falling on the middle one.
Canvas draw_stage() {
    // Tables are painted after the light beam, so they stand in front of it.
    const int32_t w = kCarSelectWidth, h = kCarSelectHeight;
    Canvas c(w, h);
    Canvas beam(w, h);
    mask_polygon(beam, {{110, 0}, {146, 0}, {194, 54}, {62, 54}});
    // The beam fades from t 0.95 at the top to about 0.29 at its last row, 53.
    paint(c, beam, 0, 0, [&](int32_t x, int32_t y) { return shade(cool_glass(), 0.95 - y / 80.0, x, y); });
    struct Table {
        double cx, cy, rx, ry;
    };
    // The two side tables sit at x 46 and 208; the middle one at x 127 is wider, deeper and lower.
    const Table tables[3] = {{46, 44, 38, 10}, {208, 44, 38, 10}, {127, 50, 62, 16}};
    for (const Table& t : tables) {
        // The side mask joins a lower ellipse to a rectangle to form a drum; the top ellipse,
        // painted last, covers its upper part.
        const double depth = t.ry * 0.55;
        Canvas side(w, h), top(w, h);
        mask_ellipse(side, t.cx, t.cy + depth, t.rx, t.ry);
        mask_round_rect(side, t.cx - t.rx, t.cy, 2 * t.rx, depth, 0);
        mask_ellipse(top, t.cx, t.cy, t.rx, t.ry);
        paint(c, dilate(side, 1), 0, 0, ink(pal::kFontOutline));
        paint(c, side, 0, 0, [&](int32_t x, int32_t y) {
            // t falls from 0.9 at the drum's centre line to 0.1 at its left and right ends.
            return shade(strip_of(pal::kRampGrey, 1, 6), 0.9 - 0.8 * std::abs(x - t.cx) / t.rx, x, y);
        });
        paint(c, top, 0, 0, [&](int32_t x, int32_t y) {
            // Spokes on the floor of the turntable.
            const double a = std::atan2((y - t.cy) * t.rx / t.ry, x - t.cx);
            const double ring = std::hypot((x - t.cx) / t.rx, (y - t.cy) / t.ry);
            const bool spoke = std::fmod(a + 2 * kPi, kPi / 6) < 0.09;
            // The outer 14 % of the radius is painted as a rim.
            if (ring > 0.86) {
                return ink(pal::kRampRed.at(4));
            }
            return spoke ? ink(pal::kRampBlue.at(4)) : shade(strip_of(pal::kRampBlue, 0, 3), 0.9 - ring * 0.7, x, y);
        });
        paint(c, edge(top, 0, -1), 0, 0, ink(pal::kRampRed.at(6)));
    }
    return c;
}

// ---- Small logo ----------------------------------------------------------------------------------

Canvas draw_small_logo() {
    const int32_t w = kLogoWidth, h = kLogoHeight;
    Canvas c(w, h);
    // A chequered flag band behind the word.
    for (int32_t y = 30; y < 48; ++y) {
        for (int32_t x = 6; x < w - 6; ++x) {
            const double wave = 2.0 * std::sin(x * 0.09);
            const int32_t yy = static_cast<int32_t>(y + wave);
            if (((x / 6) + ((y - 30) / 6)) % 2 == 0) {
                c.set(x, yy, ink(pal::kFontWhite.at(6)));
            } else {
                c.set(x, yy, ink(pal::kRampGrey.at(1)));
            }
        }
    }
    Canvas word;
    // Steps down from size 34 to the first size that leaves 4 px each side; if none fits, the
    // size-9 result is kept.
    for (int32_t size = 34; size > 8; --size) {
        word = font_text("ZENTRAVO", size, 0.22, 0, 0.9);
        if (word.width() <= w - 8) {
            break;
        }
    }
    paint_chrome(c, word, (w - word.width()) / 2, 4, 2);
    return c;
}

// ---- Race flags ----------------------------------------------------------------------------------

Canvas draw_flag(int which) {
    // which picks the design: 0 is chequered, 4 has a diagonal band, 5 is plain white, and 1 to 3
    // use a single ramp.
    const int32_t w = kFlagWidth, h = kFlagHeight;
    Canvas c(w, h);
    // Pole with a gold knob.
    c.fill_rect(4, 4, 4, h - 4, ink(pal::kRampGrey.at(5)));
    c.fill_rect(7, 4, 1, h - 4, ink(pal::kRampGrey.at(2)));
    Canvas knob(w, h);
    mask_ellipse(knob, 6, 4, 3.5, 3.5);
    paint(c, knob, 0, 0, vertical(pal::kFontGold, 0, 8, 1.0, 0.2));

    // The cloth spans x 8 to w - 4 and y 6 to h - 14.
    const double x0 = 8, x1 = w - 4, y0 = 6, y1 = h - 14;
    Canvas cloth(w, h);
    // The ripple is zero at the pole and grows with the distance from it, reaching about 3 px at x
    // = 98.
    auto wave = [](double x) { return 3.0 * std::sin((x - 8) * 0.09) * (x - 8) / 90.0; };
    mask_where(cloth, [&](double x, double y) {
        if (x < x0 || x > x1) {
            return false;
        }
        const double off = wave(x);
        return y >= y0 + off && y <= y1 + off;
    });
    paint(c, dilate(cloth, 1), 0, 0, ink(pal::kFontOutline));
    const Ramp ramps[6] = {pal::kFontWhite, pal::kRampGreen, pal::kRampYellow, pal::kRampRed, pal::kRampBlue, pal::kFontWhite};
    paint(c, cloth, 0, 0, [&](int32_t x, int32_t y) {
        // fold runs from 0.1 to 0.9 at the ripple's frequency, shading the creases.
        const double fold = 0.5 + 0.4 * std::cos((x - 8) * 0.09);
        // v subtracts the ripple, so patterns follow the cloth instead of the canvas rows.
        const double u = x - x0, v = y - y0 - wave(x);
        if (which == 0) {
            const bool dark = (static_cast<int>(u / 10) + static_cast<int>(v / 10)) % 2 == 0;
            return dark ? shade(strip_of(pal::kRampGrey, 0, 2), fold, x, y)
                        : shade(strip_of(pal::kFontWhite, 4, 7), fold, x, y);
        }
        // The band runs from the bottom-left corner (u = 0, v = full height) to the top-right one
        // and is 10 px thick, drawn over the blue ramp.
        if (which == 4 && std::abs(v - (y1 - y0) * (1.0 - u / (x1 - x0))) < 5) {
            return shade(pal::kRampYellow, 0.4 + 0.6 * fold, x, y);
        }
        if (which == 5) {
            return shade(strip_of(pal::kFontWhite, 3, 7), 0.4 + 0.6 * fold, x, y);
        }
        // Designs 0, 4 (outside its band) and 5 are handled above, so this path serves 1 to 3 and
        // the rest of 4.
        return shade(ramps[which], 0.25 + 0.7 * fold, x, y);
    });
    return c;
}

}  // namespace

Canvas draw_car_plates() {
    Canvas sheet(kCarPlateWidth, kCarPlateHeight * kCarPlateCount);
    for (int i = 0; i < kCarPlateCount; ++i) {
        // Plates are stacked down the sheet at their layout rows; copying index 0 too keeps the
        // plates' own clear pixels.
        sheet.blit(draw_plate(i), 0, car_plate_rect(i).y, false);
    }
    return sheet;
}

Canvas draw_track_tiles() {
    Canvas sheet(kTrackTileWidth, kTrackTileHeight * kTrackTileCount);
    for (int i = 0; i < kTrackTileCount; ++i) {
        sheet.blit(draw_tile(i), 0, track_tile_rect(i).y, false);
    }
    return sheet;
}

Canvas draw_logo() {
    return draw_small_logo();
}

Canvas draw_car_select() {
    return draw_stage();
}

Canvas draw_flags() {
    Canvas sheet(kFlagWidth, kFlagHeight * kFlagCount);
    for (int i = 0; i < kFlagCount; ++i) {
        sheet.blit(draw_flag(i), 0, i * kFlagHeight, false);
    }
    return sheet;
}

}  // namespace zv::datagen
