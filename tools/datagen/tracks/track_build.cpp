#include "datagen/tracks/track_build.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "datagen/pictures/palette_design.h"
#include "datagen/tracks/level_looks.h"
#include "datagen/tracks/track_check.h"
#include "game_facts.h"

namespace zv::datagen::track {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Centre lines

struct Frame {
    double x, z, h;
    double tx, tz;  // unit tangent in the ground plane
    double rx() const { return -tz; }  // the driver's right (x grows to the left seen along +z)
    double rz() const { return tx; }
};

struct Sample {
    double x, z, h, s;
};

struct Path {
    std::vector<Sample> pts;
    bool closed = false;
    double length = 0;

    double minx = 0, maxx = 0, minz = 0, maxz = 0;

    void finish() {
        minx = maxx = pts[0].x;
        minz = maxz = pts[0].z;
        for (const Sample& p : pts) {
            minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
            minz = std::min(minz, p.z), maxz = std::max(maxz, p.z);
        }
        double s = 0;
        pts[0].s = 0;
        for (size_t i = 1; i < pts.size(); ++i) {
            s += std::hypot(pts[i].x - pts[i - 1].x, pts[i].z - pts[i - 1].z);
            pts[i].s = s;
        }
        if (closed) {
            s += std::hypot(pts[0].x - pts.back().x, pts[0].z - pts.back().z);
        }
        length = s;
    }

    // Position at arc length s (wrapped on a closed path, clamped on an open one).
    Sample pos(double s) const {
        if (closed) {
            s = std::fmod(s, length);
            if (s < 0) {
                s += length;
            }
        } else {
            s = std::clamp(s, 0.0, length);
        }
        auto it = std::upper_bound(pts.begin(), pts.end(), s, [](double v, const Sample& p) { return v < p.s; });
        const size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(0, it - pts.begin() - 1));
        const Sample& a = pts[i];
        const Sample& b = i + 1 < pts.size() ? pts[i + 1] : (closed ? pts[0] : pts[i]);
        const double end = i + 1 < pts.size() ? b.s : length;
        const double span = end - a.s;
        const double u = span > 1e-9 ? (s - a.s) / span : 0;
        return {a.x + (b.x - a.x) * u, a.z + (b.z - a.z) * u, a.h + (b.h - a.h) * u, s};
    }

    Frame at(double s) const {
        const Sample p = pos(s);
        const Sample a = pos(s - 6);
        const Sample b = pos(s + 6);
        double tx = b.x - a.x, tz = b.z - a.z;
        const double n = std::hypot(tx, tz);
        tx /= n;
        tz /= n;
        return {p.x, p.z, p.h, tx, tz};
    }
};

// Closed centripetal Catmull-Rom spline through the waypoints.
Path spline_loop(const std::vector<Waypoint>& w) {
    Path path;
    path.closed = true;
    const size_t n = w.size();
    auto knot = [](const Waypoint& a, const Waypoint& b) {
        return std::sqrt(std::max(1e-6, std::hypot(b.x - a.x, b.z - a.z)));
    };
    for (size_t i = 0; i < n; ++i) {
        const Waypoint& p0 = w[(i + n - 1) % n];
        const Waypoint& p1 = w[i];
        const Waypoint& p2 = w[(i + 1) % n];
        const Waypoint& p3 = w[(i + 2) % n];
        const double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
        const int steps = 160;
        for (int k = 0; k < steps; ++k) {
            const double t = t1 + (t2 - t1) * k / steps;
            auto lerp = [](const std::array<double, 3>& a, const std::array<double, 3>& b, double ta, double tb,
                           double t) {
                std::array<double, 3> r{};
                for (int j = 0; j < 3; ++j) {
                    r[j] = (tb - t) / (tb - ta) * a[j] + (t - ta) / (tb - ta) * b[j];
                }
                return r;
            };
            const std::array<double, 3> P0{p0.x, p0.z, p0.h}, P1{p1.x, p1.z, p1.h}, P2{p2.x, p2.z, p2.h},
                P3{p3.x, p3.z, p3.h};
            const auto A1 = lerp(P0, P1, t0, t1, t);
            const auto A2 = lerp(P1, P2, t1, t2, t);
            const auto A3 = lerp(P2, P3, t2, t3, t);
            const auto B1 = lerp(A1, A2, t0, t2, t);
            const auto B2 = lerp(A2, A3, t1, t3, t);
            const auto C = lerp(B1, B2, t1, t2, t);
            // Heights follow a plain cosine blend so that they never overshoot between waypoints.
            const double u = (t - t1) / (t2 - t1);
            const double hb = 0.5 - 0.5 * std::cos(kPi * u);
            path.pts.push_back({C[0], C[1], p1.h + (p2.h - p1.h) * hb, 0});
        }
    }
    path.finish();
    return path;
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------------------------
// Meshes in world coordinates (x, height upward, z), turned into shapes when placed.

struct P3 {
    int32_t x, h, z;
    bool operator<(const P3& o) const { return std::tie(x, h, z) < std::tie(o.x, o.h, o.z); }
    bool operator==(const P3& o) const = default;
};

P3 round3(double x, double h, double z) {
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(h)),
            static_cast<int32_t>(std::lround(z))};
}

struct WorldFace {
    int32_t code;  // face code 15 or 17
    int32_t material;
    int a, b, c;
    std::array<int32_t, 6> uv{};
    int32_t page = 0;
    int32_t colour = 0;
};

struct WorldMesh {
    std::vector<P3> verts;
    std::map<P3, int> index;
    std::vector<WorldFace> faces;

    int vertex(const P3& p) {
        const auto it = index.find(p);
        if (it != index.end()) {
            return it->second;
        }
        verts.push_back(p);
        index.emplace(p, static_cast<int>(verts.size() - 1));
        return static_cast<int>(verts.size() - 1);
    }

    // A triangle seen from the side `facing` points to; st are tile coordinates (s, t) of a, b, c.
    void tri(const P3& pa, const P3& pb, const P3& pc, int32_t material, Tile tile, std::array<double, 6> st,
             std::array<double, 3> facing) {
        const double ux = pb.x - pa.x, uy = pb.h - pa.h, uz = pb.z - pa.z;
        const double vx = pc.x - pa.x, vy = pc.h - pa.h, vz = pc.z - pa.z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (nx == 0 && ny == 0 && nz == 0) {
            return;  // degenerate after rounding
        }
        int a = vertex(pa), b = vertex(pb), c = vertex(pc);
        if (nx * facing[0] + ny * facing[1] + nz * facing[2] < 0) {
            std::swap(b, c);
            std::swap(st[2], st[4]);
            std::swap(st[3], st[5]);
        }
        WorldFace f{};
        f.code = tile_has_holes(tile) ? 18 : 17;  // see-through texels through the transparent table
        f.material = material;
        f.a = a, f.b = b, f.c = c;
        for (int i = 0; i < 3; ++i) {
            const TileUv uv = tile_uv(tile, std::clamp(st[2 * i], 0.0, 1.0), std::clamp(st[2 * i + 1], 0.0, 1.0));
            f.uv[2 * i] = uv.u;
            f.uv[2 * i + 1] = uv.v;
        }
        f.page = tile_page_offset(tile);
        faces.push_back(f);
    }

    // Another mesh's faces, as they stand.
    void append(const WorldMesh& o) {
        for (WorldFace f : o.faces) {
            f.a = vertex(o.verts[static_cast<size_t>(f.a)]);
            f.b = vertex(o.verts[static_cast<size_t>(f.b)]);
            f.c = vertex(o.verts[static_cast<size_t>(f.c)]);
            faces.push_back(f);
        }
    }

    // A quad a-b-c-d (in order round its edge) mapped onto the whole tile.
    void quad(const P3& a, const P3& b, const P3& c, const P3& d, int32_t material, Tile tile,
              std::array<double, 3> facing) {
        tri(a, b, c, material, tile, {0, 0, 1, 0, 1, 1}, facing);
        tri(a, c, d, material, tile, {0, 0, 1, 1, 0, 1}, facing);
    }
};

constexpr std::array<double, 3> kUp{0, 1, 0};
constexpr std::array<double, 3> kDown{0, -1, 0};

// Re-centring of a road piece: the mean of the vertices of its road faces, as the race computes it
// when the level loads, so that loading leaves the piece where it is.
void recentre_position(const WorldMesh& m, int32_t* px, int32_t* py, int32_t* pz) {
    auto chosen = [&](int pass, const WorldFace& f) {
        if (pass == 0) {
            return f.material < 40 && (f.material % 10 <= 4 || f.material % 10 == 6);
        }
        return pass == 1 ? f.material < 40 : true;
    };
    for (int pass = 0; pass < 3; ++pass) {
        int64_t sx = 0, sy = 0, sz = 0, n = 0;
        for (const WorldFace& f : m.faces) {
            if (!chosen(pass, f)) {
                continue;
            }
            for (int v : {f.a, f.b, f.c}) {
                sx += m.verts[static_cast<size_t>(v)].x;
                sy -= m.verts[static_cast<size_t>(v)].h;  // heights downward in meshes
                sz += m.verts[static_cast<size_t>(v)].z;
            }
            ++n;
        }
        if (n > 0) {
            *px = static_cast<int32_t>(sx / (3 * n));
            *py = static_cast<int32_t>(-(sy / (3 * n)));
            *pz = static_cast<int32_t>(sz / (3 * n));
            return;
        }
    }
    *px = *py = *pz = 0;
}

// ---------------------------------------------------------------------------------------------
// The builder

struct Cross {
    Frame f;
    double ext[2] = {700, 700};  // room beyond the road edge, left and right
};

constexpr double kVergeWidth = 100;
constexpr double kBarrierWidth = 40;
constexpr double kBarrierHeight = 70;
constexpr double kMaxExtent = 720;
// How far from a road the land stays run-off; beyond it the terrain is out of bounds.
constexpr double kRunOffReach = 3000;
constexpr double kTunnelHeight = 270;
constexpr double kDeckDepth = 40;

struct Rng {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    }
};

class Builder {
public:
    explicit Builder(const TrackDesign& d) : d_(d), rng_{d.seed} {}

