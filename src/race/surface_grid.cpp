/*
 * Turns a surface file into a grid of ground cells and answers ground queries from it. Loading
 * builds everything in a local grid and moves it into the caller's grid only when every span has
 * checked out. A query maps (x, z) to one cell and tests the spans its two reference lists name.
 * It keeps the best span by code and height penalty, then writes that triangle's world vertices
 * and normal into the grid's single hit record. surface_height_at then reads a height from that
 * record's plane.
 */
#include "race/surface_grid.h"

#include <cstdio>
#include <utility>

#include "engine/shapes.h"
#include "platform/le_bytes.h"
#include "race/track_file_layout.h"

namespace zv {
namespace {

// The face record `index` of a shape, walked as the renderer walks faces; null when the shape has
// no such face.
const int32_t* face_at(const int32_t* shape, int32_t index) {
    // Faces have different lengths, so face `index` is found by stepping through every face before
    // it, one face length at a time.
    const int32_t* face = shape_faces(shape);
    for (int32_t i = 0; i < shape_face_count(shape); ++i) {
        const int32_t length = face_length(face_code(face[0]));
        // A face code whose length is 0 cannot be stepped over, so the walk stops and reports that
        // the face does not exist.
        if (length == 0) {
            return nullptr;
        }
        if (i == index) {
            return face;
        }
        face += length;
    }
    return nullptr;
}

// face[1 + k] is the face's k-th vertex index, and vertices are stored as x, y, z triples.
const int32_t* vertex_of(const SurfaceObject& o, const int32_t* face, int k) {
    return shape_vertices(o.shape) + 3 * face[1 + k];
}

}  // namespace

bool surface_grid_load(SurfaceGrid& grid, const uint8_t* bytes, size_t size, std::vector<SurfaceObject> objects,
                       std::string* problem) {
    // The caller's grid is emptied first and is only assigned on success, so every failure below
    // leaves it empty.
    surface_grid_free(grid);
    SurfaceFileLayout l;
    if (!surface_file_check(bytes, size, static_cast<int32_t>(objects.size()), l, problem)) {
        return false;
    }
    SurfaceGrid g;
    g.cell_depth = l.cell_depth;
    g.cell_width = l.cell_width;
    g.per_row = l.per_row;
    g.rows = l.rows;
    g.spans.resize(l.span_count);
    for (uint32_t s = 0; s < l.span_count; ++s) {
        const uint8_t* r = bytes + l.spans_at + static_cast<size_t>(s) * kSurfaceSpanBytes;
        SurfaceSpan& span = g.spans[s];
        span.x = static_cast<int32_t>(read_le32(r + kSpanXAt));
        span.z = static_cast<int32_t>(read_le32(r + kSpanZAt));
        span.slope1 = static_cast<int32_t>(read_le32(r + kSpanSlope1At));
        span.slope2 = static_cast<int32_t>(read_le32(r + kSpanSlope2At));
        span.length = static_cast<int16_t>(read_le16(r + kSpanLengthAt));
        span.face = static_cast<int16_t>(read_le16(r + kSpanFaceAt));
        // The file gives the object as a byte offset into its object records; dividing by the
        // record size gives the placement index.
        span.object = static_cast<int32_t>(read_le32(r + kSpanObjectAt)) / kSurfaceObjectRecordBytes;
        const SurfaceObject& o = objects[static_cast<size_t>(span.object)];
        span.face_record = o.shape == nullptr || span.face < 0 ? nullptr : face_at(o.shape, span.face);
        // Only triangles are accepted, because the query and the mean height read exactly three
        // vertices of each span's face.
        if (span.face_record == nullptr || face_vertex_count(face_code(span.face_record[0])) != 3) {
            if (problem != nullptr) {
                char text[160];
                std::snprintf(text, sizeof text, "span %u names face %d of object %d, which is no triangle", s,
                              span.face, span.object);
                *problem = text;
            }
            return false;
        }
    }
    g.cells.resize(static_cast<size_t>(l.cells));
    for (size_t c = 0; c < g.cells.size(); ++c) {
        // Cell records follow the header directly, one per cell, in row-major order.
        const uint8_t* e = bytes + kSurfaceHeaderBytes + c * kSurfaceCellBytes;
        // The starts are byte offsets into the reference table, turned into indices; the counts
        // are used as they are.
        g.cells[c] = {read_le32(e + kCellFirstStartAt) / static_cast<uint32_t>(kSurfaceRefBytes),
                      read_le32(e + kCellSecondStartAt) / static_cast<uint32_t>(kSurfaceRefBytes),
                      static_cast<uint16_t>(read_le16(e + kCellFirstCountAt)),
                      static_cast<uint16_t>(read_le16(e + kCellSecondCountAt))};
    }
    // Each reference is a byte offset into the span table, divided down to a span index.
    auto refs = [&](size_t first, uint32_t count, std::vector<uint32_t>& out) {
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = read_le32(bytes + l.refs_at + (first + i) * kSurfaceRefBytes) / static_cast<uint32_t>(kSurfaceSpanBytes);
        }
    };
    refs(0, l.first_length, g.first_refs);
    // The second list starts directly after the first list's first_length references.
    refs(l.first_length, l.second_length, g.second_refs);
    g.objects = std::move(objects);
    grid = std::move(g);
    return true;
}

