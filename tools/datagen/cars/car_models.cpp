/*
 * Generates the car models and their texture pages from designs measured in metres. A CarDesign
 * (stations rear to front, boxes, glass, wheels, livery) is lofted by BodyBuilder into triangles
 * tagged with the page region their normal faces. body_shape rounds corners to mesh units through
 * ShapeWriter, which shares identical vertices, and maps each corner into its region with Mapping
 * and uv_of. livery_page walks that mapping backwards, asking base_material and the design's
 * decorate for each texel's material before stamping decals. Wheels use the shared page that
 * shared_page paints; car_texture_pages writes that page first, then one livery page per model.
 */
#include "datagen/cars/car_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "datagen/pictures/palette_design.h"
#include "datagen/pictures/picture_draw.h"

namespace zv::datagen {

// The layout read_car_files reads back: vertex count, face count, three words per vertex, eleven
// per face.
std::vector<int32_t> MeshShape::words() const {
    std::vector<int32_t> w{vertex_count(), face_count()};
    w.insert(w.end(), vertices.begin(), vertices.end());
    w.insert(w.end(), faces.begin(), faces.end());
    return w;
}

void MeshShape::append(const MeshShape& other, int32_t dx, int32_t dy, int32_t dz) {
    // Faces of other number its own vertices, so their three vertex words are shifted by the count
    // already here; with 10 vertices, a face on 0, 1, 2 becomes 10, 11, 12.
    const int32_t base = vertex_count();
    for (size_t i = 0; i < other.vertices.size(); i += 3) {
        vertices.insert(vertices.end(), {other.vertices[i] + dx, other.vertices[i + 1] + dy, other.vertices[i + 2] + dz});
    }
    for (size_t f = 0; f < other.faces.size(); f += 11) {
        std::vector<int32_t> face(other.faces.begin() + static_cast<std::ptrdiff_t>(f),
                                  other.faces.begin() + static_cast<std::ptrdiff_t>(f + 11));
        for (int i = 1; i <= 3; ++i) {
            face[static_cast<size_t>(i)] += base;
        }
        faces.insert(faces.end(), face.begin(), face.end());
    }
}

namespace {

using pal::Ramp;

// Mesh units per metre; units(1.12) = lround(24.37) = 24.
constexpr double kUnitsPerMetre = 21.76;
constexpr int32_t kPage = 256;
// The code every generated face carries, one of the textured-triangle codes read_car_files
// accepts.
constexpr int32_t kOpaqueCode = 17;

int32_t units(double metres) { return static_cast<int32_t>(std::lround(metres * kUnitsPerMetre)); }

// ---- Geometry ------------------------------------------------------------------------------

// Design space: metres, x forward, y up from the body's bottom, z to the right.
struct P3 {
    double x, y, z;
};
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A cross-section of the body: bottom, sill, belt and top heights with their half widths.
struct Station {
    // x is the section's position; yb, ys, yl and yt are the bottom, sill, belt and top heights;
    // hb is the half width at the bottom, hl at sill and belt, ht at the top, as ring places them.
    double x, yb, ys, yl, yt, hb, hl, ht;
};

struct Box {
    double x0, x1, y0, y1, z0, z1;
    int material;  // paint of every face of the box
};

// Texture regions of a livery page.
enum Region { kSideRight, kSideLeft, kTop, kFront, kRear, kUnder };
struct RegionRect {
    int32_t x, y, w, h;
};
// The five regions tile the 256 × 256 livery page: rows 0-63 right side, 64-127 left side, 128-207
// top, and the last 48 rows split into front (left half) and rear (right half). kUnder has no
// entry; its faces use the shared page.
constexpr std::array<RegionRect, 5> kRegions = {{
    {0, 0, 256, 64}, {0, 64, 256, 64}, {0, 128, 256, 80}, {0, 208, 128, 48}, {128, 208, 128, 48},
}};
// Underside and the inner side of wheels: a dark square of the shared page.
constexpr RegionRect kUnderRect = {224, 224, 32, 32};
// Tyre tread strip and hub cells of the shared page.
constexpr RegionRect kTreadRect = {0, 64, 256, 32};
// Hub cell n sits at column n % 8, row n / 8 of 32-texel cells, so styles 0-7 fill the first row
// and cell 15 ends the second; the tread strip starts below both at row 64.
constexpr int32_t kHubCell = 32;
constexpr int32_t kHubStyles = 8;
constexpr int32_t kInnerHub = 15;  // cell of the wheels' inner side

enum Material {
    kBody, kRoof, kGlass, kTrim, kBumper, kLamp, kTail, kGrille, kArch, kPlate, kAccent, kAccent2, kLightRed,
    kLightBlue, kPlain,
};

struct Livery {
    Ramp body;
    double body_t;  // brightness of the body paint within its ramp
    Ramp roof;
    double roof_t;
    Ramp accent;
    double accent_t;
    Ramp accent2;
    double accent2_t;
    // The hub style, which is also its cell on the shared page, since shared_page paints style n
    // into cell n.
    int hub;
};

struct CarDesign {
    std::vector<Station> stations;  // rear to front
    double wheel_r, tyre_w, axle_front, axle_rear;
    std::vector<std::array<double, 2>> side_glass;  // x ranges of side windows
    std::vector<double> pillars;
    // -1 marks a design without that window; base_material tests the first number for it.
    std::array<int, 2> windscreen{-1, -1};  // station numbers: from, to
    std::array<int, 2> rear_window{-1, -1};
    std::vector<Box> boxes;
    Livery livery;
    // Extra paint: (region, car coordinate a, car coordinate b, material so far) -> material.
    std::function<int(Region, double, double, int)> decorate;
};

// Three-box body from a few measures, front to rear: nose, bonnet, windscreen, roof, rear
// window, deck, tail.
struct Profile {
    double length, width, belt, roof, hood, screen_run, roof_len, rear_run, nose_h, tail_h, roof_frac;
};

// Stations are placed by walking back from the nose: windscreen base a hood length behind it, its
// top a screen run further, the roof end a roof length further, the rear window base a rear run
// further but no nearer the tail than 0.08 m. Hatchback: nose 1.7, windscreen 1.08 to 0.58, roof
// end -1.17, rear window base -1.47, giving eight stations with rear_window {2, 3} and windscreen
// {4, 5}.
CarDesign three_box(const Profile& p) {
    CarDesign s;
    const double hw = p.width / 2;
    const double xf = p.length / 2;
    const double xr = -p.length / 2;
    const double ws_base = xf - p.hood;
    const double ws_top = ws_base - p.screen_run;
    const double roof_rear = ws_top - p.roof_len;
    const double rw_base = std::max(roof_rear - p.rear_run, xr + 0.08);
    // The roof's half width is a fraction of the body's, so the glasshouse narrows toward the top.
    const double ht = hw * p.roof_frac;
    const double deck_h = p.belt + 0.03;
    s.stations = {
        {xr, 0.12, 0.2, p.tail_h, p.tail_h, hw * 0.86, hw * 0.94, hw * 0.9},
        {xr + 0.08, 0.0, 0.14, deck_h, deck_h, hw * 0.92, hw, hw * 0.94},
    };
    // Without room for its own station, the rear window runs from the deck station to the roof
    // end.
    if (rw_base > xr + 0.1) {
        s.stations.push_back({rw_base, 0.0, 0.14, p.belt, deck_h + 0.02, hw * 0.92, hw, hw * 0.9});
    }
    // Each pair is set just before a push_back, so it names the station about to be added and the
    // one after it.
    s.rear_window = {static_cast<int>(s.stations.size()) - 1, static_cast<int>(s.stations.size())};
    s.stations.push_back({roof_rear, 0.0, 0.14, p.belt, p.roof, hw * 0.92, hw, ht});
    s.windscreen = {static_cast<int>(s.stations.size()), static_cast<int>(s.stations.size()) + 1};
    s.stations.push_back({ws_top, 0.0, 0.14, p.belt, p.roof, hw * 0.92, hw, ht});
    s.stations.push_back({ws_base, 0.0, 0.14, p.belt, p.belt + 0.04, hw * 0.92, hw, hw * 0.9});
    s.stations.push_back({xf - 0.1, 0.0, 0.14, p.nose_h + 0.04, p.nose_h + 0.04, hw * 0.9, hw * 0.98, hw * 0.92});
    s.stations.push_back({xf, 0.12, 0.2, p.nose_h, p.nose_h, hw * 0.84, hw * 0.92, hw * 0.86});
    s.side_glass = {{rw_base + 0.04, ws_base - 0.02}};
    return s;
}

// Triangles of a shape in design space, each with its texture region, before vertices are
// shared.
struct Tri {
    P3 a, b, c;
    int region;  // Region, or -1 for a box face painted by material
    int material;
};

class BodyBuilder {
public:
    void tri(P3 a, P3 b, P3 c, P3 outward, int material = -1) {
        // Triangles too small to give a normal are dropped.
        P3 n = cross(b - a, c - a);
        const double len = std::sqrt(dot(n, n));
        if (len < 1e-6) {
            return;
        }
        // The winding is flipped so the normal agrees with the outward hint.
        if (dot(n, outward) < 0) {
            std::swap(b, c);
            n = n * -1.0;
        }
        int region;
        // The region follows the normal's largest component, ties going to z, then y; a normal
        // (0.3, 0.9, 0.2) is kTop and (0.5, 0.2, -0.5) is kSideLeft.
        const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        if (az >= ax && az >= ay) {
            region = n.z > 0 ? kSideRight : kSideLeft;
        } else if (ay >= ax) {
            region = n.y > 0 ? kTop : kUnder;
        } else {
            region = n.x > 0 ? kFront : kRear;
        }
        tris.push_back({a, b, c, region, material});
    }
    void quad(P3 a, P3 b, P3 c, P3 d, P3 outward, int material = -1) {
        tri(a, b, c, outward, material);
        tri(a, c, d, outward, material);
    }
    std::vector<Tri> tris;
};

// Corners run up the right side from bottom to top, then down the left side, so neighbours and the
// wrap from 7 to 0 are the section's edges.
std::array<P3, 8> ring(const Station& s) {
    return {{{s.x, s.yb, s.hb}, {s.x, s.ys, s.hl}, {s.x, s.yl, s.hl}, {s.x, s.yt, s.ht},
             {s.x, s.yt, -s.ht}, {s.x, s.yl, -s.hl}, {s.x, s.ys, -s.hl}, {s.x, s.yb, -s.hb}}};
}

// Only used to tell which of two sections at the same x is smaller.
double section_area(const Station& s) { return (s.yt - s.yb) * (s.hl + s.ht); }

void loft(BodyBuilder& b, const std::vector<Station>& st) {
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        const auto r0 = ring(st[i]);
        const auto r1 = ring(st[i + 1]);
        // Two stations at one x make a step, like the truck's drop from cargo box to cab; its
        // faces point along x, forward when the next section is the smaller one.
        const bool step = std::fabs(st[i].x - st[i + 1].x) < 1e-9;
        const double mid_y = (st[i].yb + st[i].yt + st[i + 1].yb + st[i + 1].yt) / 4;
        for (size_t k = 0; k < 8; ++k) {
            const size_t n = (k + 1) % 8;
            P3 out;
            if (step) {
                out = {section_area(st[i + 1]) < section_area(st[i]) ? 1.0 : -1.0, 0, 0};
            } else {
                // Otherwise a face points away from the body's axis, taken at the pair's mean
                // height through the quad's centre.
                const P3 c = (r0[k] + r0[n] + r1[k] + r1[n]) * 0.25;
                out = c - P3{c.x, mid_y, 0};
            }
            b.quad(r0[k], r0[n], r1[n], r1[k], out);
        }
    }
    // Tail and nose sections are closed by fans from corner 0, facing back and forward.
    for (int end = 0; end < 2; ++end) {
        const auto r = ring(end == 0 ? st.front() : st.back());
        const P3 out{end == 0 ? -1.0 : 1.0, 0, 0};
        for (size_t k = 1; k + 1 < 8; ++k) {
            b.tri(r[0], r[k], r[k + 1], out);
        }
    }
}

// Five sides only: no face is built at y0.
void box(BodyBuilder& b, const Box& x) {
    const P3 v[8] = {{x.x0, x.y0, x.z0}, {x.x1, x.y0, x.z0}, {x.x1, x.y1, x.z0}, {x.x0, x.y1, x.z0},
                     {x.x0, x.y0, x.z1}, {x.x1, x.y0, x.z1}, {x.x1, x.y1, x.z1}, {x.x0, x.y1, x.z1}};
    b.quad(v[0], v[1], v[2], v[3], {0, 0, -1}, x.material);
    b.quad(v[4], v[5], v[6], v[7], {0, 0, 1}, x.material);
    b.quad(v[0], v[3], v[7], v[4], {-1, 0, 0}, x.material);
    b.quad(v[1], v[2], v[6], v[5], {1, 0, 0}, x.material);
    b.quad(v[3], v[2], v[6], v[7], {0, 1, 0}, x.material);
}

// Extent of a body in design space.
struct Extent {
    // Start values lie outside any design so the first point sets every bound; design y starts at
    // the body bottom, so only the top is tracked.
    double x0 = 1e9, x1 = -1e9, y1 = -1e9, hw = 0;
    void add(P3 p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        hw = std::max(hw, std::fabs(p.z));
    }
};

// Where a car point lands in its region of the livery page, in texels (0 .. w - 1, 0 .. h - 1
// across the region). The painter walks the same mapping backwards.
struct Mapping {
    Extent e;
    // Region coordinates (s, t) in 0..1 of a point.
    std::array<double, 2> st(int region, P3 p) const {
        // s runs from tail (0) to nose (1), side and end t from the top (0) to the body bottom
        // (1), z from left (0) to right (1); the left side and the front are mirrored so each
        // region reads as seen from outside.
        const double fx = (p.x - e.x0) / (e.x1 - e.x0);
        const double fy = 1.0 - p.y / e.y1;
        const double fz = (p.z + e.hw) / (2 * e.hw);
        switch (region) {
        case kSideRight: return {fx, fy};
        case kSideLeft: return {1.0 - fx, fy};
        case kTop: return {fx, fz};
        case kFront: return {1.0 - fz, fy};
        case kRear: return {fz, fy};
        default: return {0.5, 0.5};
        }
    }
};

// Coordinates count 256 per texel: t = 0 gives origin * 256 and t = 1 gives (origin + size - 1) *
// 256, so the right side's far edge is 255 * 256 = 65280.
int32_t uv_of(int32_t origin, int32_t size, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<int32_t>(std::lround((origin + 0.5 + t * (size - 1)) * 256.0)) - 128;
}

class ShapeWriter {
public:
    // Identical rounded coordinates share one vertex, so corners common to neighbouring triangles,
    // and points that round alike, are written once.
    int32_t vertex(int32_t x, int32_t y, int32_t z) {
        const auto key = std::array<int32_t, 3>{x, y, z};
        const auto it = index_.find(key);
        if (it != index_.end()) {
            return it->second;
        }
        const int32_t n = shape.vertex_count();
        shape.vertices.insert(shape.vertices.end(), {x, y, z});
        index_.emplace(key, n);
        return n;
    }
    // Design point (metres, y up) to mesh units (y down).
    int32_t vertex(P3 p) { return vertex(units(p.x), -units(p.y), units(p.z)); }
    void face(int32_t code, int32_t a, int32_t b, int32_t c, std::array<int32_t, 6> uv, int32_t page) {
        // Triangles whose corners merged in rounding have no area and are left out.
        if (a == b || b == c || a == c) {
            return;
        }
        shape.faces.insert(shape.faces.end(), {code, a, b, c, uv[0], uv[1], uv[2], uv[3], uv[4], uv[5],
                                               page * kCarTexturePageBytes});
    }
    MeshShape shape;

private:
    // Keyed by exact unit coordinates, valued by vertex number.
    std::map<std::array<int32_t, 3>, int32_t> index_;
};

// ---- The eleven models ---------------------------------------------------------------------

using pal::kRampBlue;
using pal::kRampGreen;
using pal::kRampGrey;
using pal::kRampOrange;
using pal::kRampRed;
using pal::kRampTan;
using pal::kRampYellow;

constexpr Ramp kRampBlack{0x80, 3};
constexpr Ramp kRampWhite{0x85, 3};
constexpr Ramp kRampPurple = pal::kRampPurple;

// True when v lies within half of at, ends included.
bool near(double v, double at, double half) { return std::fabs(v - at) <= half; }

CarDesign hatchback() {
    // Profile order: length, width, belt, roof, hood, screen run, roof length, rear run, nose
    // height, tail height, roof fraction.
    CarDesign s = three_box({3.4, 1.6, 0.82, 1.38, 0.62, 0.5, 1.75, 0.3, 0.7, 0.84, 0.84});
    s.wheel_r = 0.28, s.tyre_w = 0.18, s.axle_front = 1.12, s.axle_rear = -1.12;
    s.pillars = {-0.2};
    s.livery = {kRampGreen, 0.32, kRampWhite, 0.8, kRampWhite, 0.9, kRampGrey, 0.3, 1};
    // decorate gets the region, the car coordinates texel_coords gives for the texel (x and y on
    // sides, x and z on top, z and y on ends) and the material so far.
    s.decorate = [](Region r, double a, double b, int m) {
        // Two white stripes over the bonnet.
        if (r == kTop && a > 0.95 && m == kBody && (near(b, 0.16, 0.06) || near(b, -0.16, 0.06))) {
            return static_cast<int>(kAccent);
        }
        return m;
    };
    return s;
}

CarDesign sports() {
    CarDesign s = three_box({4.3, 1.8, 0.72, 1.22, 1.25, 0.62, 0.55, 1.15, 0.55, 0.82, 0.78});
    s.wheel_r = 0.32, s.tyre_w = 0.22, s.axle_front = 1.3, s.axle_rear = -1.25;
    s.livery = {kRampYellow, 0.6, kRampYellow, 0.6, kRampBlack, 0.5, kRampRed, 0.4, 2};
    s.decorate = [](Region r, double a, double b, int m) {
        if ((r == kSideRight || r == kSideLeft) && m == kBody && near(b, 0.3, 0.05)) {
            return static_cast<int>(kAccent);  // black flank line
        }
        if (r == kTop && m == kBody && a > 1.0 && near(b, 0.0, 0.05)) {
            return static_cast<int>(kAccent);
        }
        return m;
    };
    return s;
}

CarDesign off_roader() {
    CarDesign s = three_box({3.9, 1.8, 1.05, 1.9, 0.95, 0.18, 2.55, 0.05, 1.0, 1.05, 0.94});
    s.wheel_r = 0.4, s.tyre_w = 0.26, s.axle_front = 1.2, s.axle_rear = -1.2;
    s.pillars = {0.1, -0.75};
    // Bumper bars jut 0.1 m past each end; they stay below the end and body tops, so only the top
    // view paints them.
    s.boxes = {{1.92, 2.05, 0.18, 0.42, -0.75, 0.75, kBumper}, {-2.05, -1.92, 0.18, 0.42, -0.75, 0.75, kBumper}};
    s.livery = {kRampGreen, 0.2, kRampTan, 0.55, kRampTan, 0.4, kRampBlack, 0.5, 3};
    s.decorate = [](Region r, double a, double b, int m) {
        // On the rear a is z and b is height: circles of radius 0.33 and 0.18 m centred 0.72 m up
        // on the tail.
        if (r == kRear && m == kBody && (a * a + (b - 0.72) * (b - 0.72)) < 0.33 * 0.33) {
            return (a * a + (b - 0.72) * (b - 0.72)) < 0.18 * 0.18 ? static_cast<int>(kTrim)
                                                                    : static_cast<int>(kArch);  // spare wheel
        }
        if ((r == kSideRight || r == kSideLeft) && m == kBody && near(b, 0.72, 0.04)) {
            return static_cast<int>(kAccent);
        }
        return m;
    };
    return s;
}

CarDesign police() {
    CarDesign s = three_box({4.8, 1.85, 0.8, 1.42, 1.3, 0.55, 1.25, 0.45, 0.68, 0.86, 0.8});
    s.wheel_r = 0.32, s.tyre_w = 0.2, s.axle_front = 1.45, s.axle_rear = -1.4;
    s.pillars = {-0.2};
    const double roof_x = 0.2;
    // Two light boxes stand on the roof from 1.42 to 1.55 m, above the roof top of 1.42, so
    // base_material paints them from above and from the side.
    s.boxes = {{roof_x - 0.38, roof_x - 0.05, 1.42, 1.55, -0.55, 0.55, kLightRed},
               {roof_x - 0.05, roof_x + 0.28, 1.42, 1.55, -0.55, 0.55, kLightBlue}};
    s.livery = {kRampBlack, 0.6, kRampWhite, 0.9, kRampWhite, 0.9, kRampBlue, 0.45, 4};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        // a is x here, so the doors span 1.2 m behind to 0.9 m ahead of the centre.
        if (side && m == kBody && a > -1.2 && a < 0.9) {
            if (near(b, 0.42, 0.045)) {
                return static_cast<int>(kAccent2);  // blue band along the doors
            }
            return static_cast<int>(kAccent);  // white doors
        }
        return m;
    };
    return s;
}