    Level build();

private:
    const TrackDesign& d_;
    Rng rng_;
    Level level_;
    Path main_;
    double piece_len_ = 0;
    std::vector<double> bounds_;               // main boundaries, sections + 1
    std::vector<const Zone*> zone_of_;          // per main section
    std::vector<Path> routes_;                  // route-1 paths
    std::vector<std::vector<double>> route_bounds_;
    std::vector<Path*> all_paths_;

    struct PieceInfo {
        int path;  // -1 main, else route index
        int section;
        double s0, s1;
        int object;
    };
    std::vector<PieceInfo> pieces_;
    // Where the main loop passes over itself: per main section, 1 under the bridge, 2 on it, and
    // the height of the road below the bridge.
    std::vector<int> levels_;
    std::vector<double> below_;
    bool no_cover_ = false;  // a bridge deck: the ground goes on underneath it
    void find_levels();
    void pillars(WorldMesh& m, const Cross& c, int section);

    // Upward faces of the ground made so far, for the filler between them.
    enum class GroundClass : uint8_t { Land, Water, Lava };
    struct CoverFace {
        P3 a, b, c;
        GroundClass what;
    };
    std::vector<CoverFace> cover_;

    const Zone& zone(int section) const { return *zone_of_[static_cast<size_t>(section)]; }
    double jump_height(double s) const;
    Cross cross_at(const Path& path, int path_id, double s) const;
    int add_object(WorldMesh& m, int32_t kind, const P3* anchor);
    void build_piece(const Path& path, int path_id, int section, int kind, double s0, double s1, const Zone& z,
                     const Cross* first = nullptr, const Cross* last = nullptr);
    void side_strips(WorldMesh& m, const Cross& c0, const Cross& c1, int side, const Zone& z, double t0, double t1,
                     bool cap_start, bool cap_end);
    void scenery();
    void props();
    void start_objects();
    void start_light();
    void backdrop();
    void pack_words();
    void fill_ground();
    std::array<double, 4> area() const;
    // `along`: 0 at the section's start, 0.5 in its middle.
    P3 ground_point(int section, double lateral, double dh, double along = 0.5) const;
    bool on_other_road(int path_id, double x, double z, double h, double reach) const;
    double other_road_distance(int path_id, double x, double z, double h, double reach) const;
    bool hides_camera_view(const WorldMesh& item) const;
    double dist_to_roads(double x, double z, double h, double min_gap) const;
};

double Builder::jump_height(double s) const {
    for (const Zone& z : d_.zones) {
        if (z.jump == 0) {
            continue;
        }
        const double a = bounds_[static_cast<size_t>(z.from)];
        const double b = bounds_[static_cast<size_t>(z.to + 1)];
        if (s <= a || s >= b) {
            continue;
        }
        const double u = (s - a) / (b - a);
        // A long climb to the lip, then a sharp fall to the landing.
        return u < 0.7 ? z.jump * smoothstep(0, 0.7, u) : z.jump * (1 - smoothstep(0.7, 1.0, u));
    }
    return 0;
}

// Height and frame of a path point, with the room beside the road measured against every other
// stretch of road (the same road counts once it has turned back towards the point).
Cross Builder::cross_at(const Path& path, int path_id, double s) const {
    Cross c;
    c.f = path.at(s);
    if (path_id < 0) {
        c.f.h += jump_height(s);
    }
    for (int side = 0; side < 2; ++side) {
        const double dx = side == 0 ? -c.f.rx() : c.f.rx();
        const double dz = side == 0 ? -c.f.rz() : c.f.rz();
        double best = 1e9;
        for (size_t p = 0; p < all_paths_.size(); ++p) {
            const Path& other = *all_paths_[p];
            const bool same = static_cast<int>(p) - 1 == path_id;
            for (size_t i = 0; i < other.pts.size(); i += 4) {
                const Sample& q = other.pts[i];
                const double ex = q.x - c.f.x, ez = q.z - c.f.z;
                const double dist = std::hypot(ex, ez);
                if (dist < 30 || dist > 2 * kMaxExtent + d_.road_width || std::abs(q.h - c.f.h) > 300) {
                    continue;
                }
                if (same) {
                    double ds = std::abs(q.s - s);
                    if (other.closed) {
                        ds = std::min(ds, other.length - ds);
                    }
                    if (ds < 1.45 * dist + 50) {
                        continue;
                    }
                }
                if (ex * dx + ez * dz < 0.35 * dist) {
                    continue;
                }
                best = std::min(best, dist);
            }
        }
        c.ext[side] = std::clamp((best - d_.road_width) / 2 - 4, 0.0, kMaxExtent);
        // Never over another route's road or verge (where two routes run into each other the
        // distance test above ignores the other one).
        for (double q = 20; q <= c.ext[side]; q += 30) {
            const double own = d_.road_width / 2 + q;
            const double lateral = (side == 0 ? -1 : 1) * own;
            const double other = other_road_distance(path_id, c.f.x + c.f.rx() * lateral, c.f.z + c.f.rz() * lateral,
                                                     c.f.h, d_.road_width / 2 + kVergeWidth);
            // The ground between two roads belongs to the nearer one, to the main loop where the
            // routes of a fork still run together.
            if (other < d_.road_width / 2 + kVergeWidth && (path_id < 0 ? other < own - 1 : other <= own + 1)) {
                c.ext[side] = std::max(0.0, q - 30);
                break;
            }
        }
    }
    return c;
}

P3 point(const Cross& c, double lateral, double dh) {
    return round3(c.f.x + c.f.rx() * lateral, c.f.h + dh, c.f.z + c.f.rz() * lateral);
}

// Barrier, verge and what lies beyond on one side of a piece between two cross-sections; t0 and
// t1 are the tile rows along the piece.
void Builder::side_strips(WorldMesh& m, const Cross& c0, const Cross& c1, int side, const Zone& z, double t0,
                          double t1, bool cap_start, bool cap_end) {
    const double sg = side == 0 ? -1 : 1;
    const double half = d_.road_width / 2;
    auto quad = [&](double q0a, double h0a, double q1a, double h1a, double q0b, double h0b, double q1b, double h1b,
                    int32_t material, Tile tile, std::array<double, 3> facing) {
        // Inner edge (q0) and outer edge (q1) at cross-sections c0 (a) and c1 (b).
        const P3 ia = point(c0, sg * q0a, h0a), oa = point(c0, sg * q1a, h1a);
        const P3 ib = point(c1, sg * q0b, h0b), ob = point(c1, sg * q1b, h1b);
        m.tri(ia, oa, ob, material, tile, {0, t0, 1, t0, 1, t1}, facing);
        m.tri(ia, ob, ib, material, tile, {0, t0, 1, t1, 0, t1}, facing);
    };
    if (z.tunnel) {
        // Rock walls leaning out a little, a ceiling facing down and a roof facing up.
        const double top = half + 30;
        const std::array<double, 3> in{0, 0, 0};
        (void)in;
        quad(half, 0, top, kTunnelHeight, half, 0, top, kTunnelHeight, kCodeRock, Tile::Rock, kUp);
        return;
    }
    if (z.bridge) {
        // A parapet on the deck's edge and the deck's side below it.
        const std::array<double, 3> inward{-sg * c0.f.rx(), 0, -sg * c0.f.rz()};
        const std::array<double, 3> outward{sg * c0.f.rx(), 0, sg * c0.f.rz()};
        const double w = kBarrierWidth, h = kBarrierHeight;
        quad(half, 0, half, h, half, 0, half, h, kCodeWall, Tile::Bridge, inward);
        quad(half, h, half + w, h, half, h, half + w, h, kCodeWall, Tile::Bridge, kUp);
        quad(half + w, h, half + w, -kDeckDepth, half + w, h, half + w, -kDeckDepth, kCodeWall, Tile::Bridge, outward);
        return;
    }
    const bool barrier = (z.barriers >> side) & 1;
    double q = half;
    if (barrier) {
        // A block along the road's edge: its face to the road, its top, its back and, where the
        // barrier starts or ends, its end.
        const Tile tile = z.barrier_code == kCodeMetal ? Tile::WallStripe : Tile::Wall;
        const std::array<double, 3> inward{-sg * c0.f.rx(), 0, -sg * c0.f.rz()};
        const std::array<double, 3> outward{sg * c0.f.rx(), 0, sg * c0.f.rz()};
        const double w = kBarrierWidth, h = kBarrierHeight;
        quad(q, 0, q, h, q, 0, q, h, z.barrier_code, tile, inward);
        quad(q, h, q + w, h, q, h, q + w, h, z.barrier_code, tile, kUp);
        quad(q + w, h, q + w, 0, q + w, h, q + w, 0, z.barrier_code, tile, outward);
        for (int end = 0; end < 2; ++end) {
            if (!(end == 0 ? cap_start : cap_end)) {
                continue;
            }
            const Cross& c = end == 0 ? c0 : c1;
            const std::array<double, 3> along{(end == 0 ? -1 : 1) * c.f.tx, 0, (end == 0 ? -1 : 1) * c.f.tz};
            const P3 a = point(c, sg * q, 0), b = point(c, sg * (q + w), 0), cc = point(c, sg * (q + w), h),
                     d = point(c, sg * q, h);
            m.quad(a, b, cc, d, z.barrier_code, tile, along);
        }
        q += kBarrierWidth;
    }
    const double e0 = c0.ext[side], e1 = c1.ext[side];
    const double room0 = std::max(0.0, half + e0 - q), room1 = std::max(0.0, half + e1 - q);
    const double v0 = std::min(kVergeWidth, room0), v1 = std::min(kVergeWidth, room1);
    const int32_t verge_code = d_.verge_code;
    if (v0 > 8 || v1 > 8) {
        quad(q, 0, q + v0, 0, q, 0, q + v1, 0, verge_code, d_.verge_tile, kUp);
    }
    const double g0 = room0 - v0, g1 = room1 - v1;
    if (g0 < 8 && g1 < 8) {
        return;
    }
    const Beyond beyond = side == 0 ? z.left : z.right;
    const double qa = q + v0, qb = q + v1;
    switch (beyond) {
    case Beyond::Ground: {
        // Two strips: level ground, then a bank that climbs (or falls) to the terrain. The level
        // ground is run-off a car may cross and come back from (the verge's code); only the bank
        // is out of bounds, where a car on all four wheels is lost at once.
        const double rise = d_.ground_rise;
        quad(qa, 0, qa + g0 * 0.45, 0, qb, 0, qb + g1 * 0.45, 0, d_.verge_code, d_.ground_tile, kUp);
        quad(qa + g0 * 0.45, 0, qa + g0, rise * g0 / kMaxExtent, qb + g1 * 0.45, 0, qb + g1, rise * g1 / kMaxExtent,
             d_.verge_code, d_.ground_tile, kUp);
        break;
    }
    case Beyond::Water:
    case Beyond::Lava: {
        const bool water = beyond == Beyond::Water;
        const double drop = water ? -45 : -30;
        const double bank0 = std::min(60.0, g0), bank1 = std::min(60.0, g1);
        quad(qa, 0, qa + bank0, drop, qb, 0, qb + bank1, drop, d_.ground_code, water ? Tile::Sand : Tile::Rock, kUp);
        if (g0 - bank0 > 10 || g1 - bank1 > 10) {
            // Shallows along the bank, deep water (or lava) beyond.
            const double s0 = std::min(g0, bank0 + 70), s1 = std::min(g1, bank1 + 70);
            if (water) {
                quad(qa + bank0, drop, qa + s0, drop, qb + bank1, drop, qb + s1, drop, kCodeShallow, Tile::Water0,
                     kUp);
                quad(qa + s0, drop, qa + g0, drop, qb + s1, drop, qb + g1, drop, kCodeSink, Tile::Water0, kUp);
            } else {
                quad(qa + bank0, drop, qa + g0, drop, qb + bank1, drop, qb + g1, drop, kCodeDestroy, Tile::Special,
                     kUp);
            }
        }
        break;
    }
    case Beyond::Cliff: {
        const double w0 = std::min(g0, 140.0), w1 = std::min(g1, 140.0);
        quad(qa, 0, qa + w0, 420, qb, 0, qb + w1, 420, kCodeRock, Tile::Rock, kUp);
        break;
    }
    }
}

