/*
 * Builds the 3D scene the menu film is rendered from. make_scene first tries the course's
 * placement and shape files. read_track turns their shape records into Face and Sprite entries,
 * each given a layer; it orders the road pieces into the camera path with chain_path and collects
 * road origins, and distant pine stands are added afterwards. If those files are absent or yield a
 * path shorter than four points, terrain, a ring road and rocks are written as placement and shape
 * words through ShapeWriter and read back through the same read_track, and trees are added along
 * the path. Noise gives every generated value a fixed pattern per seed, so each run produces the
 * same scene.
 */
#include "datagen/films/menu_film_scene.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "datagen/tracks/level_tiles.h"
#include "datagen/pictures/palette_design.h"
#include "datagen/tracks/track_build.h"
#include "platform/le_bytes.h"

namespace zv::datagen::film {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Placement kinds of the road's pieces on route 0, which the path follows; the start piece and
// the direction marker are looked for on their own.
bool route0_kind(int32_t kind) {
    // Kinds are compared on their low 12 bits; in chain_path, kind 0 is the start piece and kind 1
    // the direction marker.
    const int32_t k = kind & 0xFFF;
    return k == 2 || k == 3 || k == 4 || k == 6 || k == 7 || k == 9;
}

// Trailing bytes that do not fill a whole word are dropped.
std::vector<int32_t> words_of(const Bytes& bytes) {
    std::vector<int32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<int32_t>(read_le32(bytes.data() + 4 * i));
    }
    return words;
}

// Words of a face record by code; 0 for the codes that end a shape.
int face_words(int code) {
    switch (code) {
    case 1: case 2: return 3;
    case 7: case 8: return 9;
    case 11: case 12: return 4;
    case 13: return 6;
    case 15: case 16: case 20: return 5;
    case 17: case 18: case 19: case 21: case 22: case 23: return 11;
    default: return 0;
    }
}

// A face counts as flat when its normal is within about 32 degrees of vertical; a degenerate face
// with a zero normal never does.
bool lies_flat(const Face& f) {
    const Vec3 n = cross(f.p[1] - f.p[0], f.p[2] - f.p[0]);
    const double len = std::sqrt(dot(n, n));
    return len > 0 && std::fabs(n.y) / len > 0.85;
}

// Orders the road pieces as the race's section chain does: from the start piece towards the
// first direction marker, then always to the nearest piece not yet taken.
std::vector<Vec3> chain_path(const std::vector<Vec3>& origins, const std::vector<int32_t>& kinds) {
    // Start is the first kind-0 placement and marker the first kind-1; with no start the path is
    // empty.
    std::vector<Vec3> path;
    int start = -1, marker = -1;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int32_t k = kinds[i] & 0xFFF;
        if (k == 0 && start < 0) {
            start = static_cast<int>(i);
        }
        if (k == 1 && marker < 0) {
            marker = static_cast<int>(i);
        }
    }
    if (start < 0) {
        return path;
    }
    std::vector<bool> used(origins.size(), false);
    size_t at = static_cast<size_t>(start);
    for (;;) {
        used[at] = true;
        path.push_back(origins[at]);
        // The first step heads for the marker, later ones go on from the current piece.
        const Vec3 from = path.size() == 1 && marker >= 0 ? origins[static_cast<size_t>(marker)] : origins[at];
        double best = -1;
        size_t next = 0;
        for (size_t i = 0; i < origins.size(); ++i) {
            if (used[i] || !route0_kind(kinds[i])) {
                continue;
            }
            const Vec3 d = origins[i] - from;
            // Height differences weigh four times in the squared distance, so 100 up counts like
            // 200 across, and pieces on another level lose to level ones.
            const double dist = d.x * d.x + 4 * d.y * d.y + d.z * d.z;
            if (best < 0 || dist < best) {
                best = dist;
                next = i;
            }
        }
        // The path ends once every route piece is taken. Kind 0 and kind 1 are not route kinds, so
        // neither the start nor the marker is ever chosen as a next piece.
        if (best < 0) {
            return path;
        }
        at = next;
    }
}

