#pragma once

// Byte layouts of a level's route-gate file (.TRI) and surface-grid file (.SRF), the span test
// and the way span edges are rounded, and the offset checks of a surface grid. The race reads
// these files with them and the data-set builder writes and checks its files with them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/le_bytes.h"

namespace zv {

// ---- .TRI: a 4-byte header, then one record per placed object, in placement order ----------
inline constexpr size_t kGateFileHeaderBytes = 4;
inline constexpr size_t kGateRecordBytes = 500;
inline constexpr size_t kGateKindAt = 0;    // uint8
inline constexpr size_t kGateEndAAt = 1;    // int16: vertex of end A in the object's shape
inline constexpr size_t kGateEndBAt = 23;   // int16: vertex of end B
inline constexpr size_t kGateSplitAt = 109; // uint8: 0 none, 1 or 2
inline constexpr size_t gate_record_at(int32_t object) {
    return kGateFileHeaderBytes + static_cast<size_t>(object) * kGateRecordBytes;
}

// ---- .SRF ----------------------------------------------------------------------------------
// Header of nine int32: two words the race does not read, cell depth (z), cell width (x), cells
// per row, rows, span count, and the lengths of the first and second reference lists.
inline constexpr size_t kSurfaceCellDepthAt = 8;
inline constexpr size_t kSurfaceCellWidthAt = 12;
inline constexpr size_t kSurfacePerRowAt = 16;
inline constexpr size_t kSurfaceRowsAt = 20;
inline constexpr size_t kSurfaceSpanCountAt = 24;
inline constexpr size_t kSurfaceFirstLengthAt = 28;
inline constexpr size_t kSurfaceSecondLengthAt = 32;
inline constexpr size_t kSurfaceHeaderBytes = 36;
// A cell: byte offset of its run in the second list, of its run in the first list (each counted
// from the start of its own list), then the two counts as uint16.
inline constexpr size_t kSurfaceCellBytes = 12;
inline constexpr size_t kCellSecondStartAt = 0;
inline constexpr size_t kCellFirstStartAt = 4;
inline constexpr size_t kCellFirstCountAt = 8;
inline constexpr size_t kCellSecondCountAt = 10;
// A span: start x, start z, slope 1, slope 2 (x per unit of z, 16 fraction bits), length along z
// (int16), face index (int16), object as a byte offset into a table of 42-byte records.
inline constexpr size_t kSurfaceSpanBytes = 24;
inline constexpr size_t kSpanXAt = 0;
inline constexpr size_t kSpanZAt = 4;
inline constexpr size_t kSpanSlope1At = 8;
inline constexpr size_t kSpanSlope2At = 12;
inline constexpr size_t kSpanLengthAt = 16;
inline constexpr size_t kSpanFaceAt = 18;
inline constexpr size_t kSpanObjectAt = 20;
inline constexpr int32_t kSurfaceObjectRecordBytes = 42;
inline constexpr size_t kSurfaceRefBytes = 4;  // a reference: byte offset of a span record
inline constexpr int kSpanSlopeShift = 16;

// x of a span edge `dz` units of z away from its start (first-list spans run towards larger z,
// second-list spans towards smaller z).
inline int64_t span_edge_x(int32_t start_x, int64_t dz, int32_t slope) {
    return start_x + ((dz * slope) >> kSpanSlopeShift);
}
inline bool span_covers(int32_t start_x, int32_t start_z, int32_t slope1, int32_t slope2, int32_t length,
                        bool towards_smaller_z, int64_t x, int64_t z) {
    const int64_t dz = towards_smaller_z ? start_z - z : z - start_z;
    if (dz < 0 || dz > length) {
        return false;
    }
    return x >= span_edge_x(start_x, dz, slope1) && x <= span_edge_x(start_x, dz, slope2);
}

// Slopes for a writer: the left edge rounds down and the right edge up, so that span_covers holds
// every whole point of the triangle. dz > 0.
inline int32_t span_slope_left(int64_t dx, int64_t dz) {
    const int64_t n = dx * (int64_t{1} << kSpanSlopeShift);
    int64_t q = n / dz;
    if (n % dz != 0 && (n < 0) != (dz < 0)) {
        --q;
    }
    return static_cast<int32_t>(q);
}
inline int32_t span_slope_right(int64_t dx, int64_t dz) { return -span_slope_left(-dx, dz); }

// Choice between triangles over one point: codes 40-79 only when nothing else is there; then the
// smaller penalty, |d| for a triangle below the probe (d < 0) and d squared above it.
inline bool surface_code_is_fallback(int32_t code) { return code >= 40 && code <= 79; }
inline int64_t surface_penalty(int64_t d) { return d < 0 ? -d : d * d; }
inline bool surface_candidate_wins(int32_t best_code, int64_t best_penalty, int32_t code, int64_t penalty) {
    const bool best_fallback = surface_code_is_fallback(best_code);
    const bool fallback = surface_code_is_fallback(code);
    if (best_fallback != fallback) {
        return best_fallback;
    }
    return penalty < best_penalty;
}

// Where the tables of a surface-grid file lie.
struct SurfaceFileLayout {
    int32_t cell_depth = 0, cell_width = 0, per_row = 0, rows = 0;
    uint32_t span_count = 0, first_length = 0, second_length = 0;
    uint64_t cells = 0;
    size_t spans_at = 0;  // byte offset of the span records
    size_t refs_at = 0;   // byte offset of the first reference list; the second follows it
};

// Checks a surface-grid file's header, sizes, every cell's two runs (aligned, inside their list,
// room for their count), every reference (an aligned span record) and every span's object
// (aligned, below object_count). On failure `problem` says what is wrong.
inline bool surface_file_check(const uint8_t* bytes, size_t size, int32_t object_count, SurfaceFileLayout& out,
                               std::string* problem) {
    auto fail = [&](const char* text, long long a = 0, long long b = 0, long long c = 0) {
        if (problem != nullptr) {
            char line[200];
            std::snprintf(line, sizeof line, text, a, b, c);
            *problem = line;
        }
        return false;
    };
    if (size < kSurfaceHeaderBytes) {
        return fail("%lld bytes hold no header", static_cast<long long>(size));
    }
    SurfaceFileLayout l;
    auto i32 = [&](size_t at) { return static_cast<int32_t>(read_le32(bytes + at)); };
    l.cell_depth = i32(kSurfaceCellDepthAt);
    l.cell_width = i32(kSurfaceCellWidthAt);
    l.per_row = i32(kSurfacePerRowAt);
    l.rows = i32(kSurfaceRowsAt);
    const int32_t spans = i32(kSurfaceSpanCountAt);
    const int32_t first = i32(kSurfaceFirstLengthAt);
    const int32_t second = i32(kSurfaceSecondLengthAt);
    if (l.cell_depth <= 0 || l.cell_width <= 0) {
        return fail("cells of %lld x %lld units", l.cell_width, l.cell_depth);
    }
    if (l.per_row <= 0 || l.rows <= 0) {
        return fail("%lld cells per row, %lld rows", l.per_row, l.rows);
    }
    if (spans < 0 || first < 0 || second < 0) {
        return fail("%lld spans, reference lists of %lld and %lld", spans, first, second);
    }
    l.span_count = static_cast<uint32_t>(spans);
    l.first_length = static_cast<uint32_t>(first);
    l.second_length = static_cast<uint32_t>(second);
    // Each count is held against the bytes the file has left before it is multiplied, so no
    // product can wrap.
    uint64_t left = size - kSurfaceHeaderBytes;
    auto take = [&left](uint64_t count, uint64_t bytes_each) {
        if (count > left / bytes_each) {
            return false;
        }
        left -= count * bytes_each;
        return true;
    };
    const uint64_t cell_room = left / kSurfaceCellBytes;
    if (static_cast<uint64_t>(l.per_row) > cell_room ||
        static_cast<uint64_t>(l.rows) > cell_room / static_cast<uint64_t>(l.per_row)) {
        return fail("%lld bytes, too few for %lld x %lld cells", static_cast<long long>(size), l.per_row, l.rows);
    }
    l.cells = static_cast<uint64_t>(l.per_row) * static_cast<uint64_t>(l.rows);
    left -= l.cells * kSurfaceCellBytes;
    if (!take(l.span_count, kSurfaceSpanBytes) || !take(l.first_length, kSurfaceRefBytes) ||
        !take(l.second_length, kSurfaceRefBytes)) {
        return fail("%lld bytes, too few for %lld spans and the references after them", static_cast<long long>(size),
                    spans);
    }
    l.spans_at = kSurfaceHeaderBytes + static_cast<size_t>(l.cells) * kSurfaceCellBytes;
    l.refs_at = l.spans_at + static_cast<size_t>(l.span_count) * kSurfaceSpanBytes;
    for (uint64_t c = 0; c < l.cells; ++c) {
        const uint8_t* e = bytes + kSurfaceHeaderBytes + c * kSurfaceCellBytes;
        const uint32_t second_at = read_le32(e + kCellSecondStartAt);
        const uint32_t first_at = read_le32(e + kCellFirstStartAt);
        const uint32_t n1 = read_le16(e + kCellFirstCountAt);
        const uint32_t n2 = read_le16(e + kCellSecondCountAt);
        if (first_at % kSurfaceRefBytes != 0 || first_at / kSurfaceRefBytes + uint64_t{n1} > l.first_length) {
            return fail("cell %lld: first run at byte %lld of %lld references", static_cast<long long>(c), first_at, n1);
        }
        if (second_at % kSurfaceRefBytes != 0 || second_at / kSurfaceRefBytes + uint64_t{n2} > l.second_length) {
            return fail("cell %lld: second run at byte %lld of %lld references", static_cast<long long>(c), second_at,
                        n2);
        }
    }
    const uint64_t refs = uint64_t{l.first_length} + l.second_length;
    for (uint64_t r = 0; r < refs; ++r) {
        const uint32_t ref = read_le32(bytes + l.refs_at + r * kSurfaceRefBytes);
        if (ref % kSurfaceSpanBytes != 0 || ref >= uint64_t{l.span_count} * kSurfaceSpanBytes) {
            return fail("reference %lld names span byte %lld", static_cast<long long>(r), ref);
        }
    }
    for (uint32_t s = 0; s < l.span_count; ++s) {
        const int32_t object = i32(l.spans_at + s * kSurfaceSpanBytes + kSpanObjectAt);
        if (object < 0 || object % kSurfaceObjectRecordBytes != 0 ||
            object / kSurfaceObjectRecordBytes >= object_count) {
            return fail("span %lld names object byte %lld of %lld objects", s, object, object_count);
        }
    }
    out = l;
    return true;
}

}  // namespace zv