int Builder::add_object(WorldMesh& m, int32_t kind, const P3* anchor) {
    PlacedObject o;
    o.kind = kind;
    int32_t px = 0, py = 0, pz = 0;
    if (anchor == nullptr) {
        recentre_position(m, &px, &py, &pz);
    } else {
        px = anchor->x, py = anchor->h, pz = anchor->z;
    }
    o.x = px, o.y = py, o.z = pz;
    Shape shape;
    for (const P3& v : m.verts) {
        shape.vertices.push_back({v.x - px, py - v.h, v.z - pz});
    }
    for (const WorldFace& f : m.faces) {
        const int32_t word = static_cast<int32_t>((static_cast<uint32_t>(f.material) << 16) | static_cast<uint32_t>(f.code));
        if (f.code == 17 || f.code == 18) {
            shape.faces.push_back({word, f.a, f.b, f.c, f.uv[0], f.uv[1], f.uv[2], f.uv[3], f.uv[4], f.uv[5], f.page});
        } else {
            shape.faces.push_back({word, f.a, f.b, f.c, f.colour});
        }
    }
    level_.shapes.push_back(std::move(shape));
    o.shape = static_cast<int>(level_.shapes.size() - 1);
    if (is_ground_kind(kind) && !no_cover_) {
        for (const WorldFace& f : m.faces) {
            const P3& a = m.verts[static_cast<size_t>(f.a)];
            const P3& b = m.verts[static_cast<size_t>(f.b)];
            const P3& c = m.verts[static_cast<size_t>(f.c)];
            if (is_ground_face({{{a.x, a.h, a.z}, {b.x, b.h, b.z}, {c.x, c.h, c.z}}})) {
                const GroundClass g = f.material == kCodeSink || f.material == kCodeShallow ? GroundClass::Water
                                      : f.material == kCodeDestroy                          ? GroundClass::Lava
                                                                                            : GroundClass::Land;
                cover_.push_back({a, b, c, g});
            }
        }
    }
    level_.objects.push_back(std::move(o));
    return static_cast<int>(level_.objects.size() - 1);
}

void Builder::build_piece(const Path& path, int path_id, int section, int kind, double s0, double s1,
                          const Zone& z, const Cross* first, const Cross* last) {
    WorldMesh m;
    const double sm = (s0 + s1) / 2;
    const Cross c[3] = {first != nullptr ? *first : cross_at(path, path_id, s0), cross_at(path, path_id, sm),
                        last != nullptr ? *last : cross_at(path, path_id, s1)};
    const int32_t road_code = z.road_code >= 0 ? z.road_code : d_.road_code;
    const Tile road_tile = road_code == kCodeIce ? Tile::RoadIce : Tile::RoadEdge;
    const double half = d_.road_width / 2;
    const bool start = kind == kKindStart;
    for (int k = 0; k < 2; ++k) {
        const Cross& a = c[k];
        const Cross& b = c[k + 1];
        // Two lanes, the painted edge on the outside of each; where a lane's edge lies on the other
        // route's road (at forks and joins) it is left unpainted, so the overlap reads as one road.
        for (int lane = 0; lane < 2; ++lane) {
            const double qo = lane == 0 ? -half : half;
            const P3 oa = point(a, qo, 0), ca = point(a, 0, 0), ob = point(b, qo, 0), cb = point(b, 0, 0);
            const double reach = half - 10;
            const bool shared =
                on_other_road(path_id, (oa.x + ob.x) / 2.0, (oa.z + ob.z) / 2.0, (oa.h + ob.h) / 2.0, reach) ||
                on_other_road(path_id, oa.x, oa.z, oa.h, reach) || on_other_road(path_id, ob.x, ob.z, ob.h, reach);
            const Tile tile = start ? Tile::StartLine : (shared && road_tile == Tile::RoadEdge ? Tile::Road : road_tile);
            m.tri(oa, ca, cb, road_code, tile, {0, 0, 1, 0, 1, 1}, kUp);
            m.tri(oa, cb, ob, road_code, tile, {0, 0, 1, 1, 0, 1}, kUp);
        }
        for (int side = 0; side < 2; ++side) {
            side_strips(m, a, b, side, z, 0, 1, k == 0 && section == z.from, k == 1 && section == z.to);
        }
        if (z.bridge) {
            // The deck's underside, seen from the road below.
            const double w = half + kBarrierWidth;
            m.quad(point(a, -w, -kDeckDepth), point(a, w, -kDeckDepth), point(b, w, -kDeckDepth),
                   point(b, -w, -kDeckDepth), kCodeWall, Tile::Bridge, kDown);
        }
        if (z.tunnel) {
            // Ceiling seen from inside, roof seen from above.
            const double top = half + 30;
            const P3 la = point(a, -top, kTunnelHeight), ra = point(a, top, kTunnelHeight);
            const P3 lb = point(b, -top, kTunnelHeight), rb = point(b, top, kTunnelHeight);
            m.quad(la, ra, rb, lb, kCodeRock, Tile::Rock, kDown);
            const P3 la2 = point(a, -top - 60, kTunnelHeight + 12), ra2 = point(a, top + 60, kTunnelHeight + 12);
            const P3 lb2 = point(b, -top - 60, kTunnelHeight + 12), rb2 = point(b, top + 60, kTunnelHeight + 12);
            m.quad(la2, ra2, rb2, lb2, d_.ground_code, d_.ground_tile, kUp);
            // The rock face over each mouth.
            for (int end = 0; end < 2; ++end) {
                if (end == 0 ? (k != 0 || section != z.from) : (k != 1 || section != z.to)) {
                    continue;
                }
                const Cross& c = end == 0 ? a : b;
                const double sgn = end == 0 ? -1 : 1;
                const std::array<double, 3> out{sgn * c.f.tx, 0, sgn * c.f.tz};
                m.quad(point(c, -top - 60, kTunnelHeight - 20), point(c, top + 60, kTunnelHeight - 20),
                       point(c, top + 60, kTunnelHeight + 140), point(c, -top - 60, kTunnelHeight + 140), kCodeRock,
                       Tile::Rock, out);
            }
        }
    }
    if (z.bridge && path_id < 0) {
        pillars(m, c[1], section);
    }
    no_cover_ = z.bridge;
    const int obj = add_object(m, kind, nullptr);
    no_cover_ = false;
    PlacedObject& o = level_.objects[static_cast<size_t>(obj)];
    o.gate_kind = road_code;
    // The gate runs across the middle of the piece, from the left edge (A) to the right edge (B).
    const P3 ga = point(c[1], -half, 0), gb = point(c[1], half, 0);
    o.gate_a = m.index.at(ga);
    o.gate_b = m.index.at(gb);
    pieces_.push_back({path_id, section, s0, s1, obj});
}

// Distance from a point to the centre line of the nearest other path than `path_id` (-1 main,
// else a route) at a similar height; `reach` when none is nearer than that.
double Builder::other_road_distance(int path_id, double x, double z, double h, double reach) const {
    double best = reach;
    for (size_t p = 0; p < all_paths_.size(); ++p) {
        if (static_cast<int>(p) - 1 == path_id) {
            continue;
        }
        const Path& other = *all_paths_[p];
        if (x < other.minx - best || x > other.maxx + best || z < other.minz - best || z > other.maxz + best) {
            continue;
        }
        const size_t n = other.pts.size();
        for (size_t i = 0; i + (other.closed ? 0 : 1) < n; ++i) {
            const Sample& u = other.pts[i];
            const Sample& v = other.pts[(i + 1) % n];
            const double ex = v.x - u.x, ez = v.z - u.z;
            const double len2 = ex * ex + ez * ez;
            const double t = len2 > 0 ? std::clamp(((x - u.x) * ex + (z - u.z) * ez) / len2, 0.0, 1.0) : 0.0;
            const double px = u.x + ex * t - x, pz = u.z + ez * t - z;
            const double d = std::sqrt(px * px + pz * pz);
            if (d < best && std::abs(u.h + (v.h - u.h) * t - h) < 100) {
                best = d;
            }
        }
    }
    return best;
}