// The seed is mixed with both texel coordinates through multiplies and shifts, and the low 16 bits
// are scaled to 0 ... 1.
struct Noise {
    uint32_t seed;
    // 0 ... 1 for a texel, the same every run.
    double at(int x, int y) const {
        uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<uint32_t>(y) * 0x85EBCA77u);
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
        h ^= h >> 15;
        return (h & 0xFFFF) / 65535.0;
    }
};

// Maps n in 0 ... 1 evenly onto ramp indices lo ... hi; the 0.999 keeps n = 1 on hi. For lo 6, hi
// 9, n 1: 6 + int(3.996) = 9.
uint8_t ramp_noise(const pal::Ramp& r, int lo, int hi, double n) {
    return static_cast<uint8_t>(r.at(lo + static_cast<int>(n * (hi - lo + 1) * 0.999)));
}

// ---- the stand-in ring road, written as placements and shapes -----------------------------------

struct ShapeWriter {
    // Shapes lie back to back: a vertex count, a face count, three words per vertex, then the
    // faces. This is the layout read_track reads.
    std::vector<int32_t> msh;
    // The first word is the placement count, followed by five words per placement: shape offset,
    // kind and origin x, y, z.
    std::vector<int32_t> plc{0};

    // Starts a shape; answers its word offset.
    size_t begin(const std::vector<Vec3>& world, Vec3 origin) {
        const size_t at = msh.size();
        // The face count starts at 0 and face() raises it, so a shape's faces must all be added
        // before the next begin.
        msh.push_back(static_cast<int32_t>(world.size()));
        msh.push_back(0);
        for (const Vec3& v : world) {
            msh.push_back(static_cast<int32_t>(std::lround(v.x - origin.x)));
            msh.push_back(static_cast<int32_t>(std::lround(origin.y - v.y)));  // shapes store height downward
            msh.push_back(static_cast<int32_t>(std::lround(v.z - origin.z)));
        }
        return at;
    }
    void face(size_t shape, std::initializer_list<int32_t> words) {
        msh.insert(msh.end(), words);
        // The closing {0} record is counted too; read_track stops on it because face_words(0) is
        // 0.
        ++msh[shape + 1];
    }
    void textured(size_t shape, int code, int a, int b, int c, Tile tile, double sa, double ta, double sb, double tb,
                  double sc, double tc) {
        const TileUv ua = tile_uv(tile, sa, ta), ub = tile_uv(tile, sb, tb), uc = tile_uv(tile, sc, tc);
        // Code 17 gets the 11 words face_words expects, with corner indices relative to this
        // shape's vertices.
        face(shape, {code, a, b, c, ua.u, ua.v, ub.u, ub.v, uc.u, uc.v, tile_page_offset(tile)});
    }
    void place(size_t shape, int32_t kind, Vec3 origin) {
        // Origins are rounded to whole units, as the shape vertices are in begin.
        plc.insert(plc.end(), {static_cast<int32_t>(shape), kind, static_cast<int32_t>(std::lround(origin.x)),
                               static_cast<int32_t>(std::lround(origin.y)), static_cast<int32_t>(std::lround(origin.z))});
        ++plc[0];
    }
};

Bytes bytes_of(const std::vector<int32_t>& words) {
    Bytes out;
    for (int32_t w : words) {
        put_u32(out, static_cast<uint32_t>(w));
    }
    return out;
}

// The road is 180 wide, with a 110-wide verge on each side, split into 40 pieces round the ring.
constexpr int kRingPieces = 40;
constexpr double kRoadHalf = 90;
constexpr double kVerge = 110;

// Radius 2400 is varied by sin 2a and cos 3a, and side moves the point outward. At t = 0, r = 2550
// + side, giving (2550 + side, 0, 0).
Vec3 ring_point(double t, double side) {
    const double a = 2 * kPi * t;
    const double r = 2400 + 450 * std::sin(2 * a) + 150 * std::cos(3 * a) + side;
    return {r * std::cos(a), 0, r * std::sin(a)};
}

