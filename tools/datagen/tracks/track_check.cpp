/*
 * Reads a built level's files back the way the race reads them and lists every rule they break. A
 * Checker parses placements and meshes, moves road pieces by the race's re-centring rule, turns
 * triangles into world faces, walks the section chain, and then checks gates, the surface grid,
 * animation records and view capacity. run calls these stages in a fixed order because later
 * stages read what earlier ones left: world faces, sections and headings, and the grid fields that
 * query needs. check_level fills a CheckedTrack for the caller, query_surface runs a whole check
 * and then probes the grid, and route_turns measures the bends of a checked route.
 */
#include "datagen/tracks/track_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "datagen/tracks/level_tiles.h"
#include "datagen/tracks/track_build.h"
#include "platform/le_bytes.h"
#include "race/road_centre.h"
#include "race/section_chain.h"
#include "race/track_file_layout.h"

namespace zv::datagen::track {
namespace {

// Used only to wrap heading differences in route_turns into the range from minus pi to pi.
constexpr double kTwoPi = 6.283185307179586;

// Callers check the range first.
uint32_t u32_at(const Bytes& b, size_t at) { return read_le32(b.data() + at); }
// The unsigned word is reinterpreted, so 0xFFFFFFFF reads as -1.
int32_t i32_at(const Bytes& b, size_t at) { return static_cast<int32_t>(u32_at(b, at)); }
// Zero-extends a 16-bit field, and i16_at below sign-extends the same bits, so 0xFFFF reads as
// 65535 here and as -1 there.
uint32_t u16_at(const Bytes& b, size_t at) { return read_le16(b.data() + at); }
int32_t i16_at(const Bytes& b, size_t at) { return static_cast<int16_t>(u16_at(b, at)); }

// Words per face code (0: the code ends the face list) and vertex numbers per face.
int face_words(int code) {
    // Indexed by the low byte of a face's code word. Each entry is the length of the whole face
    // record in 32-bit words, code word included, because read_placements reads vertex numbers
    // from word 1 onward and then steps by this length. Codes 24 and above return -1 and are
    // reported as unknown.
    static const int kWords[24] = {0, 3, 3, 0, 0, 0, 0, 9, 9, 0, 0, 4, 4, 6, 0, 5, 5, 11, 11, 11, 5, 11, 11, 11};
    return code >= 0 && code < 24 ? kWords[code] : -1;
}
// Codes 1, 2, 7 and 8 name one vertex and codes 11 to 13 name two. Every other code names three,
// and only those three-vertex faces take part in re-centring, world faces, gates and the surface
// grid.
int face_vertex_numbers(int code) {
    if (code == 1 || code == 2 || code == 7 || code == 8) {
        return 1;
    }
    return code >= 11 && code <= 13 ? 2 : 3;
}
// A textured face carries a texture page offset: codes 7 and 8 carry it in word 6 and the others
// in word 10. Codes 17 and up also carry six coordinate words in words 4 to 9.
bool face_textured(int code) { return code == 7 || code == 8 || (code >= 17 && code <= 23 && code != 20); }

// One mesh as read from .MSH, with vertices relative to its placement and y downward. faces holds
// only the faces read before an end code or the first bad record, so it can be shorter than
// face_count, which is the count the mesh header declares.
struct ShapeData {
    std::vector<std::array<int32_t, 3>> verts;
    struct F {
        int code;
        int32_t material;
        std::vector<int32_t> v;
    };
    std::vector<F> faces;  // as the renderer walks them
    int32_t face_count = 0;
};

// Kinds 0, 2 to 7 and 9 belong to the section chain. Marker (1), scenery (8) and all prop, trigger
// and animated kinds do not.
bool chain_kind(int32_t k) { return k == 0 || (k >= 2 && k <= 7) || k == 9; }

// A chain piece carries only a kind and a position, so the race's chain helpers judge pieces from
// what the placement file holds after re-centring.
ChainPiece chain_piece(const CheckedTrack::Object& o) { return {o.kind, o.x, o.y, o.z}; }
double heading(const CheckedTrack::Object& p, const CheckedTrack::Object& q) {
    return chain_heading(chain_piece(p), chain_piece(q));
}
double chain_distance(const CheckedTrack::Object& p, const CheckedTrack::Object& q) {
    return zv::chain_distance(chain_piece(p), chain_piece(q));
}

// One Checker does one check. It keeps references to the caller's name, files, problem list and
// result, so all of these must outlive it. shapes_ runs parallel to t_.objects, index for index,
// and headings_ runs parallel to t_.sections.
class Checker {
public:
    Checker(const std::string& name, const LevelBytes& f, std::vector<std::string>& problems, CheckedTrack& t)
        : name_(name), f_(f), problems_(problems), t_(t) {}
    void run();
    SurfaceAnswer query(int64_t x, int64_t y, int64_t z) const;
    // Height (upward) of the middle of a face the query found.
    int64_t face_height(const SurfaceAnswer& a) const;

private:
    const std::string& name_;
    const LevelBytes& f_;
    std::vector<std::string>& problems_;
    CheckedTrack& t_;
    std::vector<ShapeData> shapes_;
    std::vector<std::array<double, 2>> headings_;