CarDesign muscle() {
    CarDesign s = three_box({4.7, 1.85, 0.78, 1.3, 1.75, 0.6, 0.5, 0.9, 0.72, 0.82, 0.76});
    s.wheel_r = 0.33, s.tyre_w = 0.24, s.axle_front = 1.42, s.axle_rear = -1.38;
    s.livery = {kRampOrange, 0.42, kRampOrange, 0.42, kRampBlack, 0.4, kRampGrey, 0.8, 5};
    s.decorate = [](Region r, double, double b, int m) {
        // Twin racing stripes from nose to tail.
        if ((r == kTop || r == kFront || r == kRear) && m != kGlass && m != kLamp && m != kTail &&
            (near(b, 0.15, 0.07) || near(b, -0.15, 0.07))) {
            return static_cast<int>(kAccent);
        }
        return m;
    };
    return s;
}

CarDesign school_bus() {
    CarDesign s;
    const double hw = 1.2;
    // Hand-built stations: a rear cap, the box out to 2.3 m, then the top drops from 2.85 to 1.2 m
    // through stations 3 to 5 down to the bonnet.
    s.stations = {
        {-3.5, 0.1, 0.2, 1.05, 2.75, hw * 0.95, hw, hw * 0.96},
        {-3.45, 0.0, 0.14, 1.1, 2.85, hw * 0.96, hw, hw * 0.98},
        {2.3, 0.0, 0.14, 1.1, 2.85, hw * 0.96, hw, hw * 0.98},
        {2.42, 0.0, 0.14, 1.1, 2.72, hw * 0.96, hw, hw * 0.96},
        {2.45, 0.0, 0.14, 1.1, 2.4, hw * 0.96, hw, hw * 0.96},
        {2.55, 0.0, 0.14, 1.1, 1.2, hw * 0.96, hw, hw * 0.96},
        {3.4, 0.0, 0.14, 1.02, 1.1, hw * 0.9, hw * 0.92, hw * 0.86},
        {3.5, 0.12, 0.2, 0.95, 0.95, hw * 0.84, hw * 0.88, hw * 0.84},
    };
    s.windscreen = {4, 5};
    s.side_glass = {{-3.3, 2.4}};
    // Gives seven pillars, at -2.6, -1.82, -1.04, -0.26, 0.52, 1.3 and 2.08 m.
    for (double x = -2.6; x < 2.4; x += 0.78) {
        s.pillars.push_back(x);
    }
    s.wheel_r = 0.5, s.tyre_w = 0.3, s.axle_front = 2.6, s.axle_rear = -1.9;
    s.livery = {kRampYellow, 0.5, kRampYellow, 0.55, kRampBlack, 0.3, kRampRed, 0.4, 0};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        if (side && m == kBody && (near(b, 1.0, 0.04) || near(b, 0.62, 0.04) || near(b, 0.3, 0.03))) {
            return static_cast<int>(kAccent);  // rub rails
        }
        // Two lamps each side of centre and a board between them, all in one band near the top.
        if ((r == kFront || r == kRear) && m != kGlass && b > 2.45 && b < 2.68 && std::fabs(a) > 0.75 &&
            std::fabs(a) < 1.05) {
            return static_cast<int>(kLightRed);  // warning lamps high up
        }
        if (r == kFront && m != kGlass && b > 2.45 && b < 2.68 && std::fabs(a) < 0.7) {
            return static_cast<int>(kAccent);  // sign board (letters painted later)
        }
        if (r == kRear && b > 1.5 && b < 2.5 && std::fabs(a) < 0.95) {
            return static_cast<int>(kGlass);
        }
        return m;
    };
    return s;
}