void write_ring(ShapeWriter& w) {
    // Cross-section offsets are -200, -90, 90 and 200: the verge edges and the road edges.
    const double offsets[4] = {-kRoadHalf - kVerge, -kRoadHalf, kRoadHalf, kRoadHalf + kVerge};
    for (int i = 0; i < kRingPieces; ++i) {
        const double t0 = static_cast<double>(i) / kRingPieces;
        const double t1 = static_cast<double>(i + 1) / kRingPieces;
        std::vector<Vec3> v;
        for (double t : {t0, t1}) {
            for (double side : offsets) {
                v.push_back(ring_point(t, side));
            }
        }
        // The barrier along the outer verge.
        for (double t : {t0, t1}) {
            Vec3 top = ring_point(t, offsets[3]);
            top.y = 45;
            v.push_back(top);
        }
        const Vec3 origin = ring_point(t0, 0);
        const size_t s = w.begin(v, origin);
        // Only the first piece carries the start line tile.
        const Tile road = i == 0 ? Tile::StartLine : Tile::Road;
        // Corners: 0-3 across at t0 (inner verge ... outer verge), 4-7 at t1, 8 and 9 the barrier tops.
        w.textured(s, 17, 0, 1, 5, Tile::Verge, 0, 0, 1, 0, 1, 1);
        w.textured(s, 17, 0, 5, 4, Tile::Verge, 0, 0, 1, 1, 0, 1);
        w.textured(s, 17, 1, 2, 6, road, 0, 0, 1, 0, 1, 1);
        w.textured(s, 17, 1, 6, 5, road, 0, 0, 1, 1, 0, 1);
        w.textured(s, 17, 2, 3, 7, Tile::VergeAlt, 0, 0, 1, 0, 1, 1);
        w.textured(s, 17, 2, 7, 6, Tile::VergeAlt, 0, 0, 1, 1, 0, 1);
        w.textured(s, 17, 3, 7, 9, Tile::WallStripe, 0, 1, 1, 1, 1, 0);
        w.textured(s, 17, 3, 9, 8, Tile::WallStripe, 0, 1, 1, 0, 0, 0);
        // A white line along the inner road edge, from corner 1 to corner 5.
        w.face(s, {11, 1, 5, static_cast<int32_t>(pal::kWhite)});
        w.face(s, {0});
        // Piece 0 is the start, piece 1 the marker and the rest route pieces. The path therefore
        // runs from piece 0 to the route piece nearest piece 1, which is piece 2, and on round;
        // piece 1 never enters the path.
        w.place(s, i == 0 ? 0 : (i == 1 ? 1 : 2), origin);
    }
}

// Terrain: a grid of flat ground cells around the ring, a pond in the middle and hills outside.
void write_terrain(ShapeWriter& w) {
    // 12 x 12 cells of 700 units cover 8400 square, with vertices at y = -2 just below the road at
    // 0.
    constexpr int kCells = 12;
    constexpr double kHalf = 4200;
    constexpr double kCell = 2 * kHalf / kCells;
    std::vector<Vec3> v;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            v.push_back({-kHalf + x * kCell, -2, -kHalf + z * kCell});
        }
    }
    const Vec3 origin{0, 0, 0};
    const size_t s = w.begin(v, origin);
    const Noise noise{0x51A7u};
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            // a is the cell's near-left vertex; a + 1, a + 13 and a + 14 complete it, split into
            // two triangles.
            const int a = z * (kCells + 1) + x;
            // A pond in the middle of the ring.
            const double cx = (x + 0.5) * kCell - kHalf, cz = (z + 0.5) * kCell - kHalf;
            // The pond is an ellipse with half-axes 900 in x and 600 in z, centred on the origin.
            const bool water = (cx * cx) / (900.0 * 900.0) + (cz * cz) / (600.0 * 600.0) < 1.0;
            const int32_t colour = water ? pal::kRampWater.at(7 + (x + z) % 2)
                                         : ramp_noise(pal::kRampGround, 6, 9, noise.at(x, z));
            w.face(s, {15, a, a + 1, a + kCells + 2, colour});
            w.face(s, {15, a, a + kCells + 2, a + kCells + 1, colour});
        }
    }
    w.face(s, {0});
    // Kind 8 is not a road kind in read_track, so these faces take the terrain layer and stay out
    // of scene.road.
    w.place(s, 8, origin);

    // Hills: four-sided pyramids of rock and foliage colours, lit from one side.
    const Noise hill_noise{0x4111u};
    for (int i = 0; i < 9; ++i) {
        // Nine hills sit on a ring of radius 3500 to 4000, each nudged by up to 0.3 of the spacing
        // between them.
        const double a = 2 * kPi * (i + 0.3 * hill_noise.at(i, 0)) / 9;
        const double r = 3500 + 500 * hill_noise.at(i, 1);
        const Vec3 base{r * std::cos(a), -2, r * std::sin(a)};
        const double size = 500 + 400 * hill_noise.at(i, 2);
        const double height = 300 + 500 * hill_noise.at(i, 3);
        const std::vector<Vec3> hv{{-size, 0, -size}, {size, 0, -size}, {size, 0, size}, {-size, 0, size}, {0, height, 0}};
        std::vector<Vec3> world;
        for (const Vec3& q : hv) {
            world.push_back(base + q);
        }
        const size_t h = w.begin(world, base);
        const pal::Ramp& ramp = i % 3 == 0 ? pal::kRampRock : pal::kRampFoliage;
        for (int side = 0; side < 4; ++side) {
            // The four sides meet at apex vertex 4 and use ramp shades 5, 7, 9 and 11; no base
            // face is written.
            w.face(h, {15, side, (side + 1) % 4, 4, static_cast<int32_t>(ramp.at(5 + 2 * side))});
        }
        w.face(h, {0});
        w.place(h, 8, base);
    }
}

