// The level's geometry files: shapes (.MSH), placements (.PLC), animation records (.POS), route
// gates (.TRI) and the surface grid (.SRF).
#include <algorithm>
#include <array>
#include <stdexcept>

#include "datagen/tracks/track_build.h"
#include "datagen/tracks/track_check.h"
#include "race/track_file_layout.h"

namespace zv::datagen::track {
namespace {

// Stores the value's two's-complement bits through the unsigned writer, so -1 goes out as
// 0xFFFFFFFF.
void put_i32(Bytes& out, int32_t v) { put_u32(out, static_cast<uint32_t>(v)); }

// One half of an upward ground triangle as the grid stores it: the apex (x, z), left and right
// x-slopes, a run of length units in z, and the face and object it came from. xmin to zmax only
// choose grid cells and are never written out.
struct Span {
    int32_t x, z, slope1, slope2;
    int32_t length;
    int32_t face;
    int32_t object;
    bool backward;  // runs towards smaller z (second list)
    // The x bounds are the whole triangle's, widened by one on each side; the z bounds are this
    // half's own range.
    int32_t xmin, xmax, zmin, zmax;
};

// The two halves of a triangle, split at its middle vertex in z. Left edges round down and right
// edges round up, so that every whole point of the triangle lies inside a span.
void triangle_spans(const std::array<std::array<int64_t, 2>, 3>& v, int32_t face, int32_t object,
                    std::vector<Span>& out) {
    // Orders the vertices by z; stable_sort keeps the given order among equal z, so ties always
    // resolve the same way.
    std::array<int, 3> o = {0, 1, 2};
    std::stable_sort(o.begin(), o.end(), [&](int a, int b) { return v[static_cast<size_t>(a)][1] < v[static_cast<size_t>(b)][1]; });
    const auto& p0 = v[static_cast<size_t>(o[0])];
    const auto& p1 = v[static_cast<size_t>(o[1])];
    const auto& p2 = v[static_cast<size_t>(o[2])];
    const int64_t xmin = std::min({p0[0], p1[0], p2[0]}) - 1, xmax = std::max({p0[0], p1[0], p2[0]}) + 1;
    // Builds one half from its apex and the far ends e1, e2 of its two edges; backward marks the
    // half that starts at the top vertex and runs to smaller z.
    auto make = [&](const std::array<int64_t, 2>& apex, const std::array<int64_t, 2>& e1,
                    const std::array<int64_t, 2>& e2, int64_t length, bool backward) {
        // Slopes in x per unit of z away from the apex, 16 fraction bits.
        const int64_t d1 = backward ? apex[1] - e1[1] : e1[1] - apex[1];
        // d1 and d2 are always positive here: forward, d1 = p1.z - p0.z > 0 and d2 = p2.z - p0.z
        // >= d1; backward, d1 = p2.z - p1.z > 0 and d2 = p2.z - p0.z >= d1. That lets the
        // cross-multiplied comparison below keep its direction.
        const int64_t d2 = backward ? apex[1] - e2[1] : e2[1] - apex[1];
        // Compare the two edges' directions without rounding.
        const bool first_left = (e1[0] - apex[0]) * d2 <= (e2[0] - apex[0]) * d1;
        // Example: apex (0, 0), e1 (10, 5), e2 (-4, 10) give d1 5 and d2 10; 10*10 <= -4*5 is
        // false, so e2 is the left edge (slope -0.4) and e1 the right (slope 2). On a tie, e1 is
        // left.
        const auto& l = first_left ? e1 : e2;
        const auto& r = first_left ? e2 : e1;
        const int64_t dl = first_left ? d1 : d2, dr = first_left ? d2 : d1;
        Span s{};
        s.x = static_cast<int32_t>(apex[0]);
        s.z = static_cast<int32_t>(apex[1]);
        s.slope1 = span_slope_left(l[0] - apex[0], dl);
        s.slope2 = span_slope_right(r[0] - apex[0], dr);
        s.length = static_cast<int32_t>(length);
        s.face = face;
        s.object = object;
        s.backward = backward;
        s.xmin = static_cast<int32_t>(xmin), s.xmax = static_cast<int32_t>(xmax);
        s.zmin = static_cast<int32_t>(backward ? apex[1] - length : apex[1]);
        s.zmax = static_cast<int32_t>(backward ? apex[1] : apex[1] + length);
        out.push_back(s);
    };
    // A half with no extent in z is skipped, so a triangle with two vertices at equal z gives one
    // span and a triangle with all three equal gives none.
    if (p1[1] > p0[1]) {
        make(p0, p1, p2, p1[1] - p0[1], false);
    }
    // The upper half starts at p2 and runs back down to p1, so the two spans meet at the middle
    // vertex's z.
    if (p2[1] > p1[1]) {
        make(p2, p1, p0, p2[1] - p1[1], true);
    }
}

// Every upward face of every ground-kind object becomes one or two spans. Each span is listed in
// every cell its bounds touch, and the file holds a header, one entry per cell, the span records
// and then the two reference lists.
Bytes surface_grid(const Level& level) {
    std::vector<Span> spans;
    for (size_t oi = 0; oi < level.objects.size(); ++oi) {
        const PlacedObject& o = level.objects[oi];
        if (!is_ground_kind(o.kind)) {
            continue;
        }
        const Shape& shape = level.shapes[static_cast<size_t>(o.shape)];
        for (size_t fi = 0; fi < shape.faces.size(); ++fi) {
            const std::vector<int32_t>& f = shape.faces[fi];
            std::array<std::array<int64_t, 3>, 3> w{};
            for (int k = 0; k < 3; ++k) {
                const auto& v = shape.vertices[static_cast<size_t>(f[static_cast<size_t>(k + 1)])];
                // Placement and world origin shift x and z, while height is o.y minus the vertex's
                // y, so shape y grows downward. Face entry 0 is skipped; entries 1 to 3 are the
                // vertex indices.
                w[static_cast<size_t>(k)] = {v[0] + o.x + kWorldOrigin, o.y - v[1], v[2] + o.z + kWorldOrigin};
            }
            if (!is_ground_face(w)) {
                continue;
            }
            triangle_spans({{{w[0][0], w[0][2]}, {w[1][0], w[1][2]}, {w[2][0], w[2][2]}}}, static_cast<int32_t>(fi),
                           static_cast<int32_t>(oi), spans);
        }
    }
    const int32_t per_row = kWorldSize / kSurfaceCell, rows = kWorldSize / kSurfaceCell;
    const size_t cells = static_cast<size_t>(per_row) * static_cast<size_t>(rows);
    std::vector<std::vector<uint32_t>> first(cells), second(cells);
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        // Division truncates toward zero and clamp pins the result, so bounds outside the world
        // still list the span in the nearest edge cells.
        const int32_t cx0 = std::clamp(s.xmin / kSurfaceCell, 0, per_row - 1);
        const int32_t cx1 = std::clamp(s.xmax / kSurfaceCell, 0, per_row - 1);
        const int32_t cz0 = std::clamp(s.zmin / kSurfaceCell, 0, rows - 1);
        const int32_t cz1 = std::clamp(s.zmax / kSurfaceCell, 0, rows - 1);
        for (int32_t cz = cz0; cz <= cz1; ++cz) {
            for (int32_t cx = cx0; cx <= cx1; ++cx) {
                // Each reference is the byte offset of the span's record, not its index.
                auto& list = s.backward ? second : first;
                list[static_cast<size_t>(cz * per_row + cx)].push_back(static_cast<uint32_t>(i * kSurfaceSpanBytes));
            }
        }
    }
    Bytes out;
    uint32_t l1 = 0, l2 = 0;
    for (size_t c = 0; c < cells; ++c) {
        // Per-cell counts are written as 16-bit values, so more than 65535 spans in either list of
        // one cell stops the build.
        if (first[c].size() > 0xFFFF || second[c].size() > 0xFFFF) {
            throw std::runtime_error("surface grid cell holds too many spans");
        }
        l1 += static_cast<uint32_t>(first[c].size());
        l2 += static_cast<uint32_t>(second[c].size());
    }
    put_u32(out, 1);  // version
    put_u32(out, static_cast<uint32_t>(level.objects.size()));
    put_i32(out, kSurfaceCell);
    put_i32(out, kSurfaceCell);
    put_i32(out, per_row);
    put_i32(out, rows);
    put_u32(out, static_cast<uint32_t>(spans.size()));
    put_u32(out, l1);
    put_u32(out, l2);
    // These are running totals, so a cell's offset counts the references in all earlier cells of
    // that list; first-list counts 2, 0, 3 give offsets 0, 2 and 2 times kSurfaceRefBytes.
    uint32_t at1 = 0, at2 = 0;
    for (size_t c = 0; c < cells; ++c) {
        // Byte offsets of the cell's runs, each in its own list (second list first).
        put_u32(out, at2 * static_cast<uint32_t>(kSurfaceRefBytes));
        put_u32(out, at1 * static_cast<uint32_t>(kSurfaceRefBytes));
        put_u16(out, static_cast<uint32_t>(first[c].size()));
        put_u16(out, static_cast<uint32_t>(second[c].size()));
        at1 += static_cast<uint32_t>(first[c].size());
        at2 += static_cast<uint32_t>(second[c].size());
    }
    for (const Span& s : spans) {
        put_i32(out, s.x);
        put_i32(out, s.z);
        put_i32(out, s.slope1);
        put_i32(out, s.slope2);
        put_u16(out, static_cast<uint32_t>(s.length));
        put_u16(out, static_cast<uint32_t>(s.face));
        // The object goes out as a byte offset, kSurfaceObjectRecordBytes per object, rather than
        // as an index.
        put_i32(out, s.object * kSurfaceObjectRecordBytes);
    }
    // All first-list references in cell order, then all second-list ones, matching the per-cell
    // offsets above.
    for (const auto* lists : {&first, &second}) {
        for (const auto& list : *lists) {
            for (uint32_t ref : list) {
                put_u32(out, ref);
            }
        }
    }
    return out;
}

}  // namespace