bool Builder::on_other_road(int path_id, double x, double z, double h, double reach) const {
    return other_road_distance(path_id, x, z, h, reach) < reach;
}

P3 Builder::ground_point(int section, double lateral, double dh, double along) const {
    const double a = bounds_[static_cast<size_t>(section)];
    const double s = a + (bounds_[static_cast<size_t>(section + 1)] - a) * along;
    const Cross c{main_.at(s)};
    Frame f = c.f;
    f.h += jump_height(s);
    return round3(f.x + f.rx() * lateral, f.h + dh, f.z + f.rz() * lateral);
}

// Distance from a point to the nearest road centre line at a similar height.
double Builder::dist_to_roads(double x, double z, double h, double min_gap) const {
    double best = 1e9;
    for (const Path* p : all_paths_) {
        for (size_t i = 0; i < p->pts.size(); i += 3) {
            const Sample& q = p->pts[i];
            if (std::abs(q.h - h) > 400 + min_gap) {
                continue;
            }
            best = std::min(best, std::hypot(q.x - x, q.z - z));
        }
    }
    return best;
}

// --- scenery shapes ---------------------------------------------------------------------------

void add_box(WorldMesh& m, double cx, double cz, double h0, double w, double d, double height, double turn,
             Tile side_tile, Tile top_tile, int32_t material) {
    const double c = std::cos(turn), s = std::sin(turn);
    auto corner = [&](double u, double v, double hh) {
        return round3(cx + u * c - v * s, hh, cz + u * s + v * c);
    };
    const double us[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const double vs[4] = {-d / 2, -d / 2, d / 2, d / 2};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const P3 a = corner(us[i], vs[i], h0), b = corner(us[j], vs[j], h0);
        const P3 bt = corner(us[j], vs[j], h0 + height), at = corner(us[i], vs[i], h0 + height);
        const double mx = (us[i] + us[j]) / 2, mz = (vs[i] + vs[j]) / 2;
        const std::array<double, 3> out{mx * c - mz * s, 0, mx * s + mz * c};
        m.tri(a, b, bt, material, side_tile, {0, 1, 1, 1, 1, 0}, out);
        m.tri(a, bt, at, material, side_tile, {0, 1, 1, 0, 0, 0}, out);
    }
    m.quad(corner(us[0], vs[0], h0 + height), corner(us[1], vs[1], h0 + height), corner(us[2], vs[2], h0 + height),
           corner(us[3], vs[3], h0 + height), material, top_tile, kUp);
}

// A cone of `sides` faces: pines, rocks, volcano cones.
void add_cone(WorldMesh& m, double cx, double cz, double h0, double radius, double height, int sides, Tile tile,
              int32_t material, double phase) {
    const P3 apex = round3(cx, h0 + height, cz);
    for (int i = 0; i < sides; ++i) {
        const double a0 = phase + 2 * kPi * i / sides, a1 = phase + 2 * kPi * (i + 1) / sides;
        const P3 p0 = round3(cx + radius * std::sin(a0), h0, cz + radius * std::cos(a0));
        const P3 p1 = round3(cx + radius * std::sin(a1), h0, cz + radius * std::cos(a1));
        const double am = (a0 + a1) / 2;
        m.tri(p0, p1, apex, material, tile, {0, 1, 1, 1, 0.5, 0}, {std::sin(am), 0.4, std::cos(am)});
    }
}

void add_tree(WorldMesh& m, int style, double x, double z, double h, double size, double phase) {
    const int32_t mat = 60;
    switch (style) {
    case kSceneryPines:
        add_cone(m, x, z, h, size * 0.12, size * 0.35, 3, Tile::Bark, mat, phase);
        add_cone(m, x, z, h + size * 0.25, size * 0.45, size * 1.2, 5, Tile::Foliage, mat, phase);
        break;
    case kSceneryPalms: {
        add_cone(m, x, z, h, size * 0.1, size * 1.1, 3, Tile::Bark, mat, phase);
        const P3 top = round3(x, h + size * 1.1, z);
        for (int i = 0; i < 4; ++i) {
            const double a = phase + kPi / 2 * i;
            const double c = std::cos(a), s = std::sin(a);
            const P3 tip = round3(x + size * 0.7 * s, h + size * 0.75, z + size * 0.7 * c);
            const P3 w1 = round3(x + size * 0.35 * s + size * 0.2 * c, h + size * 1.12, z + size * 0.35 * c - size * 0.2 * s);
            const P3 w2 = round3(x + size * 0.35 * s - size * 0.2 * c, h + size * 1.12, z + size * 0.35 * c + size * 0.2 * s);
            m.tri(top, w1, tip, mat, Tile::Foliage, {0.5, 0, 0, 0.5, 0.5, 1}, kUp);
            m.tri(top, tip, w2, mat, Tile::Foliage, {0.5, 0, 0.5, 1, 1, 0.5}, kUp);
        }
        break;
    }
    case kSceneryRocks:
        add_cone(m, x, z, h - 10, size * 0.6, size * 0.5, 4, Tile::Rock, mat, phase);
        break;
    case kSceneryRuins:
        add_box(m, x, z, h, size * 0.3, size * 0.3, size * (0.6 + 0.5 * std::fmod(phase, 1.0)), phase, Tile::Special,
                Tile::Rock, mat);
        break;
    case kSceneryBuildings:
        add_box(m, x, z, h, size * 0.9, size * 0.7, size * (0.6 + 0.4 * std::fmod(phase, 1.0)), phase,
                Tile::BuildingWall, Tile::Roof, mat);
        break;
    case kSceneryTowers:
        add_box(m, x, z, h, size * 0.8, size * 0.8, size * (1.6 + 1.6 * std::fmod(phase, 1.0)), 0, Tile::Windows,
                Tile::Roof, mat);
        break;
    default:  // broad-leaved trees: a trunk and a crown of two cones
        add_cone(m, x, z, h, size * 0.1, size * 0.5, 3, Tile::Bark, mat, phase);
        add_cone(m, x, z, h + size * 0.4, size * 0.4, size * 0.45, 5, Tile::Foliage, mat, phase);
        add_cone(m, x, z, h + size * 0.85, size * 0.4, -size * 0.3, 5, Tile::Foliage, mat, phase + 0.3);
        break;
    }
}

// Whether a scenery item stands in the middle of a fixed camera's view (or round the camera),
// between the camera and the road it looks at.
bool Builder::hides_camera_view(const WorldMesh& item) const {
    if (item.verts.empty() || d_.index < 0 || d_.index >= kTrackCount) {
        return false;
    }
    double minx = 1e9, maxx = -1e9, minz = 1e9, maxz = -1e9, top = -1e9, base = 1e9;
    for (const P3& v : item.verts) {
        minx = std::min<double>(minx, v.x), maxx = std::max<double>(maxx, v.x);
        minz = std::min<double>(minz, v.z), maxz = std::max<double>(maxz, v.z);
        top = std::max<double>(top, v.h), base = std::min<double>(base, v.h);
    }
    const double x = (minx + maxx) / 2, z = (minz + maxz) / 2;
    const double r = std::hypot(maxx - minx, maxz - minz) / 2;
    for (int k = 0; k < 3; ++k) {
        const FixedCamera& c = kFixedCameras[static_cast<size_t>(d_.index * 3 + k)];
        const double vx = x - (c.x - kWorldOrigin), vz = z - (c.z - kWorldOrigin);
        if (std::hypot(vx, vz) < r + 150) {
            return true;
        }
        const double dx = std::sin(c.heading), dz = std::cos(c.heading);
        const double along = vx * dx + vz * dz;
        const double lateral = std::abs(vx * dz - vz * dx);
        // The central part of the picture: 30 degrees either side, rays from 17 degrees above the
        // middle of the view to 11 degrees below it, which pass the item between its foot and top.
        const double high = c.y - along * std::tan(c.pitch - 0.3), low = c.y - along * std::tan(c.pitch + 0.2);
        if (along > 0 && std::atan2(lateral - r, along) < 0.52 && high > base && low < top) {
            return true;
        }
    }
    return false;
}

// Trees, rocks and buildings in the terrain beside the road: one object per two sections, the
// items kept off the road and out of the fixed cameras' line of sight.
void Builder::scenery() {
    for (int section = 1; section + 1 < d_.sections; section += 2) {
        const Zone& z = zone(section);
        const int style = z.scenery >= 0 ? z.scenery : d_.scenery;
        if (style == kSceneryNone || z.tunnel) {
            continue;
        }
        WorldMesh m;
        for (int item = 0; item < 4; ++item) {
            const int side = item % 2;
            const Beyond beyond = side == 0 ? z.left : z.right;
            if (beyond != Beyond::Ground) {
                continue;
            }
            const double sg = side == 0 ? -1 : 1;
            const double lateral = sg * (d_.road_width / 2 + 230 + 420 * rng_.next());
            const double along = (rng_.next() - 0.5) * piece_len_ * 1.6;
            const double s = (bounds_[static_cast<size_t>(section)] + bounds_[static_cast<size_t>(section + 1)]) / 2 + along;
            const Frame f = main_.at(s);
            const double x = f.x + f.rx() * lateral, zz = f.z + f.rz() * lateral;
            const double gap = dist_to_roads(x, zz, f.h, 0);
            const bool tall = style == kSceneryTowers || style == kSceneryBuildings;
            if (gap < d_.road_width / 2 + (tall ? 320 : 200)) {
                continue;
            }
            const double size = (tall ? 260 : 200) + 160 * rng_.next();
            // The ground climbs towards the terrain: stand the item on it.
            const double room = std::abs(lateral) - d_.road_width / 2 - kVergeWidth;
            const double lift = room > kMaxExtent * 0.45 ? d_.ground_rise * std::min(1.0, room / kMaxExtent) : 0;
            WorldMesh one;
            add_tree(one, style, x, zz, f.h + lift - 5, size, rng_.next() * 6.28);
            if (!hides_camera_view(one)) {
                m.append(one);
            }
        }
        if (!m.faces.empty()) {
            const P3 anchor = ground_point(section, 0, 0);
            add_object(m, kKindProp, &anchor);
        }
    }
}