// Rocks beside the road: small boxes, a different shade per side.
void write_rocks(ShapeWriter& w) {
    const Noise noise{0x20C4u};
    for (int i = 0; i < 14; ++i) {
        // Fourteen rocks alternate sides of the road, 80 to 280 beyond the outer verge edge.
        const double t = (i + 0.5 * noise.at(i, 0)) / 14;
        const double side = (i % 2 == 0 ? 1 : -1) * (kRoadHalf + kVerge + 80 + 200 * noise.at(i, 1));
        const Vec3 base = ring_point(t, side);
        const double sx = 30 + 40 * noise.at(i, 2), sy = 25 + 45 * noise.at(i, 3), sz = 30 + 40 * noise.at(i, 4);
        std::vector<Vec3> v;
        for (int k = 0; k < 8; ++k) {
            // Bit 0 of k picks the x side, bit 1 bottom or top, bit 2 the z side. The five quads
            // below are the four walls and the top, with no bottom.
            v.push_back(base + Vec3{(k & 1) ? sx : -sx, (k & 2) ? sy : 0, (k & 4) ? sz : -sz});
        }
        const size_t s = w.begin(v, base);
        const int quads[5][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {2, 3, 7, 6}};
        for (int q = 0; q < 5; ++q) {
            const auto colour = static_cast<int32_t>(pal::kRampRock.at(4 + 2 * q));
            w.face(s, {15, quads[q][0], quads[q][1], quads[q][2], colour});
            w.face(s, {15, quads[q][0], quads[q][2], quads[q][3], colour});
        }
        // A code 13 record from corner 0 to corner 7 becomes a Marker face in read_track.
        w.face(s, {13, 0, 7, 0, 0, 0});
        w.face(s, {0});
        w.place(s, 8, base);
    }
}

// A billboard of the foliage tile standing on `foot`.
Sprite pine_sprite(Vec3 foot, double texel_size) {
    const TileOrigin foliage = tile_origin(Tile::Foliage);
    Sprite s;
    s.at = foot;
    s.left = foliage.x;
    s.top = foliage.y;
    s.width = kTileSize;
    s.height = kTileSize;
    // The anchor is the tile's bottom-centre texel, so the tree's foot sits on the given point.
    s.anchor_x = kTileSize / 2;
    s.anchor_y = kTileSize - 1;
    s.page = foliage.page;
    s.texel_size = texel_size;
    return s;
}