CarDesign van() {
    CarDesign s = three_box({4.8, 1.95, 1.0, 2.1, 0.7, 0.55, 3.35, 0.05, 0.9, 1.0, 0.92});
    s.wheel_r = 0.33, s.tyre_w = 0.22, s.axle_front = 1.5, s.axle_rear = -1.55;
    s.side_glass = {{0.55, 1.65}};
    s.livery = {kRampWhite, 0.9, kRampWhite, 0.9, kRampBlue, 0.4, kRampRed, 0.45, 6};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        if (side && m == kBody && a < 0.45) {
            // d is height above a line rising 0.35 m per metre forward, so both bands climb toward
            // the front.
            const double d = b - 0.35 * (a + 2.4);
            if (d > 0.35 && d < 0.55) {
                return static_cast<int>(kAccent);  // rising blue band
            }
            if (d > 0.6 && d < 0.7) {
                return static_cast<int>(kAccent2);
            }
        }
        return m;
    };
    return s;
}

CarDesign beetle() {
    CarDesign s;
    const double hw = 0.78;
    // One arc from bonnet to tail; the running boards stay below.
    const std::array<std::array<double, 3>, 9> arc = {{
        {-2.0, 0.55, 0.6}, {-1.75, 0.86, 0.8}, {-1.2, 1.25, 0.74}, {-0.8, 1.44, 0.66}, {-0.2, 1.5, 0.62},
        {0.35, 1.46, 0.64}, {0.7, 1.1, 0.74}, {1.4, 0.88, 0.8}, {2.0, 0.55, 0.66},
    }};
    for (const auto& a : arc) {
        const double top = a[1];
        // Each arc entry is x, top height and a width factor; the belt is capped at 0.82 m.
        const double belt = std::min(top, 0.82);
        // The bottom is lifted only at the two end points (|x| = 2.0), and stations taller than
        // 0.9 m narrow their top to 62% of the half width.
        s.stations.push_back({a[0], std::fabs(a[0]) > 1.9 ? 0.12 : 0.0, 0.18, belt, top, hw * 0.86, hw * a[2] / 0.8,
                              hw * (top > 0.9 ? 0.62 : a[2] / 0.84)});
    }
    // Windscreen between x 0.35 and 0.7, rear window between -1.2 and -0.8.
    s.windscreen = {5, 6};
    s.rear_window = {2, 3};
    s.side_glass = {{-1.2, 0.62}};
    s.pillars = {-0.45};
    s.wheel_r = 0.3, s.tyre_w = 0.18, s.axle_front = 1.2, s.axle_rear = -1.2;
    s.livery = {kRampBlue, 0.62, kRampBlue, 0.62, kRampPurple, 0.6, kRampYellow, 0.7, 2};
    s.decorate = [](Region r, double a, double b, int m) {
        // Flowers: petals round a yellow heart.
        const double fx[3] = {-1.5, 1.45, -0.6};
        const double fy[3] = {0.55, 0.55, 0.5};
        const bool side = r == kSideRight || r == kSideLeft;
        if (m == kBody && side) {
            for (int i = 0; i < 3; ++i) {
                const double dx = a - fx[i], dy = (b - fy[i]) * 1.1;
                const double d = std::sqrt(dx * dx + dy * dy);
                // The petal radius swings between 0.08 and 0.18 m five times round each centre;
                // closer than 0.05 m is the heart.
                const double petal = 0.13 + 0.05 * std::cos(5 * std::atan2(dy, dx));
                if (d < 0.05) {
                    return static_cast<int>(kAccent2);
                }
                if (d < petal) {
                    return static_cast<int>(kAccent);
                }
            }
        }
        if (m == kBody && r == kTop && a > 1.2 && near(b, 0.0, 0.12)) {
            const double d = std::sqrt((a - 1.55) * (a - 1.55) + b * b);
            if (d < 0.04) {
                return static_cast<int>(kAccent2);
            }
            if (d < 0.12) {
                return static_cast<int>(kAccent);
            }
        }
        return m;
    };
    return s;
}