    // A message longer than the 300-character buffer is cut short by snprintf rather than
    // overflowing it.
    template <typename... A>
    void problem(const char* fmt, A... args) {
        char text[300];
        std::snprintf(text, sizeof text, fmt, args...);
        problems_.push_back(name_ + ": " + text);
    }
    bool read_placements();
    void recentre();
    void world_faces();
    void section_chain();
    void gates();
    void surface();
    void animation();
    void capacity();
    // Surface grid, once read.
    bool grid_ok_ = false;
    int32_t cell_depth_ = 0, cell_width_ = 0, per_row_ = 0, rows_ = 0;
    uint32_t span_count_ = 0, l1_ = 0, l2_ = 0;
    size_t spans_at_ = 0, refs_at_ = 0;
};

// .PLC is a count word followed by 20-byte records: a word offset of the shape in .MSH, a packed
// kind word, then x, y and z. Only a bad file size returns at once. Other errors set ok to false
// but go on reading, so every problem in the file gets reported.
bool Checker::read_placements() {
    const Bytes& plc = *f_.plc;
    const Bytes& msh = *f_.msh;
    // The mesh file is read as whole 32-bit words and the placement file needs at least its count
    // word.
    if (plc.size() < 4 || msh.size() % 4 != 0) {
        problem("placement file of %zu bytes or mesh file of %zu bytes", plc.size(), msh.size());
        return false;
    }
    const int32_t count = i32_at(plc, 0);
    // The size must match exactly: a count of 3 needs 4 + 3 × 20 = 64 bytes.
    if (count < 0 || plc.size() != 4 + static_cast<size_t>(count) * 20) {
        problem(".PLC holds %zu bytes for %d placements", plc.size(), count);
        return false;
    }
    const size_t words = msh.size() / 4;
    // Texture page offsets are byte offsets into the level's tile pages, and this is their total
    // size.
    const int64_t texture_bytes = static_cast<int64_t>(kLevelTilePages) * kTexturePageBytes;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 4 + static_cast<size_t>(i) * 20;
        const int32_t offset = i32_at(plc, at);
        const uint32_t word = u32_at(plc, at + 4);
        CheckedTrack::Object o{};
        // The kind word packs four fields: kind in bits 0 to 11, view group in bits 12 to 15,
        // camera code in bits 16 to 23 and sign in bits 24 to 31. For example 0x01230064 gives
        // kind 100, view group 0, camera code 0x23 and sign 1.
        o.kind = static_cast<int32_t>(word & 0xFFF);
        o.view_group = static_cast<int32_t>((word >> 12) & 15);
        o.camera_code = static_cast<int32_t>((word >> 16) & 255);
        o.sign = static_cast<int32_t>(word >> 24);
        o.x = i32_at(plc, at + 8), o.y = i32_at(plc, at + 12), o.z = i32_at(plc, at + 16);
        // Placement x and z are shifted by the world origin to give world coordinates, which must
        // lie within 0 to 51200.
        if (o.x + kWorldOrigin < 0 || o.x + kWorldOrigin > kWorldSize || o.z + kWorldOrigin < 0 ||
            o.z + kWorldOrigin > kWorldSize) {
            problem("placement %d lies outside the world at (%d, %d)", i, o.x, o.z);
            ok = false;
        }
        ShapeData s;
        // The offset must leave room for the two header words, the vertex count and the face
        // count. A bad offset still pushes the object with an empty shape, so objects and shapes_
        // keep matching indices.
        if (offset < 0 || static_cast<size_t>(offset) + 2 > words) {
            problem("placement %d: shape offset %d outside the %zu mesh words", i, offset, words);
            ok = false;
            t_.objects.push_back(o);
            shapes_.push_back(s);
            continue;
        }
        size_t w = static_cast<size_t>(offset);
        const int32_t nv = i32_at(msh, 4 * w), nf = i32_at(msh, 4 * w + 4);
        w += 2;
        // The 64-bit product keeps a huge vertex count from wrapping. words - w cannot underflow,
        // because the check above left at least two words at the offset.
        if (nv < 0 || nf < 0 || static_cast<uint64_t>(nv) * 3 > words - w) {
            problem("placement %d: shape at word %d has %d vertices, %d faces", i, offset, nv, nf);
            ok = false;
        } else {
            for (int32_t v = 0; v < nv; ++v, w += 3) {
                s.verts.push_back({i32_at(msh, 4 * w), i32_at(msh, 4 * w + 4), i32_at(msh, 4 * w + 8)});
            }
            s.face_count = nf;
            for (int32_t fi = 0; fi < nf; ++fi) {
                // The mesh header can promise more faces than the file holds, so each face start
                // is checked against the file's end.
                if (w >= words) {
                    problem("placement %d: face %d starts past the mesh file's end", i, fi);
                    ok = false;
                    break;
                }
                const uint32_t code_word = u32_at(msh, 4 * w);
                const int code = static_cast<int>(code_word & 0xFF);
                const int len = face_words(code);
                if (len < 0) {
                    problem("placement %d: face %d has the unknown code %d", i, fi, code);
                    ok = false;
                    break;
                }
                // An end code stops the face list before nf faces have been read, and this is not
                // counted as an error.
                if (len == 0) {
                    break;
                }
                if (static_cast<size_t>(len) > words - w) {
                    problem("placement %d: face %d runs past the mesh file's end", i, fi);
                    ok = false;
                    break;
                }
                // The face's surface material sits in the upper 16 bits of its code word.
                ShapeData::F face{code, static_cast<int32_t>(code_word >> 16), {}};
                for (int k = 1; k <= face_vertex_numbers(code); ++k) {
                    const int32_t v = i32_at(msh, 4 * (w + static_cast<size_t>(k)));
                    if (v < 0 || v >= nv) {
                        problem("placement %d: face %d names vertex %d of %d", i, fi, v, nv);
                        ok = false;
                    }
                    face.v.push_back(v);
                }
                if (face_textured(code)) {
                    // The page offset must be a whole multiple of the page size and the page must
                    // end within the level's pages.
                    const size_t page_word = w + (code == 7 || code == 8 ? 6 : 10);
                    const int64_t page = i32_at(msh, 4 * page_word);
                    if (page < 0 || page % kTexturePageBytes != 0 || page + kTexturePageBytes > texture_bytes) {
                        problem("placement %d: face %d reads texture page offset %lld", i, fi, static_cast<long long>(page));
                        ok = false;
                    }
                    if (code >= 17) {
                        for (size_t k = 4; k < 10; ++k) {
                            const int32_t uv = i32_at(msh, 4 * (w + k));
                            // Each texture coordinate must fit in 16 bits, from 0 to 0xFFFF.
                            if (uv < 0 || uv > 0xFFFF) {
                                problem("placement %d: face %d has texture coordinate %d off its page", i, fi, uv);
                                ok = false;
                            }
                        }
                    }
                }
                s.faces.push_back(std::move(face));
                w += static_cast<size_t>(len);
            }
        }
        // These counts are what capacity() adds up per view.
        o.faces = static_cast<int32_t>(s.faces.size());
        o.vertices = static_cast<int32_t>(s.verts.size());
        t_.objects.push_back(o);
        shapes_.push_back(std::move(s));
    }
    return ok;
}

// Road pieces move to the mean of their road faces, their vertices move the other way, by the
// race's own rule.
void Checker::recentre() {
    // Only kinds up to kMaxRecentredKind are moved. Each triangle feeds RoadCentre with its
    // material, and RoadCentre decides which faces count toward the centre.
    for (size_t i = 0; i < t_.objects.size(); ++i) {
        CheckedTrack::Object& o = t_.objects[i];
        ShapeData& s = shapes_[i];
        if (o.kind > kMaxRecentredKind) {
            continue;
        }
        RoadCentre centre;
        for (const auto& f : s.faces) {
            if (f.v.size() == 3) {
                centre.add_triangle(f.material, s.verts[static_cast<size_t>(f.v[0])].data(),
                                    s.verts[static_cast<size_t>(f.v[1])].data(), s.verts[static_cast<size_t>(f.v[2])].data());
            }
        }
        const std::array<int32_t, 3> from = {o.x, o.y, o.z};
        std::array<int32_t, 3> to = from;
        // When the rule finds no centre, or the centre equals the current position, the piece is
        // left alone.
        if (!centre.centre(o.x, o.y, o.z, to) || to == from) {
            continue;
        }
        // A chain piece that moves is reported, yet it is still moved, so the later stages see the
        // positions the race would use.
        if (chain_kind(o.kind)) {
            problem("road piece %zu moves from (%d, %d, %d) to (%d, %d, %d) when re-centred", i, o.x, o.y, o.z, to[0],
                    to[1], to[2]);
        }
        for (auto& p : s.verts) {
            move_vertex_to_centre(p.data(), from, to);
        }
        o.x = to[0], o.y = to[1], o.z = to[2];
    }
}

// Runs after recentre, so it uses the moved positions and vertices. x and z gain the world origin,
// and y flips from downward to upward: a vertex at y 30 under an object at y 200 ends up at height
// 170. Only three-vertex faces are kept.
void Checker::world_faces() {
    for (size_t i = 0; i < t_.objects.size(); ++i) {
        const CheckedTrack::Object& o = t_.objects[i];
        for (const auto& f : shapes_[i].faces) {
            if (f.v.size() != 3) {
                continue;
            }
            CheckedTrack::Face face{static_cast<int32_t>(i), f.material, {}};
            for (size_t k = 0; k < 3; ++k) {
                const auto& p = shapes_[i].verts[static_cast<size_t>(f.v[k])];
                face.w[k] = {static_cast<int64_t>(p[0]) + o.x + kWorldOrigin, static_cast<int64_t>(o.y) - p[1],
                             static_cast<int64_t>(p[2]) + o.z + kWorldOrigin};
            }
            t_.faces.push_back(face);
        }
    }
}

// The section chain, walked by the race's own code; then every road piece must be in it.
void Checker::section_chain() {
    // Feeds every placement, not just road pieces, to the race's walker, because object_section is
    // indexed by placement.
    std::vector<CheckedTrack::Object>& obj = t_.objects;
    std::vector<ChainPiece> pieces;
    for (const CheckedTrack::Object& o : obj) {
        pieces.push_back(chain_piece(o));
    }
    auto chain = std::make_unique<SectionChain>();
    std::string why;
    const bool walked = walk_section_chain(pieces.data(), static_cast<int32_t>(pieces.size()), *chain, &why);
    // The road piece count is stored even when the walk fails, so reports still show it.
    t_.road_pieces = chain->road_pieces;
    if (!walked) {
        problem("section chain: %s", why.c_str());
        return;
    }
    // Each section holds two slots, route 0 and route 1. A negative slot means that section has no
    // piece on that route.
    for (int32_t k = 0; k < chain->count; ++k) {
        const TrackSection& sec = chain->sections[static_cast<size_t>(k)];
        t_.sections.push_back(sec.piece);
        headings_.push_back(sec.heading);
    }
    for (size_t i = 0; i < obj.size(); ++i) {
        obj[i].section = chain->object_section[i];
    }
    for (size_t i = 0; i < obj.size(); ++i) {
        if (chain_kind(obj[i].kind) && obj[i].section == kNoSection) {
            problem("road piece %zu (kind %d) is not in the section chain", i, obj[i].kind);
        }
    }
    // A chain that jumps across the map has taken a wrong piece.
    std::vector<double> steps_len;
    // Measures one step from each present piece to the next piece on its route. The last section
    // steps back to the start piece, and only route 0 steps are added to the lap length.
    for (size_t k = 0; k < t_.sections.size(); ++k) {
        for (int slot = 0; slot < 2; ++slot) {
            const int p = t_.sections[k][static_cast<size_t>(slot)];
            if (p < 0) {
                continue;
            }
            int q = -1;
            if (k + 1 < t_.sections.size()) {
                q = t_.sections[k + 1][static_cast<size_t>(slot)];
                // Skips the run of sections whose route 1 slot is -2 and steps to the route 0
                // piece after it, which is taken to be the join. std::min keeps j inside the list
                // when the run reaches the end.
                if (q < 0 && slot == 1) {
                    // The last piece of a shorter route 1 leads to the join.
                    size_t j = k + 1;
                    while (j < t_.sections.size() && t_.sections[j][1] == -2) {
                        ++j;
                    }
                    q = t_.sections[std::min(j, t_.sections.size() - 1)][0];
                } else if (q < 0) {
                    q = t_.sections[k + 1][0];
                }
            } else {
                q = t_.sections[0][0];
            }
            const double d = chain_distance(obj[static_cast<size_t>(p)], obj[static_cast<size_t>(q)]);
            steps_len.push_back(d);
            if (slot == 0) {
                t_.lap_units += d;
            }
        }
    }
    std::vector<double> sorted = steps_len;
    std::sort(sorted.begin(), sorted.end());
    // Takes the upper middle value, index size/2: for both 5 and 4 steps this is sorted[2].
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    // i walks steps_len in the order it was filled, because this loop skips exactly the same empty
    // slots.
    for (size_t k = 0, i = 0; k < t_.sections.size(); ++k) {
        for (int slot = 0; slot < 2; ++slot) {
            if (t_.sections[k][static_cast<size_t>(slot)] < 0) {
                continue;
            }
            // With a median step of 300 units, a step longer than 565 is reported.
            if (steps_len[i] > 1.75 * median + 40) {
                problem("section %zu slot %d: the chain jumps %.0f units (usual step %.0f)", k, slot, steps_len[i],
                        median);
            }
            ++i;
        }
    }
}

// Gate ends must lie on the road's outer edges. First, every edge of every road triangle (material
// below 10) of every chain piece is counted, so that an edge counted once belongs to no
// neighbouring piece.
void Checker::gates() {
    // Edges of the road that no neighbouring piece shares are its sides.
    std::map<std::array<int64_t, 4>, int> shared;
    // The key uses x and z only, ordered so that u–v and v–u give the same key, so neighbours
    // whose shared edge differs only in height still match.
    auto edge_key = [](const std::array<int64_t, 3>& u, const std::array<int64_t, 3>& v) {
        std::array<int64_t, 4> k{u[0], u[2], v[0], v[2]};
        if (std::make_pair(v[0], v[2]) < std::make_pair(u[0], u[2])) {
            k = {v[0], v[2], u[0], u[2]};
        }
        return k;
    };
    for (const CheckedTrack::Face& f : t_.faces) {
        if (f.material < 10 && chain_kind(t_.objects[static_cast<size_t>(f.object)].kind)) {
            for (size_t e = 0; e < 3; ++e) {
                ++shared[edge_key(f.w[e], f.w[(e + 1) % 3])];
            }
        }
    }
    const Bytes& tri = *f_.tri;
    const size_t count = t_.objects.size();
    // .TRI must hold a record for every placement, not only for the chain pieces.
    if (tri.size() < gate_record_at(static_cast<int32_t>(count))) {
        problem(".TRI holds %zu bytes, %zu records need %zu", tri.size(), count, gate_record_at(static_cast<int32_t>(count)));
        return;
    }
    for (size_t k = 0; k < t_.sections.size(); ++k) {
        for (int slot = 0; slot < 2; ++slot) {
            const int p = t_.sections[k][static_cast<size_t>(slot)];
            if (p < 0) {
                continue;
            }
            const size_t at = gate_record_at(p);
            // The two gate ends are vertex numbers within the piece's own shape, and split must be
            // 0, 1 or 2.
            const int32_t a = i16_at(tri, at + kGateEndAAt), b = i16_at(tri, at + kGateEndBAt);
            const int32_t split = tri[at + kGateSplitAt];
            const ShapeData& s = shapes_[static_cast<size_t>(p)];
            if (a < 0 || b < 0 || a >= static_cast<int32_t>(s.verts.size()) || b >= static_cast<int32_t>(s.verts.size()) ||
                a == b || split > 2) {
                problem("piece %d: gate between vertices %d and %d (split %d) of %zu", p, a, b, split, s.verts.size());
                continue;
            }
            // The gate kind byte must equal the material of the piece's first road face, or 255
            // when the piece has no road face. Values above 255 are clamped before the comparison.
            if (tri[at + kGateKindAt] != static_cast<uint8_t>(std::min<int32_t>(255, [&] {
                    for (const auto& f : s.faces) {
                        if (f.material < 10) {
                            return f.material;
                        }
                    }
                    return 255;
                }()))) {
                problem("piece %d: gate kind %d is not its road's surface code", p, tri[at + kGateKindAt]);
            }
            // Both ends must sit on the outline of the piece's road faces.
            std::map<std::pair<int32_t, int32_t>, int> edges;
            std::set<int32_t> road_verts;
            // Counts edges by vertex number within this piece only. An outline edge is one used by
            // a single face here and by no other piece's face in the world-wide count.
            for (const auto& f : s.faces) {
                if (f.v.size() != 3 || f.material >= 10) {
                    continue;
                }
                for (size_t e = 0; e < 3; ++e) {
                    const int32_t u = f.v[e], v = f.v[(e + 1) % 3];
                    ++edges[{std::min(u, v), std::max(u, v)}];
                    road_verts.insert(u);
                }
            }
            const CheckedTrack::Object& o = t_.objects[static_cast<size_t>(p)];
            auto world = [&](int32_t v) {
                const auto& q = s.verts[static_cast<size_t>(v)];
                return std::array<int64_t, 3>{static_cast<int64_t>(q[0]) + o.x + kWorldOrigin, static_cast<int64_t>(o.y) - q[1],
                                              static_cast<int64_t>(q[2]) + o.z + kWorldOrigin};
            };
            std::set<int32_t> outline;
            for (const auto& [e, n] : edges) {
                if (n == 1 && shared[edge_key(world(e.first), world(e.second))] == 1) {
                    outline.insert(e.first);
                    outline.insert(e.second);
                }
            }
            if (!outline.count(a) || !outline.count(b)) {
                problem("piece %d: gate ends %d and %d are not on the road's edges", p, a, b);
            }
            const auto wa = world(a), wb = world(b);
            // The gate's width is measured in plan (x and z), and anything under 120 units is
            // reported.
            if (std::hypot(static_cast<double>(wa[0] - wb[0]), static_cast<double>(wa[2] - wb[2])) < 120) {
                problem("piece %d: gate is only %.0f units wide", p,
                        std::hypot(static_cast<double>(wa[0] - wb[0]), static_cast<double>(wa[2] - wb[2])));
            }
            // The gate is stored in world coordinates with its section and slot, for later tests
            // to read.
            t_.gates.push_back({static_cast<int32_t>(k), slot, wa, wb, split});
        }
    }
}

// Averages the face's three vertex y values, which point downward, and subtracts the result from
// the object's upward y. The integer division truncates toward zero.
int64_t Checker::face_height(const SurfaceAnswer& a) const {
    const ShapeData& s = shapes_[static_cast<size_t>(a.object)];
    const auto& f = s.faces[static_cast<size_t>(a.face)];
    return t_.objects[static_cast<size_t>(a.object)].y -
           (static_cast<int64_t>(s.verts[static_cast<size_t>(f.v[0])][1]) + s.verts[static_cast<size_t>(f.v[1])][1] +
            s.verts[static_cast<size_t>(f.v[2])][1]) / 3;
}

// When the grid has not passed surface(), or the point lies off the grid, the answer is returned
// untouched.
SurfaceAnswer Checker::query(int64_t x, int64_t y, int64_t z) const {
    SurfaceAnswer best;
    if (!grid_ok_ || x < 0 || z < 0) {
        return best;
    }
    // Finds the cell from x and z. With a cell width of 512, x = 1300 falls in column 2.
    const int64_t cx = x / cell_width_, cz = z / cell_depth_;
    if (cx >= per_row_ || cz >= rows_) {
        return best;
    }
    const Bytes& srf = *f_.srf;
    const size_t cell = static_cast<size_t>(cz * per_row_ + cx);
    const size_t entry = kSurfaceHeaderBytes + cell * kSurfaceCellBytes;
    // Each cell names two runs of span references. References of the second run start after the
    // l1_ references of the first list, and their spans are tested backward.
    const uint32_t second_at = u32_at(srf, entry + kCellSecondStartAt), first_at = u32_at(srf, entry + kCellFirstStartAt);
    const uint32_t n1 = u16_at(srf, entry + kCellFirstCountAt), n2 = u16_at(srf, entry + kCellSecondCountAt);
    int64_t best_pen = 0;
    auto consider = [&](uint32_t ref, bool backward) {
        const size_t at = spans_at_ + ref;
        const int32_t face = i16_at(srf, at + kSpanFaceAt);
        // The span stores the object as a byte offset into the object records, so dividing by the
        // record size gives the placement index.
        const int32_t object = i32_at(srf, at + kSpanObjectAt) / kSurfaceObjectRecordBytes;
        if (!span_covers(i32_at(srf, at + kSpanXAt), i32_at(srf, at + kSpanZAt), i32_at(srf, at + kSpanSlope1At),
                         i32_at(srf, at + kSpanSlope2At), i16_at(srf, at + kSpanLengthAt), backward, x, z)) {
            return;
        }
        const ShapeData& s = shapes_[static_cast<size_t>(object)];
        const auto& f = s.faces[static_cast<size_t>(face)];
        const CheckedTrack::Object& o = t_.objects[static_cast<size_t>(object)];
        const int64_t mean = o.y - (static_cast<int64_t>(s.verts[static_cast<size_t>(f.v[0])][1]) +
                                    s.verts[static_cast<size_t>(f.v[1])][1] + s.verts[static_cast<size_t>(f.v[2])][1]) / 3;
        // The penalty depends on how far the face lies above or below the probe. The first
        // covering span always wins, and later ones replace it only when surface_candidate_wins
        // says so.
        const int64_t pen = surface_penalty(mean - y);
        if (best.code < 0 || surface_candidate_wins(best.code, best_pen, f.material, pen)) {
            best = {f.material, object, face};
            best_pen = pen;
        }
    };
    for (uint32_t i = 0; i < n1; ++i) {
        consider(u32_at(srf, refs_at_ + first_at + 4 * i), false);
    }
    for (uint32_t i = 0; i < n2; ++i) {
        consider(u32_at(srf, refs_at_ + kSurfaceRefBytes * static_cast<size_t>(l1_) + second_at + 4 * i), true);
    }
    return best;
}

// Validates the layout against the placement count, then checks each span's face and length. The
// loop stops at the first bad span, so only that span is reported.
void Checker::surface() {
    const Bytes& srf = *f_.srf;
    SurfaceFileLayout l;
    std::string why;
    if (!surface_file_check(srf.data(), srf.size(), static_cast<int32_t>(t_.objects.size()), l, &why)) {
        problem(".SRF: %s", why.c_str());
        return;
    }
    cell_depth_ = l.cell_depth, cell_width_ = l.cell_width, per_row_ = l.per_row, rows_ = l.rows;
    span_count_ = l.span_count, l1_ = l.first_length, l2_ = l.second_length;
    spans_at_ = l.spans_at;
    refs_at_ = l.refs_at;
    bool ok = true;
    for (uint32_t i = 0; i < span_count_ && ok; ++i) {
        const size_t at = spans_at_ + static_cast<size_t>(i) * kSurfaceSpanBytes;
        const int32_t object = i32_at(srf, at + kSpanObjectAt) / kSurfaceObjectRecordBytes;
        const int32_t face = i16_at(srf, at + kSpanFaceAt);
        const int32_t len = i16_at(srf, at + kSpanLengthAt);
        const ShapeData& s = shapes_[static_cast<size_t>(object)];
        if (face < 0 || static_cast<size_t>(face) >= s.faces.size() || s.faces[static_cast<size_t>(face)].v.size() != 3 ||
            len < 0 || i32_at(srf, at + kSpanSlope1At) > i32_at(srf, at + kSpanSlope2At)) {
            problem(".SRF span %u: face %d of object %d, length %d", i, face, object, len);
            ok = false;
        }
    }
    if (!ok) {
        return;
    }
    // Set only after every span has passed, so query never reads a face that is not a triangle.
    grid_ok_ = true;
    // Every point of the road answers a query: corners, edge middles and inner points of every
    // road triangle; inside the triangles the answer is road or water.
    int misses = 0;
    for (const CheckedTrack::Face& f : t_.faces) {
        const CheckedTrack::Object& o = t_.objects[static_cast<size_t>(f.object)];
        if (!chain_kind(o.kind) || f.material >= 10) {
            continue;
        }
        // Weights for the three corners, three edge middles, the centroid and three inner points
        // leaning toward each corner. Points 6 and up count as inner.
        static const double kPoints[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}, {0, 0.5, 0.5},
                                            {0.5, 0, 0.5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.7, 0.15, 0.15},
                                            {0.15, 0.7, 0.15}, {0.15, 0.15, 0.7}};
        for (int k = 0; k < 10; ++k) {
            double p[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                for (int v = 0; v < 3; ++v) {
                    p[c] += kPoints[k][v] * static_cast<double>(f.w[static_cast<size_t>(v)][static_cast<size_t>(c)]);
                }
            }
            // Whole points inside the triangle (a rounded edge point may fall just outside it).
            int64_t x = std::llround(p[0]), h = std::llround(p[1]), z = std::llround(p[2]);
            const double cx = (static_cast<double>(f.w[0][0]) + f.w[1][0] + f.w[2][0]) / 3;
            const double cz = (static_cast<double>(f.w[0][2]) + f.w[1][2] + f.w[2][2]) / 3;
            bool inside = false;
            // Rounding can put a point one unit outside its triangle, so up to two one-unit nudges
            // toward the centroid in x and z are tried.
            for (int nudge = 0; nudge < 3 && !inside; ++nudge) {
                if (nudge > 0) {
                    x += cx > static_cast<double>(x) ? 1 : (cx < static_cast<double>(x) ? -1 : 0);
                    z += cz > static_cast<double>(z) ? 1 : (cz < static_cast<double>(z) ? -1 : 0);
                }
                int64_t sgn[3];
                for (size_t e = 0; e < 3; ++e) {
                    const auto& u = f.w[e];
                    const auto& v = f.w[(e + 1) % 3];
                    // Gives the cross product sign of each edge. The point is inside, edges
                    // included, when all three signs agree or are zero.
                    sgn[e] = (v[0] - u[0]) * (z - u[2]) - (v[2] - u[2]) * (x - u[0]);
                }
                inside = (sgn[0] >= 0 && sgn[1] >= 0 && sgn[2] >= 0) || (sgn[0] <= 0 && sgn[1] <= 0 && sgn[2] <= 0);
            }
            if (!inside) {
                continue;
            }
            // Probes 50 units above the road point.
            const SurfaceAnswer a = query(x, h + 50, z);
            const bool inner = k >= 6;
            // Where roads pass over each other the answer must be the road at the probe's level.
            if (a.code < 0 || (inner && a.code >= 40) || std::abs(face_height(a) - h) > 100) {
                // Only the first five misses are listed one by one, and the total follows after
                // the loop.
                if (++misses <= 5) {
                    problem("road point (%lld, %lld, %lld) of piece %d: the surface grid answers code %d",
                            static_cast<long long>(x), static_cast<long long>(h), static_cast<long long>(z), f.object,
                            a.code);
                }
            }
        }
    }
    if (misses > 5) {
        problem("%d road points missed by the surface grid in all", misses);
    }
}