// Trees along the path: billboards, crossed see-through bushes and the shadows beneath.
void add_trees(Scene& scene) {
    const Noise noise{0x7EE5u};
    const TileOrigin foliage = tile_origin(Tile::Foliage);
    const size_t n = scene.path.size();
    const int count = 36;
    for (int i = 0; i < count && n >= 2; ++i) {
        // Items spread evenly along the path, each jittered by up to 0.6 of a step; at is a
        // fractional path index. With n = 72, i = 3 and noise 0.5: at = 6.6, so segment 6 at
        // fraction 0.6.
        const double at = (i + 0.6 * noise.at(i, 0)) * static_cast<double>(n) / count;
        const size_t k = static_cast<size_t>(at) % n;
        const double f = at - std::floor(at);
        const Vec3 a = scene.path[k];
        const Vec3 b = scene.path[(k + 1) % n];
        const Vec3 centre = a + (b - a) * f;
        Vec3 dir = b - a;
        const double len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        if (len <= 0) {
            continue;
        }
        // A horizontal unit vector square to the segment.
        const Vec3 across{-dir.z / len, 0, dir.x / len};
        const double side = (i % 2 == 0 ? 1 : -1) * (kRoadHalf + kVerge + 90 + 260 * noise.at(i, 1));
        const Vec3 foot = centre + across * side;
        // Two of every three are billboards, and every third is a bush.
        if (i % 3 != 2) {
            scene.sprites.push_back(pine_sprite(foot, 3.2 + 1.6 * noise.at(i, 2)));
        } else {
            // A bush of two crossed upright quads.
            const double r = 55, h = 90;
            for (int q = 0; q < 2; ++q) {
                const Vec3 d = q == 0 ? Vec3{r, 0, 0} : Vec3{0, 0, r};
                const Vec3 p0 = foot - d, p1 = foot + d, p2 = foot + d + Vec3{0, h, 0}, p3 = foot - d + Vec3{0, h, 0};
                Face f1;
                f1.paint = Paint::SeeThrough;
                f1.p[0] = p0;
                f1.p[1] = p1;
                f1.p[2] = p2;
                const TileUv c0 = tile_uv(Tile::Foliage, 0, 1), c1 = tile_uv(Tile::Foliage, 1, 1),
                             c2 = tile_uv(Tile::Foliage, 1, 0), c3 = tile_uv(Tile::Foliage, 0, 0);
                f1.u[0] = c0.u, f1.v[0] = c0.v, f1.u[1] = c1.u, f1.v[1] = c1.v, f1.u[2] = c2.u, f1.v[2] = c2.v;
                f1.page = foliage.page;
                // The second triangle shares p0 and p2, which closes the quad.
                Face f2 = f1;
                f2.p[1] = p2;
                f2.p[2] = p3;
                f2.u[1] = c2.u, f2.v[1] = c2.v, f2.u[2] = c3.u, f2.v[2] = c3.v;
                f1.layer = f2.layer = kLayerStanding;
                scene.faces.push_back(f1);
                scene.faces.push_back(f2);
            }
        }
        // Its shadow on the ground, a little off to the side the light comes from.
        const double r = 70;
        // A diamond of radius 70, shifted 25 in x and z and raised 1 above the ground point.
        const Vec3 c = foot + Vec3{25, 1, 25};
        const Vec3 q[4] = {c + Vec3{-r, 0, 0}, c + Vec3{0, 0, -r}, c + Vec3{r, 0, 0}, c + Vec3{0, 0, r}};
        for (int t = 0; t < 2; ++t) {
            Face s;
            s.paint = Paint::Shadow;
            s.colour = static_cast<uint8_t>(pal::kShadeCarShadow);
            s.p[0] = q[0];
            // The diamond is triangles (q0, q1, q2) and (q0, q2, q3).
            s.p[1] = q[1 + t];
            s.p[2] = q[2 + t];
            s.layer = kLayerDecal;
            scene.faces.push_back(s);
        }
    }
}