// A ring of distant hills (or skyline) facing the circuit.
// The ground the level covers: the main loop's extent and a margin, out to the backdrop.
std::array<double, 4> Builder::area() const {
    double minx = 1e9, maxx = -1e9, minz = 1e9, maxz = -1e9;
    for (const Sample& p : main_.pts) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        minz = std::min(minz, p.z), maxz = std::max(maxz, p.z);
    }
    const double margin = 1900;
    return {minx - margin, maxx + margin, minz - margin, maxz + margin};
}

// Ground between the roads' own strips, out to the backdrop, so that no view looks through the
// world: the open places are covered with squares of up to 256 units (smaller along the strips'
// edges, which they tuck under), each at the height and of the kind of the nearest ground made
// by the road pieces, a little lower. Each square joins the shape of the nearest road piece, so
// it is drawn and found by the surface grid with the road around it.
void Builder::fill_ground() {
    constexpr int kStep = 16;        // coverage samples
    constexpr int kCell = 2;         // smallest square, in samples
    constexpr int kBlock = 16;       // largest square, in samples
    constexpr double kDrop = 6;
    const std::array<double, 4> box = area();
    const int64_t x0 = static_cast<int64_t>(std::floor(box[0] / (kStep * kBlock))) * kStep * kBlock;
    const int64_t z0 = static_cast<int64_t>(std::floor(box[2] / (kStep * kBlock))) * kStep * kBlock;
    const int bx = static_cast<int>(std::ceil((box[1] - static_cast<double>(x0)) / (kStep * kBlock)));
    const int bz = static_cast<int>(std::ceil((box[3] - static_cast<double>(z0)) / (kStep * kBlock)));
    const int nx = bx * kBlock + 1, nz = bz * kBlock + 1;
    auto at = [&](int i, int j) { return static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i); };
    constexpr float kUnset = -1e30f;
    std::vector<float> height(static_cast<size_t>(nx) * static_cast<size_t>(nz), kUnset);
    std::vector<GroundClass> what(height.size(), GroundClass::Land);
    std::vector<uint8_t> covered(height.size(), 0);
    // The highest ground face over each sample.
    for (const CoverFace& f : cover_) {
        const double ax = f.a.x, az = f.a.z, bxx = f.b.x, bzz = f.b.z, cx = f.c.x, cz = f.c.z;
        const double det = (bxx - ax) * (cz - az) - (cx - ax) * (bzz - az);
        if (std::abs(det) < 1e-9) {
            continue;
        }
        const int i0 = std::max(0, static_cast<int>(std::floor((std::min({ax, bxx, cx}) - x0) / kStep)));
        const int i1 = std::min(nx - 1, static_cast<int>(std::ceil((std::max({ax, bxx, cx}) - x0) / kStep)));
        const int j0 = std::max(0, static_cast<int>(std::floor((std::min({az, bzz, cz}) - z0) / kStep)));
        const int j1 = std::min(nz - 1, static_cast<int>(std::ceil((std::max({az, bzz, cz}) - z0) / kStep)));
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                const double px = static_cast<double>(x0 + i * kStep), pz = static_cast<double>(z0 + j * kStep);
                const double u = ((px - ax) * (cz - az) - (cx - ax) * (pz - az)) / det;
                const double v = ((bxx - ax) * (pz - az) - (px - ax) * (bzz - az)) / det;
                if (u < -1e-9 || v < -1e-9 || u + v > 1 + 1e-9) {
                    continue;
                }
                const float h = static_cast<float>(f.a.h + (f.b.h - f.a.h) * u + (f.c.h - f.a.h) * v);
                const size_t k = at(i, j);
                covered[k] = 1;
                if (h > height[k]) {
                    height[k] = h;
                    what[k] = f.what;
                }
            }
        }
    }
    // Open samples take the height and kind of the nearest covered one.
    std::vector<uint32_t> queue;
    for (size_t k = 0; k < height.size(); ++k) {
        if (covered[k]) {
            queue.push_back(static_cast<uint32_t>(k));
        }
    }
    if (queue.empty()) {
        return;
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const size_t k = queue[q];
        const int i = static_cast<int>(k % static_cast<size_t>(nx)), j = static_cast<int>(k / static_cast<size_t>(nx));
        const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int ii = i + di[d], jj = j + dj[d];
            if (ii < 0 || jj < 0 || ii >= nx || jj >= nz || height[at(ii, jj)] != kUnset) {
                continue;
            }
            height[at(ii, jj)] = height[k];
            what[at(ii, jj)] = what[k];
            queue.push_back(static_cast<uint32_t>(at(ii, jj)));
        }
    }
    // Smallest squares that are not wholly covered (all nine samples), and the squares they merge
    // into: a square of one kind whose cells all need filling.
    const int cx = (nx - 1) / kCell, cz = (nz - 1) / kCell;
    std::vector<uint8_t> open(static_cast<size_t>(cx) * static_cast<size_t>(cz), 0);
    for (int j = 0; j < cz; ++j) {
        for (int i = 0; i < cx; ++i) {
            bool all = true;
            for (int dj = 0; dj <= kCell && all; ++dj) {
                for (int di = 0; di <= kCell && all; ++di) {
                    all = covered[at(i * kCell + di, j * kCell + dj)] != 0;
                }
            }
            open[static_cast<size_t>(j) * static_cast<size_t>(cx) + static_cast<size_t>(i)] = all ? 0 : 1;
        }
    }
    struct Square {
        int i, j, size;  // in samples
        GroundClass what;
    };
    std::vector<Square> squares;
    auto centre_class = [&](int i, int j, int size) { return what[at(i + size / 2, j + size / 2)]; };
    auto split = [&](auto&& self, int i, int j, int size) -> void {
        bool all = true, any = false;
        const GroundClass g = centre_class(i, j, size);
        for (int dj = 0; dj < size; dj += kCell) {
            for (int di = 0; di < size; di += kCell) {
                const bool o = open[static_cast<size_t>((j + dj) / kCell) * static_cast<size_t>(cx) +
                                    static_cast<size_t>((i + di) / kCell)] != 0;
                any = any || o;
                all = all && o && centre_class(i + di, j + dj, kCell) == g;
            }
        }
        if (!any) {
            return;
        }
        if (all || size == kCell) {
            squares.push_back({i, j, size, size == kCell ? centre_class(i, j, kCell) : g});
            return;
        }
        const int h = size / 2;
        self(self, i, j, h);
        self(self, i + h, j, h);
        self(self, i, j + h, h);
        self(self, i + h, j + h, h);
    };
    for (int j = 0; j < bz; ++j) {
        for (int i = 0; i < bx; ++i) {
            split(split, i * kBlock, j * kBlock, kBlock);
        }
    }
    // Corners of neighbouring smaller squares along a square's edges become vertices of its own
    // outline, so that neighbours meet without cracks.
    std::vector<uint8_t> corner(height.size(), 0);
    for (const Square& q : squares) {
        for (int c = 0; c < 4; ++c) {
            corner[at(q.i + (c & 1) * q.size, q.j + (c >> 1) * q.size)] = 1;
        }
    }
    std::vector<WorldMesh> meshes(pieces_.size());
    auto node = [&](int i, int j) {
        return round3(static_cast<double>(x0 + i * kStep), height[at(i, j)] - kDrop, static_cast<double>(z0 + j * kStep));
    };
    for (const Square& q : squares) {
        // The nearest road piece takes the square.
        const double mx = static_cast<double>(x0) + (q.i + q.size / 2.0) * kStep;
        const double mz = static_cast<double>(z0) + (q.j + q.size / 2.0) * kStep;
        size_t owner = 0;
        double best = 1e18;
        for (size_t p = 0; p < pieces_.size(); ++p) {
            if (pieces_[p].path < 0 && levels_[static_cast<size_t>(pieces_[p].section)] == 2) {
                continue;  // the ground under a bridge is drawn with the road below
            }
            const PlacedObject& o = level_.objects[static_cast<size_t>(pieces_[p].object)];
            const double d = (o.x - mx) * (o.x - mx) + (o.z - mz) * (o.z - mz);
            if (d < best) {
                best = d;
                owner = p;
            }
        }
        // Texture: one tile per 256-unit square of the world.
        const int ti = q.i / kBlock * kBlock, tj = q.j / kBlock * kBlock;
        auto st = [&](int i, int j) {
            return std::array<double, 2>{static_cast<double>(i - ti) / kBlock, static_cast<double>(j - tj) / kBlock};
        };
        const Tile tile = q.what == GroundClass::Water ? Tile::Water0
                          : q.what == GroundClass::Lava ? Tile::Special
                                                        : d_.ground_tile;
        // Land within reach of a road is run-off like the strips beside it: a car that runs wide
        // over the bank drives back. Only the terrain far from every road is out of bounds.
        const bool run_off = q.what == GroundClass::Land &&
                             dist_to_roads(mx, mz, height[at(q.i + q.size / 2, q.j + q.size / 2)], 0) < kRunOffReach;
        const int32_t code = q.what == GroundClass::Water ? kCodeSink
                             : q.what == GroundClass::Lava ? kCodeDestroy
                             : run_off                     ? d_.verge_code
                                                           : d_.ground_code;
        std::vector<std::array<int, 2>> ring;
        const int edges[4][4] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, -1, 0}, {0, 1, 0, -1}};
        for (const auto& e : edges) {
            for (int k = 0; k < q.size; k += kCell) {
                const int i = q.i + e[0] * q.size + e[2] * k, j = q.j + e[1] * q.size + e[3] * k;
                if (k == 0 || corner[at(i, j)]) {
                    ring.push_back({i, j});
                }
            }
        }
        WorldMesh& m = meshes[owner];
        auto tri = [&](std::array<int, 2> a, std::array<int, 2> b, std::array<int, 2> c) {
            const auto sa = st(a[0], a[1]), sb = st(b[0], b[1]), sc = st(c[0], c[1]);
            m.tri(node(a[0], a[1]), node(b[0], b[1]), node(c[0], c[1]), code, tile,
                  {sa[0], sa[1], sb[0], sb[1], sc[0], sc[1]}, kUp);
        };
        if (ring.size() == 4) {
            tri(ring[0], ring[1], ring[2]);
            tri(ring[0], ring[2], ring[3]);
        } else {
            const std::array<int, 2> mid{q.i + q.size / 2, q.j + q.size / 2};
            for (size_t k = 0; k < ring.size(); ++k) {
                tri(mid, ring[k], ring[(k + 1) % ring.size()]);
            }
        }
    }
    for (size_t p = 0; p < pieces_.size(); ++p) {
        const WorldMesh& m = meshes[p];
        if (m.faces.empty()) {
            continue;
        }
        const PlacedObject& o = level_.objects[static_cast<size_t>(pieces_[p].object)];
        Shape& shape = level_.shapes[static_cast<size_t>(o.shape)];
        const int32_t base = static_cast<int32_t>(shape.vertices.size());
        for (const P3& v : m.verts) {
            shape.vertices.push_back({v.x - o.x, o.y - v.h, v.z - o.z});
        }
        for (const WorldFace& f : m.faces) {
            const int32_t word = static_cast<int32_t>((static_cast<uint32_t>(f.material) << 16) | 17u);
            shape.faces.push_back({word, base + f.a, base + f.b, base + f.c, f.uv[0], f.uv[1], f.uv[2], f.uv[3],
                                   f.uv[4], f.uv[5], f.page});
        }
    }
}

