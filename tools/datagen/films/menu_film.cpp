// The menu background film: a fly-through of the CANADA scene, projected and clipped here into
// screen triangles, written as the film, its play order and copies of the textures it uses.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "datagen/films/menu_film_cover.h"
#include "datagen/films/menu_film_scene.h"
#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "datagen/tracks/level_tiles.h"
#include "frontend/menus/menu_film_format.h"

namespace zv::datagen {
namespace {

using film::Face;
using film::Paint;
using film::Scene;
using film::Vec3;

// Depth of the near plane along the camera's forward axis; pieces are clipped to it, sprites need
// four times it, and faces nearer than eight times it are cut more readily.
constexpr double kNear = 8;
constexpr double kUnitsPerFrame = 50;  // about 40 m/s
constexpr int kMinFrames = 170;        // 10 s
constexpr int kMaxFrames = 340;        // 20 s
constexpr double kCentreX = kFilmWidth / 2.0;
constexpr double kCentreY = kFilmHeight / 2.0;
constexpr int kSkyBands = 12;
// Screen triangles may reach this many pixels beyond the frame (film points hold +-2047 pixels).
constexpr double kGuard = 1000;
// Pieces are cut until affine texturing moves no texel by more than this many pixels, at most
// kMaxSplits times; pieces this short (world units) are never cut.
constexpr double kMaxWarp = 3;
// Each cut makes four pieces, so one face yields at most 4^4 = 256 pieces.
constexpr int kMaxSplits = 4;
constexpr double kMinSplitReach = 40;

// Tree paths of the texture files, in the film's page order.
constexpr std::array<const char*, kFilmTextureFiles> kTextureSources = {
    "LEVELS/CANADA/CANADA.TEX", "CARS/CARS.TEX",      "GENERAL/DIVSPR.TEX", "GENERAL/LIGHT.TEX",
    "GENERAL/SMOKE.TEX",        "GENERAL/DARKSMOK.TEX", "GENERAL/BOOM.TEX",   "GENERAL/EXSMOKE.TEX",
};

// Turns backslash separators into forward slashes, e.g. "A\B.TEX" becomes "A/B.TEX".
std::string tree_path(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Tries the exact path first, then compares ASCII-uppercased names over every tree file and
// returns the first match; null when nothing matches.
const Bytes* find_any_case(const DataTree& tree, const std::string& path) {
    if (const Bytes* b = tree.find(path)) {
        return b;
    }
    auto upper = [](std::string s) {
        for (char& c : s) {
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        return s;
    };
    const std::string want = upper(path);
    for (const auto& [name, bytes] : tree.files()) {
        if (upper(name) == want) {
            return &bytes;
        }
    }
    return nullptr;
}

// ---- camera path -------------------------------------------------------------------------------

class PathSampler {
public:
    // Builds a closed loop: control indices wrap modulo n, so the points must not be empty. Each
    // control point gives 8 samples at t = 0, 1/8 … 7/8, and the next point's t = 0 sample is its
    // own centre.
    explicit PathSampler(const std::vector<Vec3>& points) {
        const size_t n = points.size();
        auto p = [&](size_t i) { return points[i % n]; };
        for (size_t i = 0; i < n; ++i) {
            const Vec3 p0 = p(i + n - 1), p1 = p(i), p2 = p(i + 1), p3 = p(i + 2);
            for (int k = 0; k < 8; ++k) {
                const double t = k / 8.0, t2 = t * t, t3 = t2 * t;
                // Catmull-Rom through the road centres.
                dense_.push_back(p1 * (1.5 * t3 - 2.5 * t2 + 1) + p0 * (-0.5 * t3 + t2 - 0.5 * t) +
                                 p2 * (-1.5 * t3 + 2 * t2 + 0.5 * t) + p3 * (0.5 * t3 - 0.5 * t2));
            }
        }
        // arc_[i] is the distance along the loop to dense_[i]; it has one more entry than dense_,
        // and the last entry includes the closing segment back to dense_[0].
        arc_.push_back(0);
        for (size_t i = 0; i < dense_.size(); ++i) {
            const Vec3 d = dense_[(i + 1) % dense_.size()] - dense_[i];
            arc_.push_back(arc_.back() + std::sqrt(dot(d, d)));
        }
    }
    double length() const { return arc_.back(); }
    // Wraps s into [0, length), finds the dense segment holding it by binary search on arc_, and
    // interpolates linearly, e.g. s = length + 5 gives the point 5 units along the loop.
    Vec3 at(double s) const {
        s = std::fmod(s, length());
        if (s < 0) {
            s += length();
        }
        const size_t i = static_cast<size_t>(std::upper_bound(arc_.begin(), arc_.end(), s) - arc_.begin()) - 1;
        const size_t k = std::min(i, dense_.size() - 1);
        const double span = arc_[k + 1] - arc_[k];
        const double f = span > 0 ? (s - arc_[k]) / span : 0;
        return dense_[k] + (dense_[(k + 1) % dense_.size()] - dense_[k]) * f;
    }

private:
    std::vector<Vec3> dense_;
    std::vector<double> arc_;
};

// An orthonormal frame: the camera's position and its right, up and forward axes in world space.
struct Camera {
    Vec3 pos, right, up, fwd;
};

// A zero vector gives +z rather than a division by zero.
Vec3 normalised(Vec3 v) {
    const double len = std::sqrt(dot(v, v));
    return len > 0 ? v * (1 / len) : Vec3{0, 0, 1};
}

// The eye sits eye_height above the path and looks at a point look_ahead further on at half that
// height, so the view tips slightly down.
Camera camera_at(const PathSampler& path, double s, const Scene& scene) {
    Camera c;
    c.pos = path.at(s) + Vec3{0, scene.eye_height, 0};
    const Vec3 target = path.at(s + scene.look_ahead) + Vec3{0, scene.eye_height * 0.5, 0};
    c.fwd = normalised(target - c.pos);
    // Looking along +z the world's +x lies on the left, as in the race view.
    c.right = normalised(cross(c.fwd, Vec3{0, 1, 0}));
    c.up = cross(c.right, c.fwd);
    return c;
}

// ---- projection and clipping -------------------------------------------------------------------

// The view's half width and height per unit of depth, with a little to spare, and what a
// sphere's radius adds to a distance from those planes.
const double kViewX = kCentreX / film::kFocal * 1.02;
const double kViewY = kCentreY / film::kFocal * 1.02;
// The side planes x = ±kViewX·z have normals of length sqrt(1 + kViewX²), so a sphere lies wholly
// outside when its centre's distance from the plane in these units exceeds radius times this.
const double kViewXRim = std::sqrt(1 + kViewX * kViewX);
const double kViewYRim = std::sqrt(1 + kViewY * kViewY);

// What a frame needs to know of a face before looking at its corners.
struct FaceBounds {
    Vec3 centre;
    double radius = 0;
    Vec3 normal;             // towards the side it is seen from
    bool one_sided = false;  // triangles; lines and markers have no side
};

// Centre is the corners' mean and radius the farthest corner from it. The normal is not
// normalised, and its direction follows the corners' winding.
FaceBounds bounds_of(const Face& f, bool one_sided) {
    FaceBounds b;
    b.centre = (f.p[0] + f.p[1] + f.p[2]) * (1.0 / 3);
    for (const Vec3& p : f.p) {
        b.radius = std::max(b.radius, std::sqrt(dot(p - b.centre, p - b.centre)));
    }
    b.normal = cross(f.p[1] - f.p[0], f.p[2] - f.p[0]);
    b.one_sided = one_sided && f.paint != Paint::Line && f.paint != Paint::Marker;
    return b;
}

struct CamVertex {
    Vec3 c;  // camera space: x right, y up, z forward
    double u, v;
};

// Screen position plus 1/z, u/z and v/z; all five change linearly across the screen, so clipping
// can interpolate them and keep texturing perspective-correct.
struct ScreenVertex {
    double x, y, iz, uz, vz;
};

ScreenVertex lerp(const ScreenVertex& a, const ScreenVertex& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.iz + (b.iz - a.iz) * t, a.uz + (b.uz - a.uz) * t,
            a.vz + (b.vz - a.vz) * t};
}

// A convex polygon: a triangle cut by the near plane and the four sides of the guard band.
template <typename V>
struct Polygon {
    // Eight corners suffice: a triangle gains at most one corner from the near plane and one from
    // each guard side, 3 + 1 + 4.
    std::array<V, 8> v;
    size_t n = 0;
    void push(const V& x) { v[n++] = x; }
};

// Cuts the polygon to the frame widened by the guard band on every side; the fills clip the rest
// themselves, so only what would not fit the film's point range is cut.
Polygon<ScreenVertex> clip_to_guard(const Polygon<ScreenVertex>& in) {
    Polygon<ScreenVertex> poly = in;
    // Each function is positive inside its side of the guard band.
    const std::array<double (*)(const ScreenVertex&), 4> planes = {
        [](const ScreenVertex& v) { return v.x + kGuard; },
        [](const ScreenVertex& v) { return kFilmWidth + kGuard - v.x; },
        [](const ScreenVertex& v) { return v.y + kGuard; },
        [](const ScreenVertex& v) { return kFilmHeight + kGuard - v.y; },
    };
    for (auto plane : planes) {
        Polygon<ScreenVertex> out;
        for (size_t i = 0; i < poly.n; ++i) {
            const ScreenVertex& a = poly.v[i];
            const ScreenVertex& b = poly.v[(i + 1) % poly.n];
            const double fa = plane(a), fb = plane(b);
            // One pass per side: kept corners are copied, and an edge crossing the side adds the
            // crossing point, at t = fa / (fa − fb) from a.
            if (fa >= 0) {
                out.push(a);
            }
            if ((fa >= 0) != (fb >= 0)) {
                out.push(lerp(a, b, fa / (fa - fb)));
            }
        }
        poly = out;
        if (poly.n == 0) {
            break;
        }
    }
    return poly;
}

// Needs c.z > 0; callers only project points at or beyond kNear.
ScreenVertex project(const CamVertex& v) {
    const double iz = 1 / v.c.z;
    return {kCentreX + film::kFocal * v.c.x * iz, kCentreY - film::kFocal * v.c.y * iz, iz, v.u * iz, v.v * iz};
}

// A screen point in the film's 1/16 pixel.
struct Point {
    int32_t x, y;
    auto operator<=>(const Point&) const = default;
};
// Rounds to the nearest film unit, so nearby points can become equal and a triangle can lose its
// area.
Point film_point(double x, double y) {
    return {static_cast<int32_t>(std::lround(x * kFilmPointScale)), static_cast<int32_t>(std::lround(y * kFilmPointScale))};
}

using TexKey = std::array<int32_t, 7>;  // u, v of three corners, page

// One drawing command. Which fields count depends on op: p for every op (one point for sprites,
// two for lines), colour and table for the flat and shaded kinds, tex for textured ones, sprite
// and scales for sprites.
struct Prim {
    uint8_t op = 0;
    std::array<Point, 3> p{};
    uint8_t colour = 0;
    uint8_t table = 0;
    TexKey tex{};
    uint16_t sprite = 0;
    uint16_t scale_x = 0, scale_y = 0;
};

// Layer sorts first: the sky uses −1, sprites 3, faces their own layer; depth is camera-space z.
struct Drawable {
    int layer;
    double depth;
    Prim prim;
};

class FrameBuilder {
public:
    // Call start, then the add_ methods in any order, then finish, once per frame.
    FrameBuilder(int level_pages, double far) : level_pages_(level_pages), far_(far) {}

    // A new frame seen from the camera; the list's room is kept from frame to frame.
    void start(const Camera& cam) {
        cam_ = cam;
        list_.clear();
    }

    CamVertex to_camera(const Vec3& p, double u, double v) const {
        const Vec3 d = p - cam_.pos;
        return {{dot(d, cam_.right), dot(d, cam_.up), dot(d, cam_.fwd)}, u, v};
    }

    void add_face(const Face& f, const FaceBounds& b) {
        // Triangles facing away are not drawn, as in the race.
        if (b.one_sided && dot(b.normal, f.p[0] - cam_.pos) >= 0) {
            return;
        }
        // The bounding sphere wholly behind, too far, or beside, above or below the view.
        const Vec3 d = b.centre - cam_.pos;
        const double z = dot(d, cam_.fwd);
        // Whole-face rejection from the bounding sphere alone, before any corner is moved into
        // camera space.
        if (z + b.radius < kNear || z - b.radius > far_ ||
            std::fabs(dot(d, cam_.right)) - kViewX * z > b.radius * kViewXRim ||
            std::fabs(dot(d, cam_.up)) - kViewY * z > b.radius * kViewYRim) {
            return;
        }
        std::array<CamVertex, 3> v;
        for (size_t i = 0; i < 3; ++i) {
            v[i] = to_camera(f.p[i], f.u[i], f.v[i]);
        }
        add_piece(f, v, 0);
    }

    void add_sprite(const film::Sprite& s, uint16_t entry) {
        const CamVertex v = to_camera(s.at, 0, 0);
        // Sprites nearer than four times the near plane are not drawn, which keeps the scale below
        // focal·texel_size/(4·kNear).
        if (v.c.z < kNear * 4 || v.c.z > far_) {
            return;
        }
        const ScreenVertex sv = project(v);
        // With kFocal f, texel_size 2 and depth 100, scale is f/50 pixels per texel.
        const double scale = film::kFocal * s.texel_size / v.c.z;  // pixels per texel
        const double w = s.width * scale, h = s.height * scale;
        // The extent test uses the full width and height each way around the anchor; positions
        // beyond ±2000 pixels could not be stored as film points.
        if (sv.x + w < 0 || sv.x - w > kFilmWidth || sv.y - h > kFilmHeight || sv.y + h < 0 ||
            std::fabs(sv.x) > 2000 || std::fabs(sv.y) > 2000 || !page_ok(s.page)) {
            return;
        }
        Prim p;
        p.op = kFilmOpSprite;
        p.p[0] = film_point(sv.x, sv.y);
        p.sprite = entry;
        // Stored as 8.8 fixed point: a scale of 0.5 gives 128; results are clamped to 1…65535.
        p.scale_x = p.scale_y = static_cast<uint16_t>(std::clamp<long>(std::lround(scale * 256), 1, 65535));
        push(3, v.c.z, p);
    }

    void add_sky() {
        // The horizon's row for the camera's pitch.
        const Vec3 ahead = normalised({cam_.fwd.x, 0, cam_.fwd.z});
        // The level forward direction projected gives the horizon row; the divisor is floored at
        // 0.05 so a steep pitch cannot divide by zero, and the row is clamped into the frame.
        const double horizon =
            std::clamp(kCentreY - film::kFocal * dot(ahead, cam_.up) / std::max(dot(ahead, cam_.fwd), 0.05), 0.0,
                       static_cast<double>(kFilmHeight));
        // Each band is a full-width rectangle drawn as two flat triangles in layer −1, so it sorts
        // before everything else.
        auto band = [&](double y0, double y1, int colour) {
            if (y1 - y0 <= 0) {
                return;
            }
            const Point a = film_point(0, y0), b = film_point(kFilmWidth, y0), c = film_point(kFilmWidth, y1),
                        d = film_point(0, y1);
            Prim p;
            p.op = kFilmOpFlat;
            p.colour = static_cast<uint8_t>(colour);
            p.p = {a, b, c};
            push(-1, 0, p);
            p.p = {a, c, d};
            push(-1, 0, p);
        };
        for (int i = 0; i < kSkyBands; ++i) {
            const double y0 = horizon * i / kSkyBands, y1 = horizon * (i + 1) / kSkyBands;
            // The top band takes the last ramp entry and later bands step toward entry 0; with a
            // 12-entry ramp, band i takes entry 11 − i.
            const int colour = pal::kRampSky.at(pal::kRampSky.count - 1 - (i * pal::kRampSky.count) / kSkyBands);
            band(y0, y1, colour);
        }
        // The ground is one band from the horizon to the bottom.
        band(horizon, kFilmHeight, pal::kRampGround.at(6));
        Prim line;
        line.op = kFilmOpLine;
        line.colour = static_cast<uint8_t>(pal::kRampSky.at(0));
        // A line has no third point, so it stays at the origin.
        line.p = {film_point(0, horizon), film_point(kFilmWidth, horizon), Point{}};
        push(-1, 0, line);
    }

    // Sorted far to near within each layer.
    std::vector<Prim> finish() {
        // Sorting indices keeps list_ in push order, which breaks depth ties.
        order_.resize(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) {
            order_[i] = i;
        }
        // Lower layers first, then farther before nearer, so later commands paint over earlier
        // ones.
        std::sort(order_.begin(), order_.end(), [&](size_t ia, size_t ib) {
            const Drawable& a = list_[ia];
            const Drawable& b = list_[ib];
            if (a.layer != b.layer) {
                return a.layer < b.layer;
            }
            if (a.depth != b.depth) {
                return a.depth > b.depth;
            }
            return ia < ib;
        });
        // Only what leaves a pixel of its own in the finished frame.
        std::vector<film::CoverTriangle> cover(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) {
            const Prim& p = list_[order_[i]].prim;
            film::CoverTriangle& t = cover[i];
            // Flat and plain textured triangles hide what lies beneath; the shaded kinds are
            // tested but not opaque; lines, markers and sprites fall to Keep.
            t.rule = p.op == kFilmOpFlat                                            ? film::CoverRule::Flat
                     : p.op == kFilmOpTextured || p.op == kFilmOpTexturedShaded ? film::CoverRule::Affine
                     : p.op == kFilmOpFlatShaded                                  ? film::CoverRule::Box
                                                                                  : film::CoverRule::Keep;
            t.opaque = p.op == kFilmOpFlat || p.op == kFilmOpTextured;
            for (size_t k = 0; k < 3; ++k) {
                // Film points are rescaled to the 1/256-pixel units the cover test takes.
                t.x[k] = p.p[k].x * (256 / kFilmPointScale);
                t.y[k] = p.p[k].y * (256 / kFilmPointScale);
            }
        }
        const std::vector<bool> shows = film::visible_triangles(cover, kFilmWidth, kFilmHeight);
        std::vector<Prim> out;
        for (size_t i = 0; i < list_.size(); ++i) {
            if (shows[i]) {
                out.push_back(list_[order_[i]].prim);
            }
        }
        return out;
    }

private:
    // A page must be among those copied from the level texture and no higher than the film allows.
    bool page_ok(int32_t page) const { return page >= 0 && page < level_pages_ && page <= kFilmMaxTexturePage; }

    void push(int layer, double depth, const Prim& p) { list_.push_back({layer, depth, p}); }

    // Big near faces are cut up: where affine texturing would move texels visibly from where they
    // belong, where a standing face spans much depth (the depth order holds better in pieces), and
    // around the near plane.
    static bool needs_split(const Face& f, const std::array<CamVertex, 3>& v, double zmin, double zmax) {
        // Reach is the longest edge in world units.
        const double reach = std::sqrt(std::max({dot(v[1].c - v[0].c, v[1].c - v[0].c),
                                                 dot(v[2].c - v[1].c, v[2].c - v[1].c),
                                                 dot(v[0].c - v[2].c, v[0].c - v[2].c)}));
        if (reach <= kMinSplitReach) {
            return false;
        }
        // Close to the camera a face is cut when longer than twice the minimum or when its depth
        // varies by more than half, e.g. z from 20 to 35.
        if (zmin < kNear * 8) {
            return reach > 2 * kMinSplitReach || zmax > zmin * 1.5;
        }
        if (f.layer == film::kLayerStanding && zmax > zmin * 1.5) {
            return true;
        }
        // Untextured paints have no texels to misplace.
        if (f.paint == Paint::Flat || f.paint == Paint::Shadow) {
            return false;
        }
        // The worst edge: its middle as affine texturing places it against where it belongs.
        for (size_t i = 0; i < 3; ++i) {
            const CamVertex& a = v[i];
            const CamVertex& b = v[(i + 1) % 3];
            // pm is the true projection of the edge's midpoint and the average of pa and pb is
            // where affine texturing puts it; a gap over kMaxWarp pixels asks for a cut.
            const ScreenVertex pa = project(a), pb = project(b), pm = project({(a.c + b.c) * 0.5, 0, 0});
            const double dx = pm.x - (pa.x + pb.x) / 2, dy = pm.y - (pa.y + pb.y) / 2;
            if (dx * dx + dy * dy > kMaxWarp * kMaxWarp) {
                return true;
            }
        }
        return false;
    }

    // Culls, cuts into four by edge midpoints when needed, then clips and emits screen triangles;
    // depth_level counts cuts so far.
    void add_piece(const Face& f, const std::array<CamVertex, 3>& v, int depth_level) {
        double zmin = v[0].c.z, zmax = v[0].c.z;
        for (const CamVertex& c : v) {
            zmin = std::min(zmin, c.c.z);
            zmax = std::max(zmax, c.c.z);
        }
        // Wholly before the near plane or beyond the far distance.
        if (zmax < kNear || zmin > far_) {
            return;
        }
        // Wholly beside, above or below the view.
        auto all = [&](auto test) { return test(v[0].c) && test(v[1].c) && test(v[2].c); };
        if (all([&](Vec3 c) { return c.x > kViewX * c.z; }) || all([&](Vec3 c) { return c.x < -kViewX * c.z; }) ||
            all([&](Vec3 c) { return c.y > kViewY * c.z; }) || all([&](Vec3 c) { return c.y < -kViewY * c.z; })) {
            return;
        }
        // Lines and markers are never cut; cutting stops at kMaxSplits levels whatever needs_split
        // says.
        if (depth_level < kMaxSplits && f.paint != Paint::Line && f.paint != Paint::Marker &&
            needs_split(f, v, zmin, zmax)) {
            auto mid = [](const CamVertex& a, const CamVertex& b) {
                return CamVertex{(a.c + b.c) * 0.5, (a.u + b.u) / 2, (a.v + b.v) / 2};
            };
            const CamVertex ab = mid(v[0], v[1]), bc = mid(v[1], v[2]), ca = mid(v[2], v[0]);
            // The three corner pieces and the middle one cover the triangle exactly; u and v are
            // averaged with the corners.
            add_piece(f, {v[0], ab, ca}, depth_level + 1);
            add_piece(f, {ab, v[1], bc}, depth_level + 1);
            add_piece(f, {ca, bc, v[2]}, depth_level + 1);
            add_piece(f, {ab, bc, ca}, depth_level + 1);
            return;
        }
        // All pieces sort by their mean camera depth.
        const double depth = (v[0].c.z + v[1].c.z + v[2].c.z) / 3;
        // Lines and markers use only their first two corners and are dropped whole if either end
        // is before the near plane.
        if (f.paint == Paint::Line || f.paint == Paint::Marker) {
            if (zmin < kNear) {
                return;
            }
            const ScreenVertex a = project(v[0]), b = project(v[1]);
            if (std::fabs(a.x) > 2000 || std::fabs(a.y) > 2000 || std::fabs(b.x) > 2000 || std::fabs(b.y) > 2000) {
                return;
            }
            Prim p;
            // A marker is written as a skip command carrying its two points and colour.
            p.op = f.paint == Paint::Line ? kFilmOpLine : kFilmOpSkip;
            p.colour = f.colour;
            p.p = {film_point(a.x, a.y), film_point(b.x, b.y), Point{}};
            push(f.layer, depth, p);
            return;
        }
        // Near plane, then the guard band.
        Polygon<ScreenVertex> screen;
        bool inside = true;
        // A triangle with one corner in front yields three corners, with two in front yields four.
        for (int i = 0; i < 3; ++i) {
            const CamVertex& a = v[static_cast<size_t>(i)];
            const CamVertex& b = v[static_cast<size_t>((i + 1) % 3)];
            if (a.c.z >= kNear) {
                screen.push(project(a));
            }
            if ((a.c.z >= kNear) != (b.c.z >= kNear)) {
                const double t = (kNear - a.c.z) / (b.c.z - a.c.z);
                screen.push(project({a.c + (b.c - a.c) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t}));
            }
        }
        for (size_t i = 0; i < screen.n; ++i) {
            const ScreenVertex& q = screen.v[i];
            inside = inside && q.x >= -kGuard && q.x <= kFilmWidth + kGuard && q.y >= -kGuard &&
                     q.y <= kFilmHeight + kGuard;
        }
        // The guard clip is run only when some corner leaves the band.
        if (!inside) {
            screen = clip_to_guard(screen);
        }
        // Fans the convex polygon from its first corner: n corners give n − 2 triangles.
        for (size_t i = 1; i + 1 < screen.n; ++i) {
            const ScreenVertex* t[3] = {&screen.v[0], &screen.v[i], &screen.v[i + 1]};
            Prim p;
            for (int k = 0; k < 3; ++k) {
                p.p[static_cast<size_t>(k)] = film_point(t[k]->x, t[k]->y);
            }
            // Twice the signed area in film units, in 64 bits so large coordinates cannot
            // overflow; triangles that rounding made flat are skipped.
            const int64_t area = int64_t{p.p[1].x - p.p[0].x} * (p.p[2].y - p.p[0].y) -
                                 int64_t{p.p[2].x - p.p[0].x} * (p.p[1].y - p.p[0].y);
            if (area == 0) {
                continue;
            }
            switch (f.paint) {
            case Paint::Flat:
                p.op = kFilmOpFlat;
                p.colour = f.colour;
                break;
            case Paint::Shadow:
                p.op = kFilmOpFlatShaded;
                p.colour = f.colour;
                p.table = kFilmShadeTableCanada;
                break;
            default:
                // A face on a page outside the loaded range is drawn flat in a grey from the ramp.
                if (!page_ok(f.page)) {
                    p.op = kFilmOpFlat;
                    p.colour = static_cast<uint8_t>(pal::kRampGrey.at(4));
                    break;
                }
                p.op = f.paint == Paint::Textured ? kFilmOpTextured : kFilmOpTexturedShaded;
                // Any paint other than Textured is drawn shaded: see-through faces through the
                // identity table, the rest through the CANADA table.
                p.table = f.paint == Paint::SeeThrough ? kFilmShadeTableIdentity : kFilmShadeTableCanada;
                for (int k = 0; k < 3; ++k) {
                    // u/z divided by 1/z gives each screen corner's true u, including corners made
                    // by clipping; rounded and clamped to 16 bits.
                    p.tex[static_cast<size_t>(2 * k)] =
                        static_cast<int32_t>(std::clamp<long>(std::lround(t[k]->uz / t[k]->iz), 0, 65535));
                    p.tex[static_cast<size_t>(2 * k + 1)] =
                        static_cast<int32_t>(std::clamp<long>(std::lround(t[k]->vz / t[k]->iz), 0, 65535));
                }
                p.tex[6] = f.page;
                break;
            }
            push(f.layer, depth, p);
        }
    }

    Camera cam_;
    int level_pages_;
    double far_;
    std::vector<Drawable> list_;
    std::vector<size_t> order_;
};

// ---- writing -----------------------------------------------------------------------------------

void put_chunk(Bytes& out, const std::array<char, 4>& tag, const Bytes& data) {
    // A chunk is a four-byte tag, the data length as a u32, then the data.
    out.insert(out.end(), tag.begin(), tag.end());
    put_u32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// Keeps the low 16 bits of the two's complement value, so −5 is written as 0xFFFB.
void put_s16(Bytes& out, int32_t v) { put_u16(out, static_cast<uint32_t>(v) & 0xFFFF); }

// One frame's point list and command list; texture map numbers from `texmap`.
std::pair<Bytes, Bytes> encode_frame(const std::vector<Prim>& prims, const std::map<TexKey, uint16_t>& texmap,
                                     uint32_t frame_number) {
    // Each distinct point is numbered in order of first use and written to the point list once;
    // later uses give only its number.
    std::map<Point, uint16_t> numbers;
    Bytes points;
    auto number = [&](Point p) {
        auto [it, added] = numbers.emplace(p, static_cast<uint16_t>(numbers.size()));
        if (added) {
            put_s16(points, p.x);
            put_s16(points, p.y);
        }
        return it->second;
    };
    Bytes commands;
    size_t i = 0;
    // Runs of equal op are grouped under one op byte and a count byte, at most 255 per run; a
    // longer run starts another group.
    while (i < prims.size()) {
        const uint8_t op = prims[i].op;
        size_t n = 1;
        while (i + n < prims.size() && prims[i + n].op == op && n < 255) {
            ++n;
        }
        commands.push_back(op);
        commands.push_back(static_cast<uint8_t>(n));
        for (size_t k = i; k < i + n; ++k) {
            const Prim& p = prims[k];
            // Sprite: entry, x scale, y scale, point. Line: two points, colour; skip adds the
            // frame number's low 16 bits. Triangles: three points, then texture map number if
            // textured, then table (textured-shaded) or colour (flat kinds), then table for
            // flat-shaded.
            switch (op) {
            case kFilmOpSprite:
                put_u16(commands, p.sprite);
                put_u16(commands, p.scale_x);
                put_u16(commands, p.scale_y);
                put_u16(commands, number(p.p[0]));
                break;
            case kFilmOpLine:
            case kFilmOpSkip:
                put_u16(commands, number(p.p[0]));
                put_u16(commands, number(p.p[1]));
                commands.push_back(p.colour);
                if (op == kFilmOpSkip) {
                    put_u16(commands, frame_number & 0xFFFF);
                }
                break;
            default:
                for (const Point& q : p.p) {
                    put_u16(commands, number(q));
                }
                if (op == kFilmOpTextured || op == kFilmOpTexturedShaded) {
                    // at() needs every textured key already present in texmap, which make_film
                    // ensures before calling.
                    put_u16(commands, texmap.at(p.tex));
                }
                if (op != kFilmOpTextured) {
                    commands.push_back(op == kFilmOpTexturedShaded ? p.table : p.colour);
                }
                if (op == kFilmOpFlatShaded) {
                    commands.push_back(p.table);
                }
                break;
            }
        }
        i += n;
    }
    commands.push_back(kFilmOpEnd);
    return {points, commands};
}

struct FilmFiles {
    Bytes film;
    Bytes play_order;
    int frames = 0;
};

// Renders each frame of the loop, packs frames into texture-map blocks, and builds the play order.
FilmFiles make_film(const Scene& scene, int level_pages) {
    const PathSampler path(scene.path);
    // One frame per 50 units of path: a 12000-unit loop gives 240 frames; the count is clamped to
    // 170…340.
    const int frames = std::clamp(static_cast<int>(std::lround(path.length() / kUnitsPerFrame)), kMinFrames, kMaxFrames);

    // Sprite entries: one per distinct rectangle, see-through.
    std::map<std::array<int32_t, 7>, uint16_t> sprite_numbers;
    std::vector<uint16_t> sprite_of;
    Bytes sprites;
    for (const film::Sprite& s : scene.sprites) {
        // Sprites with equal rectangle, anchor and page share one entry whatever their positions.
        const std::array<int32_t, 7> key = {s.anchor_x, s.anchor_y, s.width, s.height, s.left, s.top, s.page};
        auto [it, added] = sprite_numbers.emplace(key, static_cast<uint16_t>(sprite_numbers.size()));
        if (added) {
            for (int32_t v : key) {
                put_u16(sprites, static_cast<uint32_t>(v));
            }
            // Each entry is seven u16 fields then the identity shade table.
            put_u16(sprites, kFilmShadeTableIdentity);
        }
        sprite_of.push_back(it->second);
    }

    Bytes out;
    put_chunk(out, kFilmTagSprites, sprites);
    // Frames are written in blocks that share one texture map of at most 65536 entries: each
    // entry is written once and serves every later frame of its block.
    std::map<TexKey, uint16_t> texmap;
    // Keeps the map's insertion order, which is the number each key was given.
    std::vector<TexKey> texmap_order;
    Bytes block;
    // Writes the block's texture map ahead of its frames, then starts an empty block.
    auto flush = [&]() {
        Bytes entries;
        for (const TexKey& k : texmap_order) {
            for (size_t c = 0; c < 6; ++c) {
                put_u16(entries, static_cast<uint32_t>(k[c]));
            }
            put_u32(entries, static_cast<uint32_t>(k[6]));
        }
        put_chunk(out, kFilmTagTexMap, entries);
        out.insert(out.end(), block.begin(), block.end());
        texmap.clear();
        texmap_order.clear();
        block.clear();
    };
    // Faces do not move, so their bounds are computed once for all frames.
    std::vector<FaceBounds> bounds;
    bounds.reserve(scene.faces.size());
    for (const Face& face : scene.faces) {
        bounds.push_back(bounds_of(face, scene.one_sided));
    }
    FrameBuilder fb(level_pages, scene.far);
    for (int f = 0; f < frames; ++f) {
        // Frames sample the loop at even distances, and the last stops one step before the start,
        // so playback wraps without a jump.
        fb.start(camera_at(path, path.length() * f / frames, scene));
        fb.add_sky();
        for (size_t i = 0; i < scene.faces.size(); ++i) {
            fb.add_face(scene.faces[i], bounds[i]);
        }
        for (size_t s = 0; s < scene.sprites.size(); ++s) {
            fb.add_sprite(scene.sprites[s], sprite_of[s]);
        }
        const std::vector<Prim> prims = fb.finish();
        auto textured = [](const Prim& p) { return p.op == kFilmOpTextured || p.op == kFilmOpTexturedShaded; };
        // A key used twice in this frame counts twice, so the estimate can only be too high.
        size_t fresh = 0;
        for (const Prim& p : prims) {
            fresh += textured(p) && !texmap.contains(p.tex) ? 1 : 0;
        }
        // The block is closed before this frame, so no frame's keys are split over two maps.
        if (texmap.size() + fresh > 65536) {
            flush();
        }
        for (const Prim& p : prims) {
            if (textured(p) && texmap.emplace(p.tex, static_cast<uint16_t>(texmap.size())).second) {
                texmap_order.push_back(p.tex);
            }
        }
        // Encoded after its keys join the map, so every texture lookup succeeds.
        const auto [points, commands] = encode_frame(prims, texmap, static_cast<uint32_t>(f));
        put_chunk(block, kFilmTagPoints, points);
        put_chunk(block, kFilmTagFrame, commands);
    }
    // The last block is written even when its map is empty.
    flush();
    put_chunk(out, kFilmTagEnd, {});

    FilmFiles files;
    files.film = std::move(out);
    files.frames = frames;
    // Two halves, so the loop runs across an entry boundary as well as the end of the list.
    const int half = frames / 2;
    // Each entry is first frame, count and a zero; with 171 frames they are (0, 85, 0) and (85,
    // 86, 0).
    for (const auto& [first, count] : {std::pair{0, half}, std::pair{half, frames - half}}) {
        put_u32(files.play_order, static_cast<uint32_t>(first));
        put_u32(files.play_order, static_cast<uint32_t>(count));
        put_u32(files.play_order, 0);
    }
    return files;
}

}  // namespace

// Copies the texture files, builds the scene from the tree, then writes the film and its play
// order.
void build_menu_film(DataTree& tree) {
    // Textures first: the film may only name pages the game will load.
    int level_pages = 0;
    // Files are copied to their film paths in page order; only the level texture has a fallback,
    // from film::stand_in_level_texture.
    for (size_t i = 0; i < kTextureSources.size(); ++i) {
        const Bytes* source = find_any_case(tree, kTextureSources[i]);
        Bytes stand_in;
        if (source == nullptr && i == 0) {
            stand_in = film::stand_in_level_texture();
            source = &stand_in;
        }
        // A missing or empty file ends the copying, so the later files are not copied either.
        if (source == nullptr || source->empty()) {
            break;
        }
        if (i == 0) {
            // Pages are rounded up from the level texture's size capped at kFilmTextureFileMax:
            // 2.5 pages of bytes give 3.
            level_pages = static_cast<int>((std::min<size_t>(source->size(), kFilmTextureFileMax) + kFilmPageBytes - 1) /
                                           kFilmPageBytes);
        }
        tree.add(tree_path(kFilmTexturePaths[i]), *source);
    }
    // make_scene gets the tree with the textures already added.
    const Scene scene = film::make_scene(tree);
    FilmFiles files = make_film(scene, level_pages);
    tree.add(tree_path(kFilmPath), std::move(files.film));
    tree.add(tree_path(kFilmPlayOrderPath), std::move(files.play_order));
}

}  // namespace zv::datagen