// The track's own scenery stands close to the road; further out the film adds a few stands of
// billboard pines with their shadows, and a survey marker at each, where no road comes near.
void add_distant_pines(Scene& scene, const std::vector<Vec3>& road) {
    const Noise noise{0x91E5u};
    const size_t n = scene.path.size();
    constexpr int kStands = 48;
    constexpr double kClearOfRoad = 520;
    for (int i = 0; i < kStands && n >= 2; ++i) {
        // Stands sit at evenly spaced path points, 650 to 1100 to one side.
        const size_t k = (static_cast<size_t>(i) * n / kStands) % n;
        const Vec3 a = scene.path[k];
        const Vec3 b = scene.path[(k + 1) % n];
        Vec3 dir = b - a;
        const double len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        if (len <= 0) {
            continue;
        }
        const Vec3 across{-dir.z / len, 0, dir.x / len};
        const double side = (i % 2 == 0 ? 1 : -1) * (650 + 450 * noise.at(i, 1));
        const Vec3 foot = a + across * side;
        bool clear = true;
        // A stand is dropped if any road origin lies within 520 of it horizontally.
        for (const Vec3& r : road) {
            const double dx = r.x - foot.x, dz = r.z - foot.z;
            clear = clear && dx * dx + dz * dz >= kClearOfRoad * kClearOfRoad;
        }
        if (!clear) {
            continue;
        }
        scene.sprites.push_back(pine_sprite(foot, 4.5 + 2.0 * noise.at(i, 2)));
        const double r = 90;
        const Vec3 c = foot + Vec3{30, 1, 30};
        for (int t = 0; t < 2; ++t) {
            Face shadow;
            shadow.paint = Paint::Shadow;
            shadow.colour = static_cast<uint8_t>(pal::kShadeCarShadow);
            shadow.p[0] = c + Vec3{-r, 0, 0};
            // Wound to face up, like the track's ground.
            shadow.p[1] = t == 0 ? c + Vec3{r, 0, 0} : c + Vec3{0, 0, r};
            shadow.p[2] = t == 0 ? c + Vec3{0, 0, -r} : c + Vec3{r, 0, 0};
            shadow.layer = kLayerDecal;
            scene.faces.push_back(shadow);
        }
        Face marker;
        marker.paint = Paint::Marker;
        marker.p[0] = foot;
        marker.p[1] = foot + Vec3{0, 40, 0};
        // p2 repeats p1, as read_track does for two-corner faces.
        marker.p[2] = marker.p[1];
        marker.layer = kLayerStanding;
        scene.faces.push_back(marker);
    }
}

}  // namespace