CarDesign truck() {
    CarDesign s;
    const double hw = 1.15;
    // Stations 2 and 3 share x = 1.55, where the 3.05 m cargo box steps down to the 2.45 m cab;
    // loft faces that step forward.
    s.stations = {
        {-3.25, 0.1, 0.2, 1.1, 3.0, hw * 0.98, hw, hw},
        {-3.2, 0.0, 0.14, 1.1, 3.05, hw, hw, hw},
        {1.55, 0.0, 0.14, 1.1, 3.05, hw, hw, hw},
        {1.55, 0.0, 0.14, 1.1, 2.45, hw * 0.96, hw * 0.98, hw * 0.9},
        {2.55, 0.0, 0.14, 1.1, 2.45, hw * 0.96, hw * 0.98, hw * 0.9},
        {2.9, 0.0, 0.14, 1.1, 2.35, hw * 0.96, hw * 0.98, hw * 0.88},
        {3.15, 0.0, 0.14, 1.05, 1.45, hw * 0.96, hw * 0.96, hw * 0.9},
        {3.25, 0.12, 0.2, 0.95, 0.95, hw * 0.9, hw * 0.94, hw * 0.9},
    };
    s.windscreen = {5, 6};
    s.side_glass = {{1.95, 2.75}};
    s.wheel_r = 0.5, s.tyre_w = 0.32, s.axle_front = 2.2, s.axle_rear = -1.9;
    s.livery = {kRampRed, 0.45, kRampGrey, 0.82, kRampBlue, 0.35, kRampGrey, 0.6, 3};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        // From 1.56 m forward is the cab; behind it every panel but arches, trim and glass takes
        // the cargo box colours.
        if (a >= 1.56 && m == kRoof) {
            return static_cast<int>(kBody);  // the cab is red all over
        }
        if (a < 1.56 && m != kArch && m != kTrim && m != kGlass) {
            // The cargo box: light panels with a blue band.
            if (side || r == kTop || r == kRear || (r == kFront && b > 2.46)) {
                if (side && near(b, 1.45, 0.1)) {
                    return static_cast<int>(kAccent);
                }
                // fmod of the shifted, positive x gives a 0.03 m rib every 0.6 m.
                if (side && b > 1.1 && std::fmod(a + 4.0, 0.6) < 0.03) {
                    return static_cast<int>(kAccent2);  // ribs
                }
                return static_cast<int>(kRoof);
            }
        }
        return m;
    };
    return s;
}

CarDesign pickup() {
    CarDesign s = three_box({5.3, 1.95, 1.02, 1.82, 1.55, 0.55, 0.95, 0.08, 1.0, 1.02, 0.9});
    s.wheel_r = 0.38, s.tyre_w = 0.26, s.axle_front = 1.7, s.axle_rear = -1.6;
    s.side_glass = {{-0.25, 1.1}};
    s.boxes = {{2.6, 2.72, 0.16, 0.4, -0.9, 0.9, kBumper}};
    s.livery = {kRampBlue, 0.3, kRampBlue, 0.3, kRampGrey, 0.7, kRampGrey, 0.25, 6};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        if (side && m == kBody && b < 0.4) {
            return static_cast<int>(kAccent);  // silver lower flanks
        }
        if (r == kTop && m == kBody && a < -0.4) {
            // The bed under its cover: ribbed dark panels.
            return std::fmod(a + 4.0, 0.3) < 0.05 ? static_cast<int>(kTrim) : static_cast<int>(kAccent2);
        }
        (void)b;
        return m;
    };
    return s;
}

