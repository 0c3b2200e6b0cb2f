// The surface grid on files made here: the validation of damaged files, the span tests of both
// lists, the choice between triangles over one point and the height of a triangle's plane.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/le_bytes.h"
#include "race/surface_grid.h"
#include "race/track_file_layout.h"

namespace zv {
namespace {

// One span as srf_file writes it: start x and z, two edge slopes, length, face index in the
// object's shape, object index, and backward to file it in the second list.
struct SpanRecord {
    int32_t x, z, slope1, slope2;
    int16_t length, face;
    int32_t object;
    bool backward;
};

// A grid of `per_row` x `rows` cells of 1000 units, every cell listing every span.
std::vector<uint8_t> srf_file(const std::vector<SpanRecord>& spans, int32_t per_row = 1, int32_t rows = 1) {
    const int32_t cells = per_row * rows;
    int32_t n1 = 0, n2 = 0;
    // Every cell repeats all spans, so each list holds cells times its direction's count.
    for (const SpanRecord& s : spans) {
        (s.backward ? n2 : n1) += 1;
    }
    // The layout is header, cell entries, span records, first-list references, then second-list
    // references, with no slack, so one byte less is already short.
    std::vector<uint8_t> f(kSurfaceHeaderBytes + cells * kSurfaceCellBytes + spans.size() * kSurfaceSpanBytes +
                           static_cast<size_t>(cells * (n1 + n2)) * kSurfaceRefBytes);
    // After two leading words come the 1000 by 1000 cell size, the grid shape, the span count and
    // both lists' lengths in references.
    const int32_t header[9] = {1, 0, 1000, 1000, per_row, rows, static_cast<int32_t>(spans.size()), cells * n1, cells * n2};
    for (size_t i = 0; i < 9; ++i) {
        write_le32(f.data() + 4 * i, static_cast<uint32_t>(header[i]));
    }
    for (int32_t c = 0; c < cells; ++c) {
        uint8_t* e = f.data() + kSurfaceHeaderBytes + c * kSurfaceCellBytes;
        // Run starts are byte offsets into each list; cell c's run follows c earlier runs of four
        // bytes per reference, so with n1 = 1, cell 1's first run starts at 4.
        write_le32(e + kCellSecondStartAt, static_cast<uint32_t>(c * n2 * 4));
        write_le32(e + kCellFirstStartAt, static_cast<uint32_t>(c * n1 * 4));
        write_le16(e + kCellFirstCountAt, static_cast<uint32_t>(n1));
        write_le16(e + kCellSecondCountAt, static_cast<uint32_t>(n2));
    }
    const size_t spans_at = kSurfaceHeaderBytes + cells * kSurfaceCellBytes;
    size_t first_ref = spans_at + spans.size() * kSurfaceSpanBytes;
    size_t second_ref = first_ref + static_cast<size_t>(cells * n1) * kSurfaceRefBytes;
    for (int32_t c = 0; c < cells; ++c) {
        for (size_t i = 0; i < spans.size(); ++i) {
            // Each span's reference goes to the list its direction picks and holds the span's byte
            // offset in the span table.
            size_t& at = spans[i].backward ? second_ref : first_ref;
            write_le32(f.data() + at, static_cast<uint32_t>(i * kSurfaceSpanBytes));
            at += kSurfaceRefBytes;
        }
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        const SpanRecord& s = spans[i];
        uint8_t* r = f.data() + spans_at + i * kSurfaceSpanBytes;
        write_le32(r + kSpanXAt, static_cast<uint32_t>(s.x));
        write_le32(r + kSpanZAt, static_cast<uint32_t>(s.z));
        write_le32(r + kSpanSlope1At, static_cast<uint32_t>(s.slope1));
        write_le32(r + kSpanSlope2At, static_cast<uint32_t>(s.slope2));
        write_le16(r + kSpanLengthAt, static_cast<uint16_t>(s.length));
        write_le16(r + kSpanFaceAt, static_cast<uint16_t>(s.face));
        // The object is stored as the byte offset of its record.
        write_le32(r + kSpanObjectAt, static_cast<uint32_t>(s.object * kSurfaceObjectRecordBytes));
    }
    return f;
}

// Flat triangles over (0, 0), (100, 0), (0, 100) of their object, one per object, each of its
// own surface code and height (upward); the last object's only face is a line.
struct Scene {
    std::vector<int32_t> mesh;
    std::vector<SurfaceObject> objects;
    // Each pair makes one triangle object with the code in the face word's high half; the height
    // goes only into the object's y.
    Scene(const std::vector<std::pair<int32_t, int32_t>>& code_and_height) {
        std::vector<size_t> at;
        for (const auto& [code, height] : code_and_height) {
            at.push_back(mesh.size());
            mesh.insert(mesh.end(), {3, 1, 0, 0, 0, 100, 0, 0, 0, 0, 100, 15 | (code << 16), 0, 1, 2, 7});
            (void)height;
        }
        // The closing object has two vertices and one face over them, for spans that name a face
        // that is not a triangle.
        at.push_back(mesh.size());
        mesh.insert(mesh.end(), {2, 1, 0, 0, 0, 100, 0, 0, 11, 0, 1, 7});
        // Shape pointers are taken after every insert, since a later insert could move the mesh's
        // storage.
        for (size_t i = 0; i < at.size(); ++i) {
            SurfaceObject o;
            o.shape = mesh.data() + at[i];
            o.x = 200;
            o.z = 300;
            o.y = i < code_and_height.size() ? code_and_height[i].second : 0;
            // Section 10 + i, and kind 3 for object 0 and 2 for the rest, let a hit show which
            // object won.
            o.section = static_cast<int32_t>(10 + i);
            o.kind = static_cast<int32_t>(i == 0 ? 3 : 2);
            objects.push_back(o);
        }
    }
};

// The triangle of object o as the builder cuts it: one span of the second list from (0, 100).
SpanRecord triangle_span(int32_t object) { return {200, 400, 0, 65536, 100, 0, object, true}; }

TEST(SurfaceGrid, DamagedFilesAreRefusedWholeAndTheGridAnswersNothing) {
    Scene scene({{3, 0}});
    // Two cells in a row, each listing a forward span and the triangle's backward span, so both
    // lists and both cells have entries to damage.
    const std::vector<uint8_t> good = srf_file({triangle_span(0), {200, 300, -65536, 0, 100, 0, 0, false}}, 2, 1);
    {
        SurfaceGrid grid;
        std::string problem;
        ASSERT_TRUE(surface_grid_load(grid, good.data(), good.size(), scene.objects, &problem)) << problem;
        EXPECT_EQ(QuerySurface(grid, 210, 0, 320).code, 3);
    }
    const size_t cell0 = kSurfaceHeaderBytes, cell1 = cell0 + kSurfaceCellBytes;
    const size_t spans = cell0 + 2 * kSurfaceCellBytes, refs = spans + 2 * kSurfaceSpanBytes;
    struct Damage {
        const char* what;
        size_t at;  // a 32-bit (or, below the header, 16-bit where marked) value written there
        uint32_t value;
        bool sixteen = false;
        size_t size = 0;  // cut the file to this size when not 0
    };
    // Run damages are traced on lists of two references each: cell 1's first run moved to byte 8
    // with one reference ends at 12, past the list's 8 bytes. Object offset 42 names the scene's
    // line object.
    const Damage damages[] = {
        {"no header", 0, 0, false, 35},
        {"a byte short", 0, 0, false, good.size() - 1},
        {"cell width 0", kSurfaceCellWidthAt, 0},
        {"cell depth negative", kSurfaceCellDepthAt, 0xFFFFFFFFu},
        {"no cells per row", kSurfacePerRowAt, 0},
        {"rows negative", kSurfaceRowsAt, 0xFFFFFFFFu},
        {"span count negative", kSurfaceSpanCountAt, 0xFFFFFFFFu},
        {"more spans than the file holds", kSurfaceSpanCountAt, 3},
        {"first list negative", kSurfaceFirstLengthAt, 0x80000000u},
        {"first run unaligned", cell1 + kCellFirstStartAt, 2},
        {"first run past its list", cell1 + kCellFirstStartAt, 8},
        {"first count past its list", cell0 + kCellFirstCountAt, 3, true},
        {"second run past its list", cell0 + kCellSecondStartAt, 8},
        {"second count past its list", cell1 + kCellSecondCountAt, 2, true},
        {"reference unaligned", refs, 12},
        {"reference past the spans", refs + 4, 48},
        {"object not a whole record", spans + kSpanObjectAt, 41},
        {"object past the table", spans + kSpanObjectAt, 2 * 42},
        {"object negative", spans + kSpanObjectAt, static_cast<uint32_t>(-42)},
        {"face past the shape", spans + kSpanFaceAt, 1, true},
        {"face negative", spans + kSpanFaceAt, 0xFFFF, true},
        {"face not a triangle", spans + kSpanObjectAt, 42},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        if (d.size != 0) {
            bad.resize(d.size);
        } else if (d.sixteen) {
            write_le16(bad.data() + d.at, d.value);
        } else {
            write_le32(bad.data() + d.at, d.value);
        }
        SurfaceGrid grid;
        // Loading the good file first makes the failed load below prove that it clears an earlier
        // grid.
        ASSERT_TRUE(surface_grid_load(grid, good.data(), good.size(), scene.objects, nullptr));
        std::string problem;
        EXPECT_FALSE(surface_grid_load(grid, bad.data(), bad.size(), scene.objects, &problem)) << d.what;
        EXPECT_FALSE(problem.empty()) << d.what;
        // A refused load empties cells, spans and objects.
        EXPECT_TRUE(grid.cells.empty() && grid.spans.empty() && grid.objects.empty()) << d.what;
        EXPECT_EQ(QuerySurface(grid, 210, 0, 320).code, -1) << d.what;
    }
    // Counts whose sizes wrap when multiplied: 2147483647 x 715827883 cells of 12 bytes make
    // 2^64 - 4 bytes, which with the header would read as a table of 32 bytes.
    for (const auto& [per_row, rows] : {std::pair<uint32_t, uint32_t>{2147483647u, 715827883u}, {715827883u, 2147483647u},
                                        {2147483647u, 2147483647u}}) {
        std::vector<uint8_t> bad(kSurfaceHeaderBytes + kSurfaceCellBytes);
        const uint32_t header[9] = {1, 0, 1000, 1000, per_row, rows, 0, 0, 0};
        for (size_t i = 0; i < 9; ++i) {
            write_le32(bad.data() + 4 * i, header[i]);
        }
        SurfaceGrid grid;
        std::string problem;
        EXPECT_FALSE(surface_grid_load(grid, bad.data(), bad.size(), scene.objects, &problem)) << per_row << " x " << rows;
        // The wrapped size must not pass the size check.
        EXPECT_NE(problem.find("too few for"), std::string::npos) << problem;
    }
}

TEST(SurfaceGrid, SpansOfBothListsCoverTheirTrianglesAndNothingElse) {
    // Object 0's triangle (200..300, 300..400) as a second-list span from its apex at z 400, and
    // a first-list span from the same apex over z 400..500 for object 1.
    Scene scene({{1, 0}, {2, 0}});
    // Both spans start at (200, 400) with a straight left edge and a right edge widening one x
    // unit per unit of z; the backward one runs to z 300, the forward one to z 500.
    const std::vector<uint8_t> f = srf_file({triangle_span(0), {200, 400, 0, 65536, 100, 0, 1, false}});
    SurfaceGrid grid;
    std::string problem;
    ASSERT_TRUE(surface_grid_load(grid, f.data(), f.size(), scene.objects, &problem)) << problem;
    struct Probe {
        int32_t x, z, code;
    };
    // At z 349 the backward span reaches x 251, at z 350 only 250. Object 1's triangle lies at z
    // 300..400, yet it answers over 400..500: the span alone places the hit.
    const Probe probes[] = {
        {200, 300, 1}, {300, 300, 1}, {250, 349, 1}, {251, 350, -1}, {199, 320, -1},
        {200, 450, 2}, {249, 450, 2}, {251, 450, -1}, {300, 500, 2}, {200, 501, -1},
        {-5, 320, -1}, {1200, 320, -1}, {210, 100000, -1},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(QuerySurface(grid, p.x, 0, p.z).code, p.code) << p.x << ", " << p.z;
    }
    // A miss changes only the code: the rest of the last hit stays.
    const SurfaceHit before = QuerySurface(grid, 210, 0, 320);
    const SurfaceHit& miss = QuerySurface(grid, 5000, 0, 5000);
    EXPECT_EQ(miss.code, -1);
    EXPECT_EQ(miss.object, before.object);
    EXPECT_EQ(miss.vertex, before.vertex);
    EXPECT_EQ(miss.section, before.section);
}

TEST(SurfaceGrid, TheChoiceRuleTakesOtherCodesFirstThenTheSmallerPenalty) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> triangles;  // code, height; probe at height 0
        int32_t want_object;
    };
    // Against a probe at height 0, codes 45 and 79 lose to code 3 even 1000 below or 5000 above,
    // and between 40 and 41 the nearer wins. Otherwise 10 below beats 10 above, 3 above (costed 9)
    // beats 15 below, and a tie keeps the earlier object.
    const Case cases[] = {
        {"code 45 at the probe, code 3 far below", {{45, 0}, {3, -1000}}, 1},
        {"code 3 far below, code 45 at the probe", {{3, -1000}, {45, 0}}, 0},
        {"code 3 far above, code 79 just below", {{79, -1}, {3, 5000}}, 1},
        {"both low-priority: the nearer", {{40, -300}, {41, -20}}, 1},
        {"10 below against 10 above", {{1, 10}, {2, -10}}, 1},
        {"10 above against 10 below", {{2, -10}, {1, 10}}, 0},
        {"equal penalties keep the first", {{1, -7}, {2, -7}}, 0},
        {"3 above (9) against 15 below", {{1, -15}, {2, 3}}, 1},
    };
    for (const Case& c : cases) {
        Scene scene(c.triangles);
        std::vector<SpanRecord> spans;
        // All objects share one span, so each covers the probe and only the choice rule tells them
        // apart.
        for (size_t i = 0; i < c.triangles.size(); ++i) {
            spans.push_back(triangle_span(static_cast<int32_t>(i)));
        }
        const std::vector<uint8_t> f = srf_file(spans);
        SurfaceGrid grid;
        ASSERT_TRUE(surface_grid_load(grid, f.data(), f.size(), scene.objects, nullptr)) << c.what;
        const SurfaceHit& hit = QuerySurface(grid, 210, 0, 320);
        EXPECT_EQ(hit.object, c.want_object) << c.what;
        EXPECT_EQ(hit.code, c.triangles[static_cast<size_t>(c.want_object)].first) << c.what;
        EXPECT_EQ(hit.section, 10 + c.want_object) << c.what;
        EXPECT_EQ(hit.sectionTag, c.want_object == 0 ? 3 : 2) << c.what;
    }
}