// Returns false on a bad placement header, or on a placement whose shape header or vertex table
// runs past the shape words. A bad face record or a 0 code only ends that shape, and faces with
// out-of-range corners are skipped. Scene may be partly filled even when the result is false; true
// needs a path of at least four points.
bool read_track(const Bytes& plc_bytes, const Bytes& msh_bytes, Scene& scene) {
    const std::vector<int32_t> plc = words_of(plc_bytes);
    const std::vector<int32_t> msh = words_of(msh_bytes);
    if (plc.empty() || plc[0] < 0 || (plc.size() - 1) / 5 < static_cast<size_t>(plc[0])) {
        return false;
    }
    std::vector<Vec3> origins;
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < plc[0]; ++i) {
        const int32_t* e = &plc[1 + 5 * static_cast<size_t>(i)];
        const int64_t at = e[0];
        const int32_t kind = e[1];
        const Vec3 origin{static_cast<double>(e[2]), static_cast<double>(e[3]), static_cast<double>(e[4])};
        if (at < 0 || static_cast<size_t>(at) + 2 > msh.size()) {
            return false;
        }
        const int64_t nv = msh[static_cast<size_t>(at)];
        const int64_t nf = msh[static_cast<size_t>(at) + 1];
        // The max guards the size arithmetic before the nv < 0 test below.
        const size_t faces_at = static_cast<size_t>(at) + 2 + 3 * static_cast<size_t>(std::max<int64_t>(nv, 0));
        if (nv < 0 || nf < 0 || faces_at > msh.size()) {
            return false;
        }
        auto vertex = [&](int32_t n) {
            const size_t w = static_cast<size_t>(at) + 2 + 3 * static_cast<size_t>(n);
            // Heights are stored downward, so they are subtracted, undoing ShapeWriter::begin.
            return Vec3{origin.x + msh[w], origin.y - msh[w + 1], origin.z + msh[w + 2]};
        };
        // A road piece's placement is the middle of its road surface (the race re-centres it there).
        const bool road = (kind & 0xFFF) < 50 && (kind & 0xFFF) != 8;
        origins.push_back(origin);
        kinds.push_back(kind);
        size_t w = faces_at;
        for (int64_t f = 0; f < nf && w < msh.size(); ++f) {
            const int code = msh[w] & 0xFF;
            const int words = face_words(code);
            if (words == 0 || w + static_cast<size_t>(words) > msh.size()) {
                break;
            }
            const int32_t* r = &msh[w];
            w += static_cast<size_t>(words);
            // Codes 7 and 8 have one corner, 11 to 13 two, 1 and 2 one, and all others three; code
            // 15 gives three.
            const int corners = code == 7 || code == 8 ? 1 : (code >= 11 && code <= 13 ? 2 : (code <= 2 ? 1 : 3));
            bool ok = true;
            for (int c = 0; c < corners; ++c) {
                ok = ok && r[1 + c] >= 0 && r[1 + c] < nv;
            }
            // Codes 1, 2, 8 and 16 are still sized and range-checked but add nothing to the scene.
            if (!ok || code == 1 || code == 2 || code == 8 || code == 16) {
                continue;
            }
            if (code == 7) {
                Sprite s;
                s.at = vertex(r[1]);
                // Words 2 to 5 hold the texel box's left, top, right and bottom, shifted down 8
                // bits; width and height are at least 1.
                s.left = r[2] >> 8;
                s.top = r[3] >> 8;
                s.width = std::max(1, (r[4] - r[2]) >> 8);
                s.height = std::max(1, (r[5] - r[3]) >> 8);
                s.anchor_x = s.width / 2;
                s.anchor_y = s.height / 2;
                s.page = r[6] / kTexturePageBytes;
                // The race draws it at width / depth texels per pixel in 16.16.
                s.texel_size = r[7] / (65536.0 * kFocal);
                scene.sprites.push_back(s);
                continue;
            }
            Face face;
            face.p[0] = vertex(r[1]);
            face.p[1] = vertex(r[2]);
            face.p[2] = corners == 3 ? vertex(r[3]) : face.p[1];
            if (code == 11 || code == 12) {
                face.paint = Paint::Line;
                // A line keeps its colour in word 3.
                face.colour = static_cast<uint8_t>(r[3]);
            } else if (code == 13) {
                face.paint = Paint::Marker;
            } else if (code == 15) {
                face.paint = Paint::Flat;
                face.colour = static_cast<uint8_t>(r[4]);
            } else if (code == 20) {
                face.paint = Paint::Shadow;
                face.colour = static_cast<uint8_t>(r[4]);
            } else {
                // Codes 18 and 22 are see-through, 19 and 23 shaded textures, and 17 and 21 plain
                // textured.
                face.paint = code == 18 || code == 22 ? Paint::SeeThrough
                             : code == 19 || code == 23 ? Paint::ShadeTex
                                                        : Paint::Textured;
                for (int c = 0; c < 3; ++c) {
                    face.u[c] = r[4 + 2 * c];
                    face.v[c] = r[5 + 2 * c];
                }
                face.page = r[10] / kTexturePageBytes;
            }
            // A barrier's top is flat but stands above the ground behind it.
            const auto material = static_cast<int32_t>(static_cast<uint32_t>(r[0]) >> 16);
            const bool barrier = material == track::kCodeWall || material == track::kCodeMetal;
            const bool flat = corners == 3 && lies_flat(face) && !barrier;
            // Standing covers non-flat faces and barriers. Flat shadows and shaded textures are
            // decals, other flat faces on road pieces are road, and the rest are terrain.
            face.layer = !flat ? kLayerStanding
                         : face.paint == Paint::Shadow || face.paint == Paint::ShadeTex ? kLayerDecal
                         : road ? kLayerRoad
                                : kLayerTerrain;
            scene.faces.push_back(face);
        }
    }
    scene.path = chain_path(origins, kinds);
    for (size_t i = 0; i < origins.size(); ++i) {
        // Road origins include the start and marker pieces, though the path leaves the marker out.
        if ((kinds[i] & 0xFFF) < 50 && (kinds[i] & 0xFFF) != 8) {
            scene.road.push_back(origins[i]);
        }
    }
    return scene.path.size() >= 4;
}