void surface_grid_free(SurfaceGrid& grid) {
    grid = SurfaceGrid{};
}

int32_t SurfaceMeanHeight(const SurfaceObject& object, const int32_t* face) {
    // The sum is taken in 64 bits, so three large vertex heights cannot overflow; the division by
    // 3 truncates toward zero. For example, y = 100 with vertex heights -10, -20 and -30 gives 100
    // - (-20) = 120.
    const int64_t sum = static_cast<int64_t>(vertex_of(object, face, 0)[1]) + vertex_of(object, face, 1)[1] +
                        vertex_of(object, face, 2)[1];
    return static_cast<int32_t>(object.y - sum / 3);
}

const SurfaceHit& QuerySurface(SurfaceGrid& grid, int32_t x, int32_t y, int32_t z) {
    SurfaceHit& hit = grid.hit;
    const SurfaceSpan* best = nullptr;
    int64_t best_penalty = 0;
    int32_t best_code = -1;
    // Points off the grid have no cell (and no ground).
    if (grid.per_row > 0 && x >= 0 && z >= 0 && x / grid.cell_width < grid.per_row && z / grid.cell_depth < grid.rows) {
        // Row-major cell index: with cells 100 by 100 and per_row 10, the point x = 250, z = 130
        // lies in cell 1 * 10 + 2 = 12.
        const SurfaceCell& cell =
            grid.cells[static_cast<size_t>(z / grid.cell_depth) * static_cast<size_t>(grid.per_row) +
                       static_cast<size_t>(x / grid.cell_width)];
        // Spans from the first list are tested with the flag false and those from the second list
        // with it true. The first span that covers the point is taken, and each later covering
        // span replaces it only when surface_candidate_wins prefers its code and penalty.
        auto consider = [&](const SurfaceSpan& s, bool towards_smaller_z) {
            if (!span_covers(s.x, s.z, s.slope1, s.slope2, s.length, towards_smaller_z, x, z)) {
                return;
            }
            const int32_t code = face_material(s.face_record[0]);
            const int64_t penalty =
                surface_penalty(static_cast<int64_t>(SurfaceMeanHeight(grid.objects[static_cast<size_t>(s.object)],
                                                                       s.face_record)) - y);
            if (best == nullptr || surface_candidate_wins(best_code, best_penalty, code, penalty)) {
                best = &s;
                best_penalty = penalty;
                best_code = code;
            }
        };
        for (uint32_t i = 0; i < cell.first_count; ++i) {
            consider(grid.spans[grid.first_refs[cell.first_start + i]], false);
        }
        for (uint32_t i = 0; i < cell.second_count; ++i) {
            consider(grid.spans[grid.second_refs[cell.second_start + i]], true);
        }
    }
    // On a miss, the vertices, normal, object and section still hold the previous query's values.
    if (best == nullptr) {
        hit.code = -1;
        return hit;
    }
    const SurfaceObject& o = grid.objects[static_cast<size_t>(best->object)];
    const int32_t* f = best->face_record;
    hit.code = best_code;
    // The normal is taken from the shape's own coordinates. The world vertices differ from them
    // only by a fixed offset, so the normal also fits hit.vertex.
    std::array<std::array<int64_t, 3>, 3> raw{};
    for (int k = 0; k < 3; ++k) {
        const int32_t* v = vertex_of(o, f, k);
        raw[static_cast<size_t>(k)] = {v[0], v[1], v[2]};
        hit.vertex[static_cast<size_t>(k)] = {v[0] + o.x, v[1] - o.y, v[2] + o.z};
    }
    const std::array<int64_t, 3> u = {raw[1][0] - raw[0][0], raw[1][1] - raw[0][1], raw[1][2] - raw[0][2]};
    const std::array<int64_t, 3> w = {raw[2][0] - raw[0][0], raw[2][1] - raw[0][1], raw[2][2] - raw[0][2]};
    // The cross product is worked out in 64 bits; its y component is 0 only for a vertical
    // triangle.
    hit.normal = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    hit.object = best->object;
    hit.section = o.section;
    hit.sectionTag = o.kind;
    return hit;
}

// Solves n . (P - B) = 0 for the height at (px, pz) on the plane through vertex B, then negates
// the result, because the vertex heights are stored downward.
double surface_height_at(const SurfaceHit& hit, double px, double pz) {
    const auto& b = hit.vertex[1];
    double h = b[1];
    // A vertical triangle has no height to solve for, so B's own height is returned.
    if (hit.normal[1] != 0) {
        h += (static_cast<double>(hit.normal[0]) * (b[0] - px) + static_cast<double>(hit.normal[2]) * (b[2] - pz)) /
             static_cast<double>(hit.normal[1]);
    }
    return -h;
}

}  // namespace zv