TEST(SurfaceGrid, TheHitHoldsTheTriangleInWorldPositionAndItsPlaneGivesTheHeight) {
    // A ramp: the vertex at local (100, 0) stands 100 higher (heights downward in the mesh).
    std::vector<int32_t> mesh = {3, 1, 0, 0, 0, 100, -100, 0, 0, 0, 100, 15 | (2 << 16), 0, 1, 2, 7};
    SurfaceObject o;
    o.shape = mesh.data();
    o.x = 200;
    o.y = 40;
    o.z = 300;
    const std::vector<uint8_t> f = srf_file({triangle_span(0)});
    SurfaceGrid grid;
    ASSERT_TRUE(surface_grid_load(grid, f.data(), f.size(), {o}, nullptr));
    const SurfaceHit& hit = QuerySurface(grid, 250, 0, 310);
    ASSERT_EQ(hit.code, 2);
    // Hit vertices take the object's x and z, with its y subtracted in downward units: local (100,
    // -100, 0) becomes (300, -140, 300).
    EXPECT_EQ(hit.vertex[0], (std::array<int32_t, 3>{200, -40, 300}));
    EXPECT_EQ(hit.vertex[1], (std::array<int32_t, 3>{300, -140, 300}));
    // (v1 - v0) x (v2 - v0) = (100, -100, 0) x (0, 0, 100).
    EXPECT_EQ(hit.normal, (std::array<int64_t, 3>{-10000, -10000, 0}));
    // -10000(x - 200) - 10000(y + 40) = 0 gives y = -90 at x 250, returned upward as 90; the
    // normal's z of 0 drops z, so (200, 390) gives 40.
    EXPECT_DOUBLE_EQ(surface_height_at(hit, 250, 310), 90.0);
    EXPECT_DOUBLE_EQ(surface_height_at(hit, 200, 390), 40.0);
    // mesh + 11 is the face; its vertex heights upward, (0 + 100 + 0) / 3, give 33 on top of the
    // object's 40.
    EXPECT_EQ(SurfaceMeanHeight(o, mesh.data() + 11), 40 + 33);
    // A vertical triangle has no plane height: its second vertex's height stands in.
    SurfaceHit wall = hit;
    wall.normal = {100, 0, 0};
    // Vertex 1 lies at -140 in downward units.
    EXPECT_DOUBLE_EQ(surface_height_at(wall, 0, 0), 140.0);
}

}  // namespace
}  // namespace zv