// .POS begins with one word per placement: -1 for none, otherwise an offset from that entry's own
// word index, so entry 3 holding 10 points at word 13. The record must lie after this table. Its
// first word is the frame count, and it spans 2 + 6 × frames words, so 4 frames need 26 words.
void Checker::animation() {
    const Bytes& pos = *f_.pos;
    const size_t count = t_.objects.size();
    if (pos.size() % 4 != 0 || pos.size() / 4 < count) {
        problem(".POS of %zu bytes lacks one entry per placement (%zu)", pos.size(), count);
        return;
    }
    const int64_t words = static_cast<int64_t>(pos.size() / 4);
    for (size_t p = 0; p < count; ++p) {
        const int32_t o = i32_at(pos, 4 * p);
        if (o == -1) {
            continue;
        }
        const int64_t at = static_cast<int64_t>(o) + static_cast<int64_t>(p);
        if (at < static_cast<int64_t>(count) || at + 2 > words) {
            problem(".POS entry %zu points at word %lld outside the records", p, static_cast<long long>(at));
            continue;
        }
        const int32_t frames = i32_at(pos, static_cast<size_t>(at) * 4);
        if (frames < 1 || at + 2 + 6 * static_cast<int64_t>(frames) > words) {
            problem(".POS record of placement %zu: %d frames do not fit the file", p, frames);
        }
    }
}