CarDesign stock_car() {
    CarDesign s = three_box({5.0, 1.9, 0.75, 1.28, 1.45, 0.6, 1.0, 0.7, 0.6, 0.8, 0.78});
    s.wheel_r = 0.33, s.tyre_w = 0.26, s.axle_front = 1.42, s.axle_rear = -1.4;
    s.boxes = {{-2.5, -2.36, 0.8, 0.98, -0.9, 0.9, kAccent2}};
    s.livery = {kRampRed, 0.45, kRampWhite, 0.92, kRampWhite, 0.92, kRampBlue, 0.4, 7};
    s.decorate = [](Region r, double a, double b, int m) {
        const bool side = r == kSideRight || r == kSideLeft;
        if (m != kBody) {
            return m;
        }
        if (side) {
            if (b > 0.5) {
                return static_cast<int>(kRoof);  // white upper half
            }
            if (near(b, 0.47, 0.04)) {
                return static_cast<int>(kAccent2);
            }
            // An ellipse 0.68 m across and about 0.46 m tall, centred 0.36 m up.
            if ((a - 0.15) * (a - 0.15) + (b - 0.36) * (b - 0.36) * 2.2 < 0.34 * 0.34) {
                return static_cast<int>(kAccent);  // number disc
            }
        }
        if (r == kTop && (a - 0.0) * (a - 0.0) + b * b < 0.36 * 0.36 && a < 0.8) {
            return static_cast<int>(kAccent);
        }
        return m;
    };
    return s;
}

// Model numbers 0-10, in the order of kModelKinds; anything else throws.
CarDesign model_design(int32_t model) {
    switch (model) {
    case 0: return hatchback();
    case 1: return sports();
    case 2: return off_roader();
    case 3: return police();
    case 4: return muscle();
    case 5: return school_bus();
    case 6: return van();
    case 7: return beetle();
    case 8: return truck();
    case 9: return pickup();
    case 10: return stock_car();
    default: throw std::out_of_range("car model");
    }
}

// Width comes from the sill and belt half width hl, height from station and box tops; the texture
// mapping and the wheel track both scale from this extent.
Extent body_extent(const CarDesign& s) {
    Extent e;
    for (const Station& st : s.stations) {
        e.add({st.x, st.yt, st.hl});
        e.add({st.x, st.yl, st.hl});
    }
    for (const Box& b : s.boxes) {
        e.add({b.x0, b.y1, b.z0});
        e.add({b.x1, b.y1, b.z1});
    }
    return e;
}

double wheel_half_track(const CarDesign& s) {
    const Extent e = body_extent(s);
    // Puts each tyre's outer face 0.03 m outside the widest body half width; hatchback: 0.8 - 0.09
    // + 0.03 = 0.74 m to the wheel centre, tyre face at 0.83.
    return e.hw - s.tyre_w / 2 + 0.03;
}

// ---- Painting ------------------------------------------------------------------------------

// Heights of the body at x, interpolated between stations.
struct BodyProfile {
    const std::vector<Station>* st;
    // Clamps before the first and after the last station and interpolates linearly between;
    // zero-length steps are skipped, so x at a step takes the first station there. Halfway between
    // tops 1.0 and 1.4 gives 1.2.
    Station at(double x) const {
        const auto& v = *st;
        if (x <= v.front().x) {
            return v.front();
        }
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            if (x <= v[i + 1].x && v[i + 1].x > v[i].x) {
                const double t = (x - v[i].x) / (v[i + 1].x - v[i].x);
                auto mix = [t](double a, double b) { return a + (b - a) * t; };
                const Station& a = v[i];
                const Station& b = v[i + 1];
                return {x, mix(a.yb, b.yb), mix(a.ys, b.ys), mix(a.yl, b.yl), mix(a.yt, b.yt),
                        mix(a.hb, b.hb), mix(a.hl, b.hl), mix(a.ht, b.ht)};
            }
        }
        return v.back();
    }
};