void Builder::backdrop() {
    const std::array<double, 4> box = area();
    double minx = box[0], maxx = box[1], minz = box[2], maxz = box[3], minh = 1e9;
    for (const Sample& p : main_.pts) {
        minh = std::min(minh, p.h);
    }
    const double corners[5][2] = {{minx, minz}, {maxx, minz}, {maxx, maxz}, {minx, maxz}, {minx, minz}};
    const double cx = (minx + maxx) / 2, cz = (minz + maxz) / 2;
    for (int e = 0; e < 4; ++e) {
        const double len = std::hypot(corners[e + 1][0] - corners[e][0], corners[e + 1][1] - corners[e][1]);
        const int panels = std::max(1, static_cast<int>(std::ceil(len / 3200)));
        for (int p = 0; p < panels; ++p) {
            WorldMesh m;
            const double u0 = static_cast<double>(p) / panels, u1 = static_cast<double>(p + 1) / panels;
            const double x0 = corners[e][0] + (corners[e + 1][0] - corners[e][0]) * u0;
            const double z0 = corners[e][1] + (corners[e + 1][1] - corners[e][1]) * u0;
            const double x1 = corners[e][0] + (corners[e + 1][0] - corners[e][0]) * u1;
            const double z1 = corners[e][1] + (corners[e + 1][1] - corners[e][1]) * u1;
            const double base = minh - 250;
            const double top0 = base + 1100 + 500 * std::sin(p * 1.7 + e);
            const double top1 = base + 1100 + 500 * std::sin((p + 1) * 1.7 + e);
            const std::array<double, 3> in{cx - (x0 + x1) / 2, 0, cz - (z0 + z1) / 2};
            const P3 a = round3(x0, base, z0), b = round3(x1, base, z1), c = round3(x1, top1, z1),
                     dd = round3(x0, top0, z0);
            m.tri(a, b, c, 60, Tile::Backdrop, {0, 1, 1, 1, 1, 0}, in);
            m.tri(a, c, dd, 60, Tile::Backdrop, {0, 1, 1, 0, 0, 0}, in);
            const P3 anchor = round3((x0 + x1) / 2, base, (z0 + z1) / 2);
            add_object(m, kKindScenery, &anchor);
        }
    }
}

// The start lights: three red lamps on the start gantry's beam. The race keeps them out of sight
// except while they blink before the start. Placed after every other object, so that adding them
// moved no other placement.
void Builder::start_light() {
    WorldMesh m;
    const Cross c{main_.at(bounds_[1])};
    const double turn = std::atan2(c.f.rz(), c.f.rx());
    for (const double lateral : {-70.0, 0.0, 70.0}) {
        const P3 at = point(c, lateral, 0);
        add_box(m, at.x, at.z, c.f.h + 280, 40, 26, 16, -turn, Tile::Wall, Tile::Wall, kCodeWall);
    }
    for (WorldFace& f : m.faces) {
        f.code = 15;  // flat colour
        f.colour = pal::kRampRed.last();
    }
    add_object(m, kStartLightKind, nullptr);
}

// The start gantry over the road ahead of the start piece (the direction marker) and the grid
// board beside the start piece.
void Builder::start_objects() {
    {
        WorldMesh m;
        const double half = d_.road_width / 2 + 30;
        const Cross c{main_.at(bounds_[1])};
        for (double sg : {-1.0, 1.0}) {
            const P3 b = point(c, sg * half, 0);
            add_box(m, b.x, b.z, c.f.h, 24, 24, 260, std::atan2(c.f.tx, c.f.tz), Tile::Wall, Tile::Wall, kCodeWall);
        }
        const double turn = std::atan2(c.f.rz(), c.f.rx());
        add_box(m, c.f.x, c.f.z, c.f.h + 230, 2 * half + 24, 30, 50, -turn, Tile::Chevron, Tile::Wall, kCodeWall);
        add_object(m, kKindMarker, nullptr);
    }
    {
        WorldMesh m;
        const Cross c{main_.at(bounds_[0] + piece_len_ * 0.3)};
        const P3 b = point(c, -(d_.road_width / 2 + 160), 0);
        add_box(m, b.x, b.z, c.f.h, 60, 20, 140, std::atan2(c.f.tx, c.f.tz), Tile::Chevron, Tile::Wall, 60);
        add_object(m, kKindMarker, nullptr);
    }
}

// A loose object's position: a knocked object comes to rest this far above the ground and turns
// about it in flight, so it stands there from the start.
namespace {
constexpr int32_t kLooseRestHeight = 15;
bool is_loose_kind(int kind) { return kind >= kKindObstacle && kind < kKindObstacle + 50; }
}  // namespace

// Obstacles, triggers, animated objects, emitters and the water animation strip.
void Builder::props() {
    for (const PropDesign& p : d_.props) {
        WorldMesh m;
        // A hump across the road lies on its section's first edge: a lost car is put back in the
        // middle of a section, and one dropped onto the hump would be thrown up again each time it
        // lands, never getting off it.
        const P3 at = ground_point(p.section, p.lateral, 0, p.kind == kKindTriggerBump ? 0.0 : 0.5);
        const double x = at.x, z = at.z, h = at.h;
        std::vector<std::array<int32_t, 6>> frames;
        auto track_heading = [&]() {
            const Frame f = main_.at((bounds_[static_cast<size_t>(p.section)] + bounds_[static_cast<size_t>(p.section + 1)]) / 2);
            return std::atan2(f.tx, f.tz);
        };
        switch (p.kind) {
        case kKindObstacle:
            add_box(m, x, z, h, 36, 36, 36, 0.3, Tile::Crate, Tile::Crate, 60);
            break;
        case kKindObstacle + 1:
        case kKindObstacle + 4:
            add_cone(m, x, z, h + 40, 16, -40, 6, Tile::Barrel, 60, 0);
            add_cone(m, x, z, h + 40, 16, 6, 6, Tile::Barrel, 60, 0);
            break;
        case kKindObstacle + 2:
            add_cone(m, x, z, h, 14, 40, 4, Tile::Chevron, 60, 0);
            break;
        case kKindAnimStrip: {
            // Four frames of the water animation, one triangle each, as a small pool.
            const Tile tiles[4] = {Tile::Water0, Tile::Water1, Tile::Water2, Tile::Water3};
            for (int i = 0; i < 4; ++i) {
                const double a0 = kPi / 2 * i, a1 = kPi / 2 * (i + 1);
                const P3 c0 = round3(x, h - 20, z);
                const P3 c1 = round3(x + 160 * std::sin(a0), h - 20, z + 160 * std::cos(a0));
                const P3 c2 = round3(x + 160 * std::sin(a1), h - 20, z + 160 * std::cos(a1));
                m.tri(c0, c1, c2, 60, tiles[i], {0.5, 0.5, 0, 0, 1, 0}, kUp);
            }
            break;
        }
        case kKindTriggerBump:
            // A low hump across the road.
            add_box(m, x, z, h, d_.road_width * 0.9, 50, 8, -track_heading(), Tile::Chevron, Tile::Chevron, 60);
            frames.push_back({at.x, at.h, at.z, 0, 0, 0});
            break;
        case kKindTriggerCrush:
            // A press that comes down on the road and goes up again.
            add_box(m, x, z, h, 120, 120, 60, 0, Tile::Special, Tile::Special, 60);
            for (int i = 0; i < 24; ++i) {
                const double u = std::max(0.0, std::sin(2 * kPi * i / 24));
                frames.push_back({at.x, at.h + static_cast<int32_t>(220 * u), at.z, 0, 0, 0});
            }
            break;
        case kKindTriggerDestroy:
            // A lava bomb thrown across the road.
            add_cone(m, x, z, h, 30, 40, 4, Tile::Special, 60, 0);
            add_cone(m, x, z, h, 30, -30, 4, Tile::Special, 60, 0);
            for (int i = 0; i < 32; ++i) {
                const double u = static_cast<double>(i) / 31;
                frames.push_back({at.x + static_cast<int32_t>((u - 0.5) * 900), at.h + static_cast<int32_t>(700 * u * (1 - u) * 4 - 100),
                                  at.z, (i * 225) % 3600, 0, 0});
            }
            break;
        case kKindTriggerLost:
            // A dark pit beside the road.
            add_cone(m, x, z, h + 2, 110, 0.01, 6, Tile::Rock, 60, 0);
            frames.push_back({at.x, at.h, at.z, 0, 0, 0});
            break;
        case kKindTriggerMoving:
            // A swinging log over the road's edge.
            add_box(m, x, z, h + 40, 300, 40, 40, 0, Tile::Bark, Tile::Bark, 60);
            for (int i = 0; i < 24; ++i) {
                frames.push_back({at.x, at.h, at.z, static_cast<int32_t>(std::lround(450 + 450 * std::sin(2 * kPi * i / 24))), 0, 0});
            }
            break;
        case kKindAnimated:
            // A turning wheel (windmill, water wheel, neon sign) on a post.
            add_box(m, x, z, h, 30, 30, 320, 0, Tile::Bark, Tile::Bark, 60);
            add_box(m, x, z, h + 300, 260, 12, 40, 0, Tile::Special, Tile::Special, 60);
            for (int i = 0; i < 36; ++i) {
                frames.push_back({at.x, at.h, at.z, (i * 100) % 3600, 0, 0});
            }
            break;
        case kKindAnimated2:
            // Something moving to and fro: a boat, a mine cart, a cable car.
            add_box(m, x, z, h, 120, 60, 50, 0, Tile::Bark, Tile::Special, 60);
            for (int i = 0; i < 48; ++i) {
                const double u = std::sin(2 * kPi * i / 48);
                frames.push_back({at.x + static_cast<int32_t>(400 * u), at.h, at.z, 900, 0, 0});
            }
            break;
        case kKindEmitter:
            add_box(m, x, z, h, 50, 50, 180, 0, Tile::Rock, Tile::Rock, 60);
            break;
        default:
            throw std::logic_error("track prop of unknown kind");
        }
        P3 anchor = at;
        if (is_loose_kind(p.kind)) {
            anchor.h += kLooseRestHeight;
        }
        const int obj = add_object(m, p.kind, &anchor);
        level_.objects[static_cast<size_t>(obj)].frames = std::move(frames);
    }
}

