// Route gates: the next-gate search with its skip rules, and gates built from a .TRI file made here
// (split gates, placeholders, short files, bad vertex numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/le_bytes.h"
#include "platform/random.h"
#include "race/race_world.h"
#include "race/track_file_layout.h"

namespace zv {
namespace {

// Sections described by one text each: "g" a real gate, "gp" a gate and a placeholder, "gg" two
// gates, "p" a placeholder only.
RouteGates gates_of(const std::vector<std::string>& sections, int32_t track = 1) {
    RouteGates g;
    g.sections = static_cast<int32_t>(sections.size());
    g.track = track;
    for (size_t s = 0; s < sections.size(); ++s) {
        g.list[s] = {-1, -1};
        g.piece[s] = {static_cast<int32_t>(100 + s), static_cast<int32_t>(200 + s)};
        for (size_t k = 0; k < sections[s].size(); ++k) {
            RouteGate gate;
            gate.placeholder = sections[s][k] == 'p' ? 1 : 0;
            g.pool[static_cast<size_t>(g.used)] = gate;
            g.list[s][k] = static_cast<int16_t>(g.used++);
        }
    }
    return g;
}

TEST(RouteGates, NextGateSearchSkipsPlaceholdersJoinsAndTheCrestAndWraps) {
    //                                 0    1    2     3     4     5    6    7    8    9
    const RouteGates fork = gates_of({"g", "g", "gg", "gg", "gp", "g", "g", "g", "g", "g"});
    struct Case {
        const char* what;
        int32_t section, slot, step;
        GateRef want;
    };
    const Case cases[] = {
        {"a plain gate", 1, 0, +1, {1, 0, 101}},
        {"route 1 of a fork", 3, 1, +1, {3, 1, 203}},
        {"no slot 1: the other slot", 1, 1, +1, {1, 0, 101}},
        {"a placeholder is skipped, so is the join after the fork", 4, 1, +1, {6, 0, 106}},
        {"slot 0 beside a placeholder", 4, 0, +1, {4, 0, 104}},
        {"the join after the fork is skipped", 5, 0, +1, {6, 0, 106}},
        {"backwards past the join", 5, 0, -1, {4, 0, 104}},
        {"wraps from the last section to 0", 10, 0, +1, {0, 0, 100}},
        {"wraps below 0", -1, 0, +1, {9, 0, 109}},
        {"wraps backwards", 0, 0, -1, {0, 0, 100}},
    };
    for (const Case& c : cases) {
        const GateRef r = FindNextGate(fork, c.section, c.slot, c.step);
        EXPECT_EQ(r.section, c.want.section) << c.what;
        EXPECT_EQ(r.slot, c.want.slot) << c.what;
        EXPECT_EQ(r.piece, c.want.piece) << c.what;
    }
    const std::vector<std::string> long_track(200, "g");
    EXPECT_EQ(FindNextGate(gates_of(long_track, 0), 171, 0, +1).section, 174) << "track 0 skips its crest";
    EXPECT_EQ(FindNextGate(gates_of(long_track, 0), 173, 0, -1).section, 170);
    EXPECT_EQ(FindNextGate(gates_of(long_track, 1), 171, 0, +1).section, 171) << "other tracks do not";
    EXPECT_EQ(FindNextGate(gates_of({"p", "p", "p"}), 0, 0, +1).section, -1) << "nothing usable: no gate, no endless search";
    EXPECT_EQ(FindNextGate(RouteGates{}, 0, 0, +1).section, -1);
}

// Four pieces, each with a square of four vertices around it: (-100, 0, 0), (100, 0, 0),
// (-100, -20, 50), (100, 0, 50) (heights downward).
struct GateLevel {
    std::vector<int32_t> placements{4};
    std::vector<int32_t> mesh = {4, 0, -100, 0, 0, 100, 0, 0, -100, -20, 50, 100, 0, 50};
    std::vector<uint8_t> tri = std::vector<uint8_t>(kGateFileHeaderBytes + 3 * kGateRecordBytes);
    std::unique_ptr<RaceWorld> world = std::make_unique<RaceWorld>();
    GateLevel() {
        for (int32_t p = 0; p < 4; ++p) {
            placements.insert(placements.end(), {0, 2, 0, 10 * p, 1000 * p});
        }
        // Section 0: piece 0; section 1: pieces 1 and 2 (two routes); section 2: piece 3 and a
        // shorter route 1. The file holds no record for piece 3.
        SectionChain& c = world->track.chain;
        c.count = 3;
        c.sections[0].piece = {0, kSlotEmpty};
        c.sections[1].piece = {1, 2};
        c.sections[2].piece = {3, kSlotRouteShorter};
        record(0, 0, 1, 2);
        record(1, 0, 1, 0);
        record(2, 2, 3, 0);
        world->cars.state[0].x = 70000.7;
    }
    void record(int32_t piece, int16_t a, int16_t b, uint8_t split) {
        uint8_t* r = tri.data() + gate_record_at(piece);
        r[kGateKindAt] = static_cast<uint8_t>(piece + 1);
        write_le16(r + kGateEndAAt, static_cast<uint16_t>(a));
        write_le16(r + kGateEndBAt, static_cast<uint16_t>(b));
        r[kGateSplitAt] = split;
    }
    bool load(std::string* problem = nullptr) {
        return LoadRouteGates(*world, placements.data(), mesh.data(), tri.data(), tri.size(), problem);
    }
};

TEST(RouteGates, GatesComeFromTheRecordsSplitGatesFillTheListAndShortFilesReadZeros) {
    GateLevel level;
    std::string problem;
    ASSERT_TRUE(level.load(&problem)) << problem;
    const RouteGates& g = level.world->track.gates;
    // Split mode 2: [A, middle], then [middle, B].
    const RouteGate* first = gate_at(g, 0, 0);
    const RouteGate* second = gate_at(g, 0, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->a, (std::array<int32_t, 3>{25500, 0, 25600}));
    EXPECT_EQ(first->b, (std::array<int32_t, 3>{25600, 0, 25600}));
    EXPECT_EQ(second->a, first->b);
    EXPECT_EQ(second->b, (std::array<int32_t, 3>{25700, 0, 25600}));
    EXPECT_EQ(first->split, 2);
    EXPECT_EQ(first->kind, 1);
    // Route 1 has its own gate; end A of piece 2 stands 20 above the piece (heights upward in gates).
    EXPECT_EQ(gate_at(g, 1, 1)->a, (std::array<int32_t, 3>{25500, 40, 27650}));
    EXPECT_EQ(gate_at(g, 1, 1)->b, (std::array<int32_t, 3>{25700, 20, 27650}));
    // No record for piece 3: a gate from vertex 0 to vertex 0, then the placeholder.
    EXPECT_EQ(gate_at(g, 2, 0)->a, (std::array<int32_t, 3>{25500, 30, 28600}));
    EXPECT_EQ(gate_at(g, 2, 0)->a, gate_at(g, 2, 0)->b);
    EXPECT_EQ(gate_at(g, 2, 0)->kind, 0);
    EXPECT_EQ(gate_at(g, 2, 1)->placeholder, 1);
    // Inner points 18 units in, and directions and slopes towards the same point of the next gate
    // (section 2's).
    const RouteGate* plain = gate_at(g, 1, 0);
    EXPECT_EQ(plain->innerA, (std::array<int32_t, 2>{25500 + 18, 26600}));
    EXPECT_EQ(plain->innerB, (std::array<int32_t, 2>{25700 - 18, 26600}));
    EXPECT_NEAR(plain->angleAB, 0.0, 1e-6);
    EXPECT_NEAR(plain->angleBA, 3.14159265, 1e-6);
    EXPECT_NEAR(plain->dirA, std::atan2(2000.0, 0.0), 1e-6);
    EXPECT_NEAR(plain->dirMid, std::atan2(2000.0, -100.0), 1e-6);
    EXPECT_NEAR(plain->dirB, std::atan2(2000.0, -200.0), 1e-6);
    EXPECT_NEAR(plain->slopeMid, std::atan2(20.0, -100.0), 1e-6);
    // The last section's gate aims at section 0, slot 0: the first half of the split gate.
    EXPECT_NEAR(gate_at(g, 2, 0)->dirA, std::atan2(-3000.0, 0.0), 1e-6);
    // The generator was seeded with car 0's x, truncated and cut to 16 bits.
    RandomGenerator expect(70000 & 0xFFFF);
    EXPECT_EQ(zv_rand(), expect.next());
}

TEST(RouteGates, AGateNamingAVertexItsShapeLacksFailsTheLoad) {
    for (const int16_t bad : {int16_t{4}, int16_t{-1}, int16_t{30000}}) {
        GateLevel level;
        level.record(1, 1, bad, 0);
        std::string problem;
        EXPECT_FALSE(level.load(&problem)) << bad;
        EXPECT_NE(problem.find("piece 1"), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace zv