Scene make_scene(const DataTree& tree) {
    Scene scene;
    const Bytes* plc = tree.find("LEVELS/CANADA/CANADA.PLC");
    const Bytes* msh = tree.find("LEVELS/CANADA/CANADA.MSH");
    if (plc != nullptr && msh != nullptr && read_track(*plc, *msh, scene)) {
        // The track brings its own trees. Its road is twice as wide as the ring's: the camera
        // rides higher, looks closer ahead so that it follows the bends, and sees as far as the
        // race's view.
        scene.from_track = true;
        scene.one_sided = true;
        scene.eye_height = 120;
        scene.look_ahead = 300;
        scene.far = 5000;
        add_distant_pines(scene, scene.road);
        return scene;
    }
    // A failed read_track may have left faces and sprites behind, so the scene starts again empty.
    scene = Scene{};
    ShapeWriter w;
    write_terrain(w);
    write_ring(w);
    write_rocks(w);
    // The written ring always gives a 39-point path: piece 0 and pieces 2 to 39.
    read_track(bytes_of(w.plc), bytes_of(w.msh), scene);
    add_trees(scene);
    return scene;
}

// Pages are 256 texels wide. Each tile is painted at its origin, and every texel no tile covers
// stays 0.
Bytes stand_in_level_texture() {
    Bytes tex(static_cast<size_t>(kLevelTilePages) * kTexturePageBytes, 0);
    const Noise noise{0x7E47u};
    for (int t = 0; t < static_cast<int>(Tile::Count); ++t) {
        const auto tile = static_cast<Tile>(t);
        const TileOrigin o = tile_origin(tile);
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                // Offsetting x by 64 per tile gives each tile its own noise.
                const double n = noise.at(x + 64 * t, y);
                uint8_t c = 0;
                switch (tile) {
                case Tile::Road: c = ramp_noise(pal::kRampRoad, 5, 8, n); break;
                case Tile::RoadEdge: c = x < 5 ? pal::kRampGrey.at(7) : ramp_noise(pal::kRampRoad, 5, 8, n); break;
                case Tile::StartLine: c = ((x / 8 + y / 8) % 2 == 0) ? pal::kRampGrey.at(0) : pal::kRampGrey.at(7); break;
                case Tile::Verge: c = ramp_noise(pal::kRampVerge, 6, 10, n); break;
                case Tile::VergeAlt: c = ramp_noise(pal::kRampVerge, 4, 12, n * n); break;
                case Tile::Ground: c = ramp_noise(pal::kRampGround, 5, 9, n); break;
                case Tile::Rock: c = ramp_noise(pal::kRampRock, 4, 11, n); break;
                case Tile::WallStripe: c = ((x + y) / 10) % 2 == 0 ? pal::kRampRed.at(5) : pal::kRampGrey.at(7); break;
                case Tile::Foliage: {
                    // A fir: a trunk under a triangle of needles, see-through around it.
                    const int half = (y * 30) / 54;
                    if (y < 54 && std::abs(x - 32) <= half) {
                        // The shade range shifts one step every 10 rows.
                        c = ramp_noise(pal::kRampFoliage, 3 + y / 10, 7 + y / 10, n);
                    } else if (y >= 54 && std::abs(x - 32) <= 3) {
                        c = ramp_noise(pal::kRampRock, 2, 4, n);
                    }
                    break;
                }
                case Tile::Bark: c = ramp_noise(pal::kRampRock, 2, 5, n); break;
                default: c = ramp_noise(pal::kRampGrey, 3, 5, n); break;
                }
                // The byte offset is page start + row * 256 + column.
                tex[static_cast<size_t>(o.page) * kTexturePageBytes + static_cast<size_t>(o.y + y) * 256 +
                    static_cast<size_t>(o.x + x)] = c;
            }
        }
    }
    return tex;
}

}  // namespace zv::datagen::film