// Sign numbers, camera codes and view groups, from the geometry and the zones.
void Builder::pack_words() {
    const int n = d_.sections;
    std::vector<double> turn(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Frame a = main_.at(bounds_[static_cast<size_t>(i)]);
        const Frame b = main_.at(bounds_[static_cast<size_t>(i + 1)]);
        // Positive: to the right.
        turn[static_cast<size_t>(i)] = std::asin(std::clamp(a.rx() * b.tx + a.rz() * b.tz, -1.0, 1.0));
    }
    std::vector<int> sign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        // A bend starts here when the next pieces turn steadily one way.
        double total = 0;
        int len = 0;
        for (int k = 0; k < 10; ++k) {
            const double t = turn[static_cast<size_t>((i + k) % n)];
            if (std::abs(t) < 0.05 || (k > 0 && (t > 0) != (total > 0))) {
                break;
            }
            total += t;
            ++len;
        }
        const double prev = turn[static_cast<size_t>((i + n - 1) % n)];
        if (len == 0 || (std::abs(prev) >= 0.05 && (prev > 0) == (total > 0))) {
            continue;
        }
        const bool right = total > 0;
        int number = 0;
        if (std::abs(total) > 2.0) {
            number = 3;
        } else if (std::abs(total) > 0.8) {
            number = 1;
        } else if (std::abs(total) > 0.45) {
            number = 11;
        }
        // A bend the other way right after makes an S.
        const double after = turn[static_cast<size_t>((i + len + 1) % n)];
        if (number != 0 && number != 3 && std::abs(after) > 0.08 && (after > 0) != right) {
            number = 5;
        }
        if (number == 0) {
            continue;
        }
        number += right ? 1 : 0;
        for (int k = 1; k <= 4; ++k) {
            sign[static_cast<size_t>((i - k + n) % n)] = number;
        }
    }
    std::vector<int> camera(static_cast<size_t>(n), 0), group(static_cast<size_t>(n), 0);
    for (const Zone& z : d_.zones) {
        for (int s = z.from; s <= z.to; ++s) {
            if (z.jump != 0) {
                camera[static_cast<size_t>(s)] = 4;
                sign[static_cast<size_t>((s - 3 + n) % n)] = 9;
            }
            if (z.tunnel) {
                camera[static_cast<size_t>(s)] = 20;
                group[static_cast<size_t>(s)] = 1;
            }
        }
        if (z.tunnel) {
            for (int k = 1; k <= 3; ++k) {
                sign[static_cast<size_t>((z.from - k + n) % n)] = 14;
            }
        }
        if (z.left == Beyond::Water || z.right == Beyond::Water) {
            sign[static_cast<size_t>((z.from - 2 + n) % n)] = 13;
        }
    }
    for (const ForkDesign& f : d_.forks) {
        for (int k = 1; k <= 4; ++k) {
            sign[static_cast<size_t>((f.fork - k + n) % n)] = f.bulge > 0 ? 8 : 7;
        }
    }
    for (int s = 0; s < n; ++s) {
        // Each level of a crossing is drawn and searched for walls without the other.
        if (levels_[static_cast<size_t>(s)] != 0) {
            group[static_cast<size_t>(s)] = 2 + levels_[static_cast<size_t>(s)];
        }
    }
    for (const PieceInfo& p : pieces_) {
        PlacedObject& o = level_.objects[static_cast<size_t>(p.object)];
        const size_t s = static_cast<size_t>(p.section);
        o.sign = sign[s];
        o.camera_code = camera[s];
        o.view_group = p.path < 0 ? group[s] : 0;
    }
    // Scenery around a tunnel is not drawn from inside it.
    for (PlacedObject& o : level_.objects) {
        if (o.kind < kKindProp || o.kind >= kKindAnimStrip) {
            continue;
        }
        for (const PieceInfo& p : pieces_) {
            const PlacedObject& piece = level_.objects[static_cast<size_t>(p.object)];
            if (piece.view_group == 1 && std::hypot(piece.x - o.x, piece.z - o.z) < 1200) {
                o.view_group = 2;
                break;
            }
        }
    }
}

// Sections of the main loop that pass over or under another stretch of it: a piece whose middle
// lies within reach of another piece's middle (not one of its neighbours) that is at least 120
// units lower is on the bridge, the other under it; the bridge reaches one piece further each way
// so that its ramps' verges never hang over the road below.
void Builder::find_levels() {
    const int n = d_.sections;
    levels_.assign(static_cast<size_t>(n), 0);
    below_.assign(static_cast<size_t>(n), 0);
    std::vector<Frame> mid;
    for (int s = 0; s < n; ++s) {
        mid.push_back(main_.at((bounds_[static_cast<size_t>(s)] + bounds_[static_cast<size_t>(s + 1)]) / 2));
    }
    std::vector<int> over(static_cast<size_t>(n), 0);
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const int apart = std::abs(a - b);
            if (std::min(apart, n - apart) < 4) {
                continue;
            }
            const Frame& p = mid[static_cast<size_t>(a)];
            const Frame& q = mid[static_cast<size_t>(b)];
            if (std::hypot(p.x - q.x, p.z - q.z) < d_.road_width + 2 * kVergeWidth && p.h - q.h > 120) {
                over[static_cast<size_t>(a)] = 1;
                levels_[static_cast<size_t>(b)] = 1;
                below_[static_cast<size_t>(a)] = q.h;
            }
        }
    }
    for (int a = 0; a < n; ++a) {
        for (int k = -1; k <= 1; ++k) {
            const size_t b = static_cast<size_t>((a + k + n) % n);
            if (over[b] != 0 && levels_[static_cast<size_t>(a)] == 0) {
                levels_[static_cast<size_t>(a)] = 2;
                if (below_[static_cast<size_t>(a)] == 0) {
                    below_[static_cast<size_t>(a)] = below_[b];
                }
            }
        }
    }
}

// Columns under a bridge piece's edges down to the level of the road below, left out where they
// would stand on that road or its verges.
void Builder::pillars(WorldMesh& m, const Cross& c, int section) {
    const double ground = below_[static_cast<size_t>(section)] - 5;
    for (int side = 0; side < 2; ++side) {
        const double lateral = (side == 0 ? -1 : 1) * (d_.road_width / 2 + kBarrierWidth / 2);
        const double x = c.f.x + c.f.rx() * lateral, z = c.f.z + c.f.rz() * lateral;
        bool clear = true;
        for (size_t i = 0; i < main_.pts.size() && clear; ++i) {
            const Sample& q = main_.pts[i];
            clear = q.h > c.f.h - 120 || std::hypot(q.x - x, q.z - z) > d_.road_width / 2 + kVergeWidth + 60;
        }
        if (clear && c.f.h - kDeckDepth > ground) {
            add_box(m, x, z, ground, 50, 50, c.f.h - kDeckDepth - ground, std::atan2(c.f.tx, c.f.tz), Tile::Bridge,
                    Tile::Bridge, kCodeWall);
        }
    }
}

// Share of its bulge route 1 of a fork stands out at `u` (0 at the fork, 1 at the join). Each ramp
// bends one way then the other with constant curvature, long enough that a piece turns at most
// about 8 degrees more than route 0 where the fork is long enough for it.
double bulge_profile(const ForkDesign& f, double length, double piece, double u) {
    const double gentle = std::sqrt(4 * std::abs(f.bulge) * piece / 0.15) / length;
    const double leave = f.leave > 0 ? f.leave : std::min(0.5, gentle);
    const double rejoin = f.rejoin > 0 ? f.rejoin : std::min(0.5, gentle);
    auto ease = [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); };
    if (u < leave) {
        return ease(u / leave);
    }
    if (u <= 1 - rejoin) {
        return 1;
    }
    const double t = (u - (1 - rejoin)) / rejoin;
    if (!f.straight_in) {
        return 1 - ease(t);
    }
    // A curve over the first 40 % of the ramp, then a straight line to the join.
    constexpr double kCurve = 0.4;
    const double slope = 1 / (1 - kCurve / 2);
    return t < kCurve ? 1 - slope * t * t / (2 * kCurve) : 1 - slope * kCurve / 2 - slope * (t - kCurve);
}

// Pulls the stretch of a closed path between arc lengths a and b onto the straight line between
// its ends, blending back into the curve over `blend` units on either side.
void straighten(Path& path, double a, double b, double blend) {
    const Sample pa = path.pos(a), pb = path.pos(b);
    const double len = b - a;
    std::vector<Sample> out = path.pts;
    for (size_t i = 0; i < path.pts.size(); ++i) {
        double s = path.pts[i].s;
        // Arc length relative to the stretch, the shorter way round the loop.
        double rel = s - a;
        if (path.closed && rel < -path.length / 2) {
            rel += path.length;
        } else if (path.closed && rel > path.length / 2) {
            rel -= path.length;
        }
        double w = 1;
        if (rel < 0) {
            w = 1 - smoothstep(0, blend, -rel);
        } else if (rel > len) {
            w = 1 - smoothstep(0, blend, rel - len);
        }
        if (w <= 0) {
            continue;
        }
        const double u = rel / len;
        const double lx = pa.x + (pb.x - pa.x) * u, lz = pa.z + (pb.z - pa.z) * u;
        out[i].x += (lx - out[i].x) * w;
        out[i].z += (lz - out[i].z) * w;
    }
    path.pts = std::move(out);
    path.finish();
}