// Views along the track must fit the renderer: a camera above each piece looking along the road
// gathers the objects of about 21 x 21 cells a little ahead of it.
void Checker::capacity() {
    // Uses each section's route 0 piece and heading, on cells of 256 units. The view centre lies 4
    // cells along the heading (heading 0 shifts z by +4), and objects within 10 cells each way are
    // counted. An object is skipped only when both it and the camera piece have different non-zero
    // view groups.
    for (size_t k = 0; k < t_.sections.size(); ++k) {
        const CheckedTrack::Object& p = t_.objects[static_cast<size_t>(t_.sections[k][0])];
        const double h = headings_[k][0];
        const int64_t cx = (p.x + kWorldOrigin) / 256 + std::lround(4 * std::sin(h));
        const int64_t cz = (p.z + kWorldOrigin) / 256 + std::lround(4 * std::cos(h));
        int64_t verts = 0, faces = 0, objects = 0;
        for (const CheckedTrack::Object& o : t_.objects) {
            if (o.view_group != 0 && p.view_group != 0 && o.view_group != p.view_group) {
                continue;
            }
            const int64_t ox = (o.x + kWorldOrigin) / 256, oz = (o.z + kWorldOrigin) / 256;
            if (std::abs(ox - cx) <= 10 && std::abs(oz - cz) <= 10) {
                verts += o.vertices;
                faces += o.faces;
                ++objects;
            }
        }
        t_.worst_view_vertices = std::max(t_.worst_view_vertices, static_cast<int32_t>(verts));
        t_.worst_view_faces = std::max(t_.worst_view_faces, static_cast<int32_t>(faces));
        t_.worst_view_objects = std::max(t_.worst_view_objects, static_cast<int32_t>(objects));
    }
    // Room for the transformed vertices (60000) and draw commands (14000) of one view.
    if (t_.worst_view_vertices > 60000 || t_.worst_view_faces > 14000 || t_.worst_view_objects > 1500) {
        problem("a view gathers %d vertices, %d faces, %d objects", t_.worst_view_vertices, t_.worst_view_faces,
                t_.worst_view_objects);
    }
}