// A side-view test only; z is not looked at.
bool in_box_side(const Box& b, double x, double y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

// The first matching rule wins, so the order of tests settles overlaps: a box beats an arch, an
// arch beats trim, glass beats roof.
int base_material(const CarDesign& s, const Extent& e, Region r, double a, double b) {
    const BodyProfile prof{&s.stations};
    const Station& nose = s.stations.back();
    const Station& tail = s.stations.front();
    switch (r) {
    case kSideRight:
    case kSideLeft: {
        const double x = a, y = b;
        for (const Box& bx : s.boxes) {
            // Boxes show on a side only where they rise above the body top, like roof lights.
            if (in_box_side(bx, x, y) && y > prof.at(x).yt - 0.01) {
                return bx.material;
            }
        }
        const Station st = prof.at(x);
        for (double ax : {s.axle_front, s.axle_rear}) {
            // The arch circle is centred wheel_r - 0.23 m above the body bottom with 0.06 m
            // clearance past the wheel radius.
            const double cy = s.wheel_r - 0.23;
            if ((x - ax) * (x - ax) + (y - cy) * (y - cy) < (s.wheel_r + 0.06) * (s.wheel_r + 0.06)) {
                return kArch;
            }
        }
        if (y < st.ys + 0.03) {
            return kTrim;
        }
        if (y > st.yl + 0.03) {
            bool glass = false;
            // A point is glass when it lies in any side window and within 0.05 m of no pillar.
            for (const auto& g : s.side_glass) {
                glass = glass || (x > g[0] && x < g[1]);
            }
            for (double p : s.pillars) {
                glass = glass && !near(x, p, 0.05);
            }
            if (glass && y < st.yt - 0.05) {
                return kGlass;
            }
            return kRoof;
        }
        // Bumpers are the last 0.1 m at each end, lower than 0.12 m under the belt.
        if ((x > e.x1 - 0.1 || x < e.x0 + 0.1) && y < st.yl - 0.12) {
            return kBumper;
        }
        if (x > e.x1 - 0.3 && near(y, nose.yl - 0.15, 0.04)) {
            return kLamp;  // side marker
        }
        if (x < e.x0 + 0.3 && near(y, tail.yl - 0.15, 0.04)) {
            return kTail;
        }
        return kBody;
    }
    case kTop: {
        // On the top region a is x and b is z.
        const double x = a, z = b;
        for (const Box& bx : s.boxes) {
            if (x >= bx.x0 && x <= bx.x1 && z >= bx.z0 && z <= bx.z1) {
                return bx.material;
            }
        }
        const Station st = prof.at(x);
        auto glass_between = [&](std::array<int, 2> w) {
            if (w[0] < 0) {
                return false;
            }
            const double x0 = std::min(s.stations[static_cast<size_t>(w[0])].x, s.stations[static_cast<size_t>(w[1])].x);
            const double x1 = std::max(s.stations[static_cast<size_t>(w[0])].x, s.stations[static_cast<size_t>(w[1])].x);
            // Glass is inset 0.03 m from both stations and 0.07 m from the roof edge.
            return x > x0 + 0.03 && x < x1 - 0.03 && std::fabs(z) < st.ht - 0.07;
        };
        if (glass_between(s.windscreen) || glass_between(s.rear_window)) {
            return kGlass;
        }
        // The strip outside the roof width, on a body with a glasshouse, is painted as roof.
        if (std::fabs(z) > st.ht - 0.005 && st.yt > st.yl + 0.1) {
            return kRoof;
        }
        // With both windows present, everything between the rear window's upper station and the
        // windscreen's upper station is roof.
        if (s.windscreen[0] >= 0 && s.rear_window[0] >= 0 &&
            x > s.stations[static_cast<size_t>(s.rear_window[1])].x - 0.01 &&
            x < s.stations[static_cast<size_t>(s.windscreen[0])].x + 0.01) {
            return kRoof;
        }
        return kBody;
    }
    case kFront:
    case kRear: {
        const double z = a, y = b;
        const bool front = r == kFront;
        const Station& end = front ? nose : tail;
        for (const Box& bx : s.boxes) {
            if (y >= bx.y0 && y <= bx.y1 && z >= bx.z0 && z <= bx.z1 && y > end.yt + 0.01) {
                return bx.material;
            }
        }
        const std::array<int, 2> w = front ? s.windscreen : s.rear_window;
        if (w[0] >= 0) {
            // Both window pairs run rear to front, so the lower station is the windscreen's second
            // and the rear window's first.
            const Station& lo = s.stations[static_cast<size_t>(front ? w[1] : w[0])];
            const Station& hi = s.stations[static_cast<size_t>(front ? w[0] : w[1])];
            if (y > lo.yt + 0.05 && y < hi.yt - 0.05 && std::fabs(z) < hi.ht - 0.08) {
                return kGlass;
            }
            if (y > lo.yt + 0.02) {
                return kRoof;
            }
        }
        if (y > end.yt + 0.02) {
            return kRoof;
        }
        if (y < end.ys + 0.1) {
            return kBumper;
        }
        const double hw = end.hl;
        const double lamp_y = end.yl - 0.14;
        // Lamps sit 0.14 m below the belt, 0.07 m either way, between 55% and 86% of the end's
        // half width.
        if (near(y, lamp_y, 0.07) && std::fabs(z) > hw * 0.55 && std::fabs(z) < hw * 0.86) {
            return front ? kLamp : kTail;
        }
        if (front && std::fabs(z) < hw * 0.42 && y > end.ys + 0.12 && y < end.yl - 0.06) {
            return kGrille;
        }
        if (!front && std::fabs(z) < 0.2 && near(y, end.yl - 0.3, 0.06)) {
            return kPlate;
        }
        return kBody;
    }
    default: return kTrim;
    }
}

uint8_t material_colour(const Livery& l, int m, Region r, double shade_t, int32_t x, int32_t y) {
    // Top faces are drawn 0.12 lighter on their ramp.
    const double lift = r == kTop ? 0.12 : 0.0;
    switch (m) {
    case kBody: return shade(l.body, l.body_t + lift + shade_t, x, y);
    case kRoof: return shade(l.roof, l.roof_t + lift + shade_t * 0.5, x, y);
    case kAccent: return shade(l.accent, l.accent_t + lift + shade_t * 0.5, x, y);
    case kAccent2: return shade(l.accent2, l.accent2_t + lift + shade_t * 0.5, x, y);
    case kGlass: {
        // Dark glass with a pale diagonal reflection.
        const bool streak = ((x + y) % 23) < 3;
        return streak ? static_cast<uint8_t>(pal::kRampCoolGlass.at(11)) : shade(pal::kRampCoolGlass, 0.3, x, y);
    }
    case kTrim: return static_cast<uint8_t>(kRampGrey.at(1));
    case kArch: return static_cast<uint8_t>(pal::kFontOutline);
    case kBumper: return shade(kRampGrey, 0.55 + lift, x, y);
    case kLamp: return static_cast<uint8_t>(pal::kRampYellow.at(7));
    case kTail: return static_cast<uint8_t>(kRampRed.at(4));
    case kGrille: return (y % 3 == 0) ? static_cast<uint8_t>(kRampGrey.at(4)) : static_cast<uint8_t>(kRampGrey.at(1));
    case kPlate: return static_cast<uint8_t>(pal::kWhite);
    // Alternates ramp steps 5 and 6 in 4 × 4 texel checks.
    case kLightRed: return static_cast<uint8_t>(kRampRed.at(5 + (x / 4 + y / 4) % 2));
    case kLightBlue: return static_cast<uint8_t>(kRampBlue.at(5 + (x / 4 + y / 4) % 2));
    default: return static_cast<uint8_t>(kRampGrey.at(3));
    }
}

// Inverse of Mapping::st: the car coordinates (a, b) a texel of a region shows.
std::array<double, 2> texel_coords(const Extent& e, Region r, double s, double t) {
    // Each case inverts one case of Mapping::st; kFront undoes its mirror with z = hw - 2 hw s.
    const double x = e.x0 + s * (e.x1 - e.x0);
    const double y = (1.0 - t) * e.y1;
    const double zr = -e.hw + t * 2 * e.hw;
    switch (r) {
    case kSideRight: return {x, y};
    case kSideLeft: return {e.x0 + (1.0 - s) * (e.x1 - e.x0), y};
    case kTop: return {x, zr};
    case kFront: return {-(-e.hw + s * 2 * e.hw), y};
    case kRear: return {-e.hw + s * 2 * e.hw, y};
    default: return {0, 0};
    }
}

void stamp_text(Canvas& page, const std::string& text, int32_t scale, int32_t cx, int32_t cy, uint8_t colour,
                const RegionRect& clip) {
    // Text is centred on (cx, cy) and clipped to one region so it never spills into a neighbour.
    const Canvas mask = pixel_text(text, scale);
    const int32_t x0 = cx - mask.width() / 2;
    const int32_t y0 = cy - mask.height() / 2;
    for (int32_t j = 0; j < mask.height(); ++j) {
        for (int32_t i = 0; i < mask.width(); ++i) {
            const int32_t x = x0 + i, y = y0 + j;
            if (mask.at(i, j) != 0 && x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h) {
                page.set(x, y, colour);
            }
        }
    }
}

// Texel of a region where the car point (a, b) is painted.
std::array<int32_t, 2> texel_of(const Extent& e, Region r, P3 p) {
    const Mapping m{e};
    const auto st = m.st(r, p);
    const RegionRect& rr = kRegions[static_cast<size_t>(r)];
    // Same rounding over w - 1 as livery_page's sampling, so a point lands on the texel painted
    // for it.
    return {rr.x + static_cast<int32_t>(std::lround(st[0] * (rr.w - 1))),
            rr.y + static_cast<int32_t>(std::lround(st[1] * (rr.h - 1)))};
}

// Letters and numbers, drawn once the regions are painted.
void stamp_decals(Canvas& page, int32_t model, const Extent& e) {
    auto side_text = [&](const std::string& text, int32_t scale, double x, double y, uint8_t c) {
        for (Region r : {kSideRight, kSideLeft}) {
            // Sides ignore z, so one call puts the text at the same car point on both sides.
            const auto t = texel_of(e, r, {x, y, 0});
            stamp_text(page, text, scale, t[0], t[1], c, kRegions[static_cast<size_t>(r)]);
        }
    };
    const auto front_at = [&](double y) { return texel_of(e, kFront, {0, y, 0}); };
    const auto rear_at = [&](double y) { return texel_of(e, kRear, {0, y, 0}); };
    const uint8_t black = static_cast<uint8_t>(pal::kFontOutline);
    switch (model) {
    case 3: {
        side_text("POLICE", 1, 0.0, 0.62, black);
        const auto top = texel_of(e, kTop, {-0.9, 0, 0});
        stamp_text(page, "12", 2, top[0], top[1], black, kRegions[kTop]);
        break;
    }
    case 5: {
        const auto f = front_at(2.68);
        stamp_text(page, "SCHOOL BUS", 1, f[0], f[1], static_cast<uint8_t>(pal::kRampYellow.at(6)), kRegions[kFront]);
        const auto r = rear_at(0.75);
        stamp_text(page, "STOP", 1, r[0], r[1], static_cast<uint8_t>(kRampRed.at(4)), kRegions[kRear]);
        side_text("DISTRICT 7", 1, 0.0, 0.82, black);
        break;
    }
    case 6: side_text("EXPRESS", 2, -0.7, 1.45, static_cast<uint8_t>(kRampBlue.at(2))); break;
    case 8: side_text("CARGO", 3, -0.8, 2.2, static_cast<uint8_t>(kRampRed.at(3))); break;
    case 10: {
        side_text("27", 3, 0.15, 0.36, black);
        side_text("TURBO", 1, -1.45, 0.62, static_cast<uint8_t>(kRampRed.at(3)));
        const auto top = texel_of(e, kTop, {0.0, 0, 0});
        stamp_text(page, "27", 3, top[0], top[1], black, kRegions[kTop]);
        break;
    }
    default: break;
    }
    // Number plates.
    const auto plate = rear_at(model == 5 || model == 8 ? 0.55 : 0.0);
    (void)plate;
}

Canvas livery_page(int32_t model) {
    const CarDesign s = model_design(model);
    const Extent e = body_extent(s);
    // The regions tile the whole page, so every texel of the fill is painted over.
    Canvas page(kPage, kPage, static_cast<uint8_t>(kRampGrey.at(2)));
    for (int r = kSideRight; r <= kRear; ++r) {
        const RegionRect& rr = kRegions[static_cast<size_t>(r)];
        for (int32_t j = 0; j < rr.h; ++j) {
            for (int32_t i = 0; i < rr.w; ++i) {
                // Dividing by w - 1 puts the first and last texel exactly on the region's edges.
                const double sx = static_cast<double>(i) / (rr.w - 1);
                const double ty = static_cast<double>(j) / (rr.h - 1);
                const auto c = texel_coords(e, static_cast<Region>(r), sx, ty);
                int m = base_material(s, e, static_cast<Region>(r), c[0], c[1]);
                if (s.decorate) {
                    m = s.decorate(static_cast<Region>(r), c[0], c[1], m);
                }
                // Sides darken towards the sills.
                double shade_t = 0.0;
                if (r == kSideRight || r == kSideLeft) {
                    // b = 0 gives -0.108 (darker sills), b = 1.2 gives 0.108, clamped to 0.06.
                    shade_t = std::clamp((c[1] - 0.6) * 0.18, -0.12, 0.06);
                }
                page.set(rr.x + i, rr.y + j,
                         material_colour(s.livery, m, static_cast<Region>(r), shade_t, rr.x + i, rr.y + j));
            }
        }
    }
    // Decals go on last so letters sit over paint and decoration.
    stamp_decals(page, model, e);
    return page;
}

// ---- Wheels --------------------------------------------------------------------------------

MeshShape wheel_shape(const CarDesign& s, int32_t wheel, int32_t sides) {
    ShapeWriter w;
    const double r = s.wheel_r;
    const double cy = r - static_cast<double>(kCarRideHeight) / kUnitsPerMetre;  // centre above body bottom
    const double hw = s.tyre_w / 2;
    // Wheels 1 and 2 are on the right (+z), so their outer face is at +hw.
    const bool right = wheel == 1 || wheel == 2;
    const int32_t hub = s.livery.hub;
    std::vector<P3> outer, inner;
    for (int32_t i = 0; i < sides; ++i) {
        // Corners sit at half steps of the angle; with 8 sides at 22.5°, 67.5° and so on.
        const double a = 2 * M_PI * (i + 0.5) / sides;
        const double x = r * std::cos(a), y = cy + r * std::sin(a);
        outer.push_back({x, y, right ? hw : -hw});
        inner.push_back({x, y, right ? -hw : hw});
    }
    // Hub cells of the shared page hold the whole wheel seen from outside.
    auto cap = [&](const std::vector<P3>& ring, int32_t cell, bool outside) {
        const int32_t cx = (cell % 8) * kHubCell, cyy = (cell / 8) * kHubCell;
        std::vector<int32_t> idx;
        std::vector<std::array<int32_t, 2>> uv;
        for (int32_t i = 0; i < sides; ++i) {
            idx.push_back(w.vertex(ring[static_cast<size_t>(i)]));
            const double a = 2 * M_PI * (i + 0.5) / sides;
            const double c = kHubCell / 2.0;
            // Corners land on a circle 0.75 texel inside the cell edge; v subtracts the sine
            // because page rows run down while y runs up.
            uv.push_back({static_cast<int32_t>(std::lround((cx + c + (c - 0.75) * std::cos(a)) * 256)),
                          static_cast<int32_t>(std::lround((cyy + c - (c - 0.75) * std::sin(a)) * 256))});
        }
        // Each cap is a fan from corner 0, flipped so its normal follows its ring's z: out on the
        // outer face, toward the car on the inner one.
        const double side_sign = (ring[0].z > 0) ? 1.0 : -1.0;
        for (int32_t i = 1; i + 1 < sides; ++i) {
            int32_t b = i, c = i + 1;
            P3 n = cross(ring[static_cast<size_t>(b)] - ring[0], ring[static_cast<size_t>(c)] - ring[0]);
            if (n.z * side_sign < 0) {
                std::swap(b, c);
            }
            const auto& ua = uv[0];
            const auto& ub = uv[static_cast<size_t>(b)];
            const auto& uc = uv[static_cast<size_t>(c)];
            w.face(kOpaqueCode, idx[0], idx[static_cast<size_t>(b)], idx[static_cast<size_t>(c)],
                   {ua[0], ua[1], ub[0], ub[1], uc[0], uc[1]}, kCarSharedPage);
        }
        (void)outside;
    };
    cap(outer, hub, true);
    cap(inner, kInnerHub, false);
    // The 256-texel strip is split evenly; with 8 sides each tread quad gets 32 texels, u from 0.5
    // to 31.5 texels (128 to 8064).
    const double seg = static_cast<double>(kTreadRect.w) / sides;
    for (int32_t i = 0; i < sides; ++i) {
        const int32_t n = (i + 1) % sides;
        const P3 a = outer[static_cast<size_t>(i)], b = outer[static_cast<size_t>(n)];
        const P3 c = inner[static_cast<size_t>(n)], d = inner[static_cast<size_t>(i)];
        // The quad between corners i and i + 1 is centred at angle step i + 1, the radial
        // direction used as outward.
        const double am = 2 * M_PI * (i + 1.0) / sides;
        const P3 out{std::cos(am), std::sin(am), 0};
        const int32_t u0 = static_cast<int32_t>(std::lround((kTreadRect.x + i * seg + 0.5) * 256));
        const int32_t u1 = static_cast<int32_t>(std::lround((kTreadRect.x + (i + 1) * seg - 0.5) * 256));
        const int32_t v0 = (kTreadRect.y + 1) * 256, v1 = (kTreadRect.y + kTreadRect.h - 1) * 256;
        const int32_t ia = w.vertex(a), ib = w.vertex(b), ic = w.vertex(c), id = w.vertex(d);
        // Both triangles of the tread quad, oriented outward.
        auto put = [&](int32_t p, int32_t q, int32_t t, P3 pp, P3 qq, P3 tt, std::array<int32_t, 6> uv) {
            // A triangle facing inward swaps its last two corners together with their coordinates.
            if (dot(cross(qq - pp, tt - pp), out) < 0) {
                w.face(kOpaqueCode, p, t, q, {uv[0], uv[1], uv[4], uv[5], uv[2], uv[3]}, kCarSharedPage);
            } else {
                w.face(kOpaqueCode, p, q, t, uv, kCarSharedPage);
            }
        };
        put(ia, ib, ic, a, b, c, {u0, v0, u1, v0, u1, v1});
        put(ia, ic, id, a, c, d, {u0, v0, u1, v1, u0, v1});
    }
    return w.shape;
}

// ---- Shared page ---------------------------------------------------------------------------

void paint_hub(Canvas& page, int32_t cell, int32_t style) {
    // style must be 0-7 to index hubs.
    const int32_t x0 = (cell % 8) * kHubCell, y0 = (cell / 8) * kHubCell;
    const double c = kHubCell / 2.0;
    struct Hub {
        Ramp rim;
        double t;
        int spokes;
        bool white_wall;
    };
    const std::array<Hub, kHubStyles> hubs = {{
        {kRampGrey, 0.45, 0, false},   // plain steel with holes
        {kRampGrey, 0.85, 4, false},   // small alloy
        {kRampGrey, 0.9, 0, true},     // chrome cap, white wall
        {kRampGrey, 0.3, 6, false},    // dark off-road steel
        {kRampGrey, 0.7, 0, false},    // hub cap
        {kRampGrey, 0.88, 5, false},   // five spokes
        {kRampGrey, 0.6, 8, false},    // eight-hole steel
        {kRampYellow, 0.55, 5, false}, // gold racing wheel
    }};
    const Hub& h = hubs[static_cast<size_t>(style)];
    for (int32_t j = 0; j < kHubCell; ++j) {
        for (int32_t i = 0; i < kHubCell; ++i) {
            const double dx = i + 0.5 - c, dy = j + 0.5 - c;
            // d is distance from the cell centre over half the cell: under 0.6 hub, to 0.66 rim,
            // white wall to 0.8 when set, tyre to 0.96, darkest grey beyond.
            const double d = std::sqrt(dx * dx + dy * dy) / c;
            const double a = std::atan2(dy, dx);
            uint8_t col = static_cast<uint8_t>(kRampGrey.at(0));
            // The inner side is a plain two-tone disc whatever the style.
            if (cell == kInnerHub) {
                col = static_cast<uint8_t>(d < 0.55 ? kRampGrey.at(2) : kRampGrey.at(0));
            } else if (d < 0.6) {
                col = shade(h.rim, h.t - 0.2 * d, x0 + i, y0 + j);
                // Where cos(spokes · a) < -0.2 the hub gets that many dark slots; spoke-less
                // styles get six holes on radius 0.4 instead.
                if (h.spokes > 0 && d > 0.2 && d < 0.5 && std::cos(h.spokes * a) < -0.2) {
                    col = static_cast<uint8_t>(kRampGrey.at(1));
                }
                if (h.spokes == 0 && near(d, 0.4, 0.05) && std::cos(6 * a) > 0.6) {
                    col = static_cast<uint8_t>(kRampGrey.at(1));
                }
                if (d < 0.12) {
                    col = shade(h.rim, h.t + 0.15, x0 + i, y0 + j);
                }
            } else if (d < 0.66) {
                col = static_cast<uint8_t>(kRampGrey.at(2));
            } else if (h.white_wall && d < 0.8) {
                col = static_cast<uint8_t>(pal::kFontWhite.at(6));
            } else if (d < 0.96) {
                col = static_cast<uint8_t>(kRampGrey.at(1));
            }
            page.set(x0 + i, y0 + j, col);
        }
    }
}

Canvas shared_page() {
    Canvas page(kPage, kPage, static_cast<uint8_t>(kRampGrey.at(1)));
    for (int32_t style = 0; style < kHubStyles; ++style) {
        // Cell n holds style n, so a livery's hub number is also its cell.
        paint_hub(page, style, style);
    }
    paint_hub(page, kInnerHub, 0);
    // Tread: dark rubber with blocks.
    for (int32_t j = 0; j < kTreadRect.h; ++j) {
        for (int32_t i = 0; i < kTreadRect.w; ++i) {
            // Grooves every 6 columns, and every 10 rows on alternate 6-column blocks.
            const bool groove = (i % 6 == 0) || (j % 10 == 0 && (i / 6) % 2 == 0);
            page.set(kTreadRect.x + i, kTreadRect.y + j,
                     static_cast<uint8_t>(groove ? kRampGrey.at(0) : kRampGrey.at(1)));
        }
    }
    page.fill_rect(kUnderRect.x, kUnderRect.y, kUnderRect.w, kUnderRect.h, static_cast<uint8_t>(kRampGrey.at(0)));
    // The mast's pennant: shade levels (drawn as a sprite), fire with a glowing edge.
    const TexRect m = kMastPicture;
    // Zeroed first, so the last row and column of the mast rectangle, which the loop below stops
    // short of, stay 0.
    page.fill_rect(m.left, m.top, m.right - m.left + 1, m.bottom - m.top + 1, 0);
    for (int32_t j = m.top; j < m.bottom; ++j) {
        for (int32_t i = m.left; i < m.right; ++i) {
            const double u = (i - m.left + 0.5) / (m.right - m.left);
            const double v = (j - m.top + 0.5) / (m.bottom - m.top);
            // A pennant flying from the pole on the left, tapering to the right.
            if (u > 0.08 && std::fabs(v - 0.35) < 0.28 * (1.0 - u)) {
                const bool edge = std::fabs(v - 0.35) > 0.28 * (1.0 - u) - 0.06;
                page.set(i, j, static_cast<uint8_t>(edge ? pal::kShadeGlowFirst + 50 : pal::kShadeFireLast - 2));
            } else if (u <= 0.08) {
                // The first 8% of the width is the pole.
                page.set(i, j, static_cast<uint8_t>(pal::kShadeFadeFirst + 6));
            }
        }
    }
    return page;
}

// ---- Bodies --------------------------------------------------------------------------------

MeshShape body_shape(const CarDesign& s, int32_t model) {
    BodyBuilder b;
    loft(b, s.stations);
    for (const Box& bx : s.boxes) {
        box(b, bx);
    }
    const Extent e = body_extent(s);
    const Mapping map{e};
    ShapeWriter w;
    // Every triangle of the loft and the boxes becomes one face textured from its region.
    for (const Tri& t : b.tris) {
        const int32_t ia = w.vertex(t.a), ib = w.vertex(t.b), ic = w.vertex(t.c);
        std::array<int32_t, 6> uv{};
        int32_t page = car_livery_page(model);
        // Underside faces all take one fixed 8 × 8 texel patch of the dark square, starting 4
        // texels in at (228, 228).
        if (t.region == kUnder) {
            page = kCarSharedPage;
            const int32_t u0 = (kUnderRect.x + 4) * 256, v0 = (kUnderRect.y + 4) * 256;
            uv = {u0, v0, u0 + 8 * 256, v0, u0, v0 + 8 * 256};
        } else {
            const RegionRect& rr = kRegions[static_cast<size_t>(t.region)];
            const P3 pts[3] = {t.a, t.b, t.c};
            for (int i = 0; i < 3; ++i) {
                const auto st = map.st(t.region, pts[i]);
                uv[static_cast<size_t>(2 * i)] = uv_of(rr.x, rr.w, st[0]);
                uv[static_cast<size_t>(2 * i + 1)] = uv_of(rr.y, rr.h, st[1]);
            }
        }
        // Every face uses code 17, so it passes read_car_files' code check.
        w.face(kOpaqueCode, ia, ib, ic, uv, page);
    }
    return w.shape;
}

}  // namespace