// Eases every bend of a closed path that turns more than `limit` radians over `piece` units of
// road: the points there move a little towards the middle of their neighbours, again and again,
// which spreads the turn over more road. Points within the `keep` stretches (arc lengths) stay, and
// so do the first and last piece of an open path.
void limit_turns(Path& path, double piece, double limit, const std::vector<std::pair<double, double>>& keep) {
    // Even steps of an eighth of a piece.
    const int steps = static_cast<int>(std::lround(path.length / (piece / 8)));
    const int n = path.closed ? steps : steps + 1;
    {
        std::vector<Sample> even;
        for (int i = 0; i < n; ++i) {
            even.push_back(path.pos(path.length * i / steps));
        }
        path.pts = std::move(even);
        path.finish();
    }
    auto at = [&](int i) -> const Sample& {
        return path.pts[static_cast<size_t>(path.closed ? ((i % n) + n) % n : std::clamp(i, 0, n - 1))];
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<bool> tight(static_cast<size_t>(n), false);
        bool any = false;
        // heading[i + 8]: from point i to point i + 8, each worked out once per round.
        std::vector<double> heading(static_cast<size_t>(n) + 16);
        for (int i = -8; i < n + 8; ++i) {
            const Sample &a = at(i), &b = at(i + 8);
            heading[static_cast<size_t>(i + 8)] = std::atan2(b.x - a.x, b.z - a.z);
        }
        for (int i = 0; i < n; ++i) {
            double d = heading[static_cast<size_t>(i + 8)] - heading[static_cast<size_t>(i)];
            d -= 2 * kPi * std::round(d / (2 * kPi));
            if (std::abs(d) > limit) {
                for (int k = -8; k <= 8; ++k) {
                    tight[static_cast<size_t>(((i + k) % n + n) % n)] = true;
                }
                any = true;
            }
        }
        if (!any) {
            break;
        }
        std::vector<Sample> out = path.pts;
        for (int i = 0; i < n; ++i) {
            const double s = at(i).s;
            const bool kept = std::any_of(keep.begin(), keep.end(),
                                          [&](const auto& r) { return s >= r.first && s <= r.second; });
            const bool end = !path.closed && (i < 8 || i >= n - 8);
            if (tight[static_cast<size_t>(i)] && !kept && !end) {
                const Sample &a = at(i - 4), &c = at(i + 4);
                out[static_cast<size_t>(i)].x += 0.5 * ((a.x + c.x) / 2 - at(i).x);
                out[static_cast<size_t>(i)].z += 0.5 * ((a.z + c.z) / 2 - at(i).z);
            }
        }
        path.pts = std::move(out);
        path.finish();
    }
}

Level Builder::build() {
    level_.dir = d_.dir;
    main_ = spline_loop(d_.points);
    const int n = d_.sections;
    std::vector<std::pair<double, double>> kept;
    for (const auto& [from, to] : d_.straights) {
        if (from < 0) {
            continue;
        }
        const double per = main_.length / (n + 0.15);
        straighten(main_, from * per, (to + 1) * per, 6 * per);
        kept.emplace_back(from * per, (to + 1) * per);
    }
    if (d_.max_turn > 0) {
        // The straights keep their place; the pieces are measured on the length before easing.
        limit_turns(main_, main_.length / (n + 0.15), d_.max_turn * kPi / 180, kept);
    }
    // A straight through the start line comes last, on the eased road, so that the grid's line
    // stays on it; it blends in over twelve pieces on either side, which keeps the bend it moves
    // out of the way gentle.
    for (const auto& [from, to] : d_.straights) {
        if (from < 0) {
            const double per = main_.length / (n + 0.15);
            straighten(main_, from * per, (to + 1) * per, 12 * per);
            if (d_.max_turn > 0) {
                kept.emplace_back(main_.length + from * per, main_.length);
                kept.emplace_back(0, (to + 1) * per);
                limit_turns(main_, per, d_.max_turn * kPi / 180, kept);
            }
        }
    }
    // The last piece is a little longer, so that the start piece's nearest neighbour is ahead.
    piece_len_ = main_.length / (n + 0.15);
    for (int i = 0; i < n; ++i) {
        bounds_.push_back(i * piece_len_);
    }
    bounds_.push_back(main_.length);
    static const Zone kPlain{};
    zone_of_.assign(static_cast<size_t>(n), &kPlain);
    for (const Zone& z : d_.zones) {
        for (int s = z.from; s <= z.to; ++s) {
            zone_of_.at(static_cast<size_t>(s)) = &z;
        }
    }
    find_levels();
    std::vector<int> kind(static_cast<size_t>(n), kKindRoad);
    kind[0] = kKindStart;
    for (int s = 1; s < n; ++s) {
        if (zone(s).road_code >= 0 && zone(s).road_code != d_.road_code) {
            kind[static_cast<size_t>(s)] = kKindRoadAlt;
        }
    }
    // Route-1 paths beside route 0.
    for (const ForkDesign& f : d_.forks) {
        const double sa = bounds_[static_cast<size_t>(f.fork + 1)];
        const double sb = bounds_[static_cast<size_t>(f.join)];
        Path r;
        const int steps = 400;
        for (int k = 0; k <= steps; ++k) {
            const double u = static_cast<double>(k) / steps;
            const double s = sa + (sb - sa) * u;
            const Frame fr = main_.at(s);
            const double off = f.bulge * bulge_profile(f, sb - sa, piece_len_, u);
            r.pts.push_back({fr.x + fr.rx() * off, fr.z + fr.rz() * off, fr.h + jump_height(s), 0});
        }
        r.finish();
        std::vector<std::pair<double, double>> keep;
        if (f.straight.second > f.straight.first) {
            // Section k of route 1 is its piece k - fork - 1 of about equal length.
            const int count = std::clamp(static_cast<int>(std::lround(r.length / piece_len_)), 2, f.join - f.fork - 1);
            const double per = r.length / count;
            const double a = (f.straight.first - f.fork - 1) * per, b = (f.straight.second - f.fork) * per;
            straighten(r, a, b, 3 * per);
            keep.emplace_back(a, b);
        }
        if (d_.max_turn > 0) {
            limit_turns(r, piece_len_, d_.max_turn * kPi / 180, keep);
        }
        routes_.push_back(std::move(r));
        kind[static_cast<size_t>(f.fork)] = kKindFork;
        kind[static_cast<size_t>(f.join)] = kKindJoin;
        for (int s = f.fork + 1; s < f.join; ++s) {
            kind[static_cast<size_t>(s)] = kKindRoute0;
        }
        level_.forks.emplace_back(f.fork, f.join);
    }
    all_paths_.push_back(&main_);
    for (Path& r : routes_) {
        all_paths_.push_back(&r);
    }
    // Main pieces first (their order breaks ties in the section chain), then route 1.
    for (int s = 0; s < n; ++s) {
        Zone z = zone(s);
        z.bridge = levels_[static_cast<size_t>(s)] == 2;
        build_piece(main_, -1, s, kind[static_cast<size_t>(s)], bounds_[static_cast<size_t>(s)],
                    bounds_[static_cast<size_t>(s + 1)], z);
    }
    for (size_t r = 0; r < routes_.size(); ++r) {
        const ForkDesign& f = d_.forks[r];
        const int route0 = f.join - f.fork - 1;
        const Path& path = routes_[r];
        const int count = std::clamp(static_cast<int>(std::lround(path.length / piece_len_)), 2, route0);
        for (int i = 0; i < count; ++i) {
            const double s0 = path.length * i / count, s1 = path.length * (i + 1) / count;
            const int section = f.fork + 1 + i;
            Zone z = zone(section);
            z.barriers = 0;
            z.jump = 0;
            z.tunnel = false;
            // Route 1 leaves route 0 at the fork piece's far edge and meets it at the join's near edge;
            // the room beside it there is its own, not route 0's.
            Cross first = cross_at(main_, -1, bounds_[static_cast<size_t>(f.fork + 1)]);
            Cross last = cross_at(main_, -1, bounds_[static_cast<size_t>(f.join)]);
            const Cross own_first = cross_at(path, static_cast<int>(r), 0);
            const Cross own_last = cross_at(path, static_cast<int>(r), path.length);
            for (int side = 0; side < 2; ++side) {
                first.ext[side] = own_first.ext[side];
                last.ext[side] = own_last.ext[side];
            }
            build_piece(path, static_cast<int>(r), section, kKindRoute1, s0, s1, z, i == 0 ? &first : nullptr,
                        i == count - 1 ? &last : nullptr);
        }
    }
    // Route 1 meets route 0 at the fork and the join: their first and last edges are shared.
    for (const PieceInfo& p : pieces_) {
        PlacedObject& o = level_.objects[static_cast<size_t>(p.object)];
        if (o.kind == kKindFork) {
            // The gate splits: route 0's half is the side route 1 does not bulge to.
            const ForkDesign& f = *std::find_if(d_.forks.begin(), d_.forks.end(),
                                                [&](const ForkDesign& fd) { return fd.fork == p.section; });
            o.gate_split = f.bulge < 0 ? 1 : 2;
        }
    }
    fill_ground();
    start_objects();
    backdrop();
    scenery();
    props();
    start_light();
    pack_words();
    level_.main_pieces = n;
    level_.lap_units = main_.length;
    // Objects the race creates in its first pass (kind below 100) come first, so that their list
    // index is also their world object index.
    std::stable_sort(level_.objects.begin(), level_.objects.end(),
                     [](const PlacedObject& a, const PlacedObject& b) { return (a.kind < 100) > (b.kind < 100); });
    return level_;
}

}  // namespace

Level build_level(const TrackDesign& design) { return Builder(design).build(); }

}  // namespace zv::datagen::track