// Only unreadable placements stop the check. Every later stage reports and returns on its own, so
// one bad file does not hide the problems of the others.
void Checker::run() {
    if (!read_placements()) {
        return;
    }
    // The race's world holds 1500 objects; effects, cars and weather take about 1000 of them.
    size_t created = 0;
    // Kinds 350 and 351 are left out of the count.
    for (const auto& o : t_.objects) {
        created += (o.kind < 350 || o.kind > 351) ? 1 : 0;
    }
    if (created > 480) {
        problem("%zu placements become world objects, the level's share is 480", created);
    }
    recentre();
    world_faces();
    section_chain();
    gates();
    surface();
    animation();
    capacity();
}

}  // namespace

// On route 1, a section uses slot 1 unless that slot is -1, and negative pieces are dropped, so
// route 1 follows route 0 outside the fork. Each turn is the heading out minus the heading in,
// wrapped around the loop by index modulo n. For example, a heading in of 6.2 and a heading out of
// 0.1 give -6.1, which wraps to about +0.18. Fewer than three pieces give no turns.
std::vector<RouteTurn> route_turns(const CheckedTrack& t, int route) {
    std::vector<int32_t> pieces;
    for (const auto& slots : t.sections) {
        const int32_t p = route == 1 && slots[1] != -1 ? slots[1] : slots[0];
        if (p >= 0) {
            pieces.push_back(p);
        }
    }
    std::vector<RouteTurn> out;
    const size_t n = pieces.size();
    if (n < 3) {
        return out;
    }
    auto object = [&](size_t i) -> const CheckedTrack::Object& { return t.objects.at(static_cast<size_t>(pieces[i % n])); };
    for (size_t i = 0; i < n; ++i) {
        double d = heading(object(i), object(i + 1)) - heading(object(i + n - 1), object(i));
        d -= kTwoPi * std::round(d / kTwoPi);
        // Headings grow to the right: x grows to the left seen along +z.
        out.push_back({object(i).section, d});
    }
    return out;
}

// Runs a whole check, discarding its problems, so that the grid is read and validated before any
// probe. A height is filled in only for points that hit a face.
std::vector<SurfaceAnswer> query_surface(const LevelBytes& files, const std::vector<std::array<int64_t, 3>>& points) {
    std::vector<std::string> problems;
    CheckedTrack t;
    const std::string name = "query";
    Checker c(name, files, problems, t);
    c.run();
    std::vector<SurfaceAnswer> out;
    for (const auto& p : points) {
        SurfaceAnswer a = c.query(p[0], p[1], p[2]);
        if (a.code >= 0) {
            a.height = c.face_height(a);
        }
        out.push_back(a);
    }
    return out;
}

void check_level(const std::string& name, const LevelBytes& files, std::vector<std::string>& problems,
                 CheckedTrack* out) {
    // The result is reset first, so nothing left from an earlier use of out mixes into this check.
    // When out is null, a local result takes the findings.
    CheckedTrack local;
    CheckedTrack& t = out != nullptr ? *out : local;
    t = CheckedTrack{};
    Checker(name, files, problems, t).run();
}

}  // namespace zv::datagen::track