// Beside the designs, so a name plate always says what the model is.
constexpr std::array<const char*, kCarModelCount> kModelKinds = {
    "CITY COMPACT", "SPORTS COUPE", "OFF-ROADER", "PATROL CAR", "MUSCLE CAR", "SCHOOL BUS",
    "PANEL VAN",    "BUBBLE CAR",   "BOX TRUCK",  "PICKUP TRUCK", "STOCK CAR",
};

const char* car_model_kind(int32_t model) {
    // Numbers outside 0 .. kCarModelCount - 1 throw, as model_design does.
    if (model < 0 || model >= kCarModelCount) {
        throw std::out_of_range("car model");
    }
    return kModelKinds[static_cast<size_t>(model)];
}

CarModel make_car_model(int32_t model, int32_t wheel_sides) {
    const CarDesign s = model_design(model);
    CarModel car;
    car.body = body_shape(s, model);
    const double track = wheel_half_track(s);
    // Wheels 0 and 1 are front, 1 and 2 right; pivots are (x, z) in mesh units, hatchback front
    // right giving units(1.12) = 24 and units(0.74) = 16.
    for (int32_t wheel = 0; wheel < kCarWheelCount; ++wheel) {
        car.wheels[static_cast<size_t>(wheel)] = wheel_shape(s, wheel, wheel_sides);
        const bool front = wheel < 2;
        const bool right = wheel == 1 || wheel == 2;
        car.pivots[static_cast<size_t>(wheel)] = {units(front ? s.axle_front : s.axle_rear), units(right ? track : -track)};
    }
    return car;
}

Bytes car_texture_pages() {
    Bytes out;
    // The shared page comes first, then one livery page per model in model order, kCarModelCount +
    // 1 pages in all.
    const Canvas shared = shared_page();
    out.insert(out.end(), shared.pixels().begin(), shared.pixels().end());
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        const Canvas page = livery_page(m);
        out.insert(out.end(), page.pixels().begin(), page.pixels().end());
    }
    return out;
}

}  // namespace zv::datagen