// The shape offsets gathered while writing .MSH are needed by .PLC, so the shapes must be written
// first.
LevelFiles write_level_files(const Level& level) {
    LevelFiles f;
    // Shapes one after another; the placements name them by word offset.
    std::vector<int32_t> offsets;
    // Counts 4-byte words: a shape with 3 vertices and one 4-word face takes 2 + 9 + 4 = 15 words,
    // so the next shape starts at word 15.
    int32_t words = 0;
    for (const Shape& s : level.shapes) {
        offsets.push_back(words);
        put_i32(f.msh, static_cast<int32_t>(s.vertices.size()));
        put_i32(f.msh, static_cast<int32_t>(s.faces.size()));
        words += 2;
        for (const auto& v : s.vertices) {
            for (int32_t c : v) {
                put_i32(f.msh, c);
            }
            words += 3;
        }
        for (const auto& face : s.faces) {
            for (int32_t w : face) {
                put_i32(f.msh, w);
            }
            words += static_cast<int32_t>(face.size());
        }
    }
    const int32_t count = static_cast<int32_t>(level.objects.size());
    put_i32(f.plc, count);
    for (const PlacedObject& o : level.objects) {
        put_i32(f.plc, offsets.at(static_cast<size_t>(o.shape)));
        // Kind is bits 0-11, view group bits 12-15, camera code bits 16-23 and sign bits 24-31,
        // and higher bits are dropped; kind 5, group 2, camera 3 and sign 1 pack to 0x01032005.
        const uint32_t word = static_cast<uint32_t>(o.kind & 0xFFF) | (static_cast<uint32_t>(o.view_group & 15) << 12) |
                              (static_cast<uint32_t>(o.camera_code & 255) << 16) |
                              (static_cast<uint32_t>(o.sign & 255) << 24);
        put_u32(f.plc, word);
        put_i32(f.plc, o.x);
        put_i32(f.plc, o.y);
        put_i32(f.plc, o.z);
    }
    // Animation records after one offset per object, each offset relative to its own entry.
    std::vector<int32_t> pos(static_cast<size_t>(count), -1);
    for (int32_t p = 0; p < count; ++p) {
        const PlacedObject& o = level.objects[static_cast<size_t>(p)];
        if (o.frames.empty()) {
            continue;
        }
        // pos.size() is where this record starts, so the entry holds its distance from its own
        // slot. With three objects and only object 1 animated, entry 1 is 3 - 1 = 2 and the record
        // starts at word 3. Objects without frames keep -1.
        pos[static_cast<size_t>(p)] = static_cast<int32_t>(pos.size()) - p;
        pos.push_back(static_cast<int32_t>(o.frames.size()));
        // A record is the frame count, a zero word, then every frame's values in turn.
        pos.push_back(0);
        for (const auto& fr : o.frames) {
            pos.insert(pos.end(), fr.begin(), fr.end());
        }
    }
    for (int32_t v : pos) {
        put_i32(f.pos, v);
    }
    put_i32(f.tri, count);
    // Zero-fills room for every gate record after the count, so each field can be set in place by
    // offset.
    f.tri.resize(gate_record_at(count), 0);
    for (int32_t p = 0; p < count; ++p) {
        const PlacedObject& o = level.objects[static_cast<size_t>(p)];
        const size_t at = gate_record_at(p);
        f.tri[at + kGateKindAt] = static_cast<uint8_t>(o.gate_kind);
        set_u16(f.tri, at + kGateEndAAt, static_cast<uint32_t>(o.gate_a));
        set_u16(f.tri, at + kGateEndBAt, static_cast<uint32_t>(o.gate_b));
        f.tri[at + kGateSplitAt] = static_cast<uint8_t>(o.gate_split);
    }
    f.srf = surface_grid(level);
    return f;
}

}  // namespace zv::datagen::track
