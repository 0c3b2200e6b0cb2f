// The section chain on small levels laid out here: a plain loop, a fork whose second route is
// shorter, linked pieces, and the levels the chain cannot walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/placements.h"
#include "race/track_geometry.h"

namespace zv {
namespace {

struct Piece {
    int32_t kind;
    int32_t x, z;
};

// A level of the given pieces, each with the same one-triangle shape at word 0.
struct Level {
    std::vector<int32_t> placements;
    explicit Level(const std::vector<Piece>& pieces) {
        placements.push_back(static_cast<int32_t>(pieces.size()));
        for (const Piece& p : pieces) {
            placements.insert(placements.end(), {0, p.kind, p.x, 0, p.z});
        }
    }
};

// Pieces on a circle of `count` places, radius 1000, from angle 0 counter-clockwise.
Piece on_circle(int32_t kind, double place, int32_t count, double radius = 1000) {
    const double a = 6.283185307179586 * place / count;
    return {kind, static_cast<int32_t>(std::lround(radius * std::cos(a))), static_cast<int32_t>(std::lround(radius * std::sin(a)))};
}

// The start, the direction marker ahead of it and the grid board beside it (also kind 1, as the
// builder's tracks have it, so the road-piece count covers every piece of the loop).
std::vector<Piece> start_of_loop(int32_t count) {
    return {on_circle(kPieceStart, 0, count), on_circle(kPieceMarker, 0.5, count), on_circle(kPieceMarker, 0, count, 1300)};
}

TEST(SectionChain, ALoopWithoutForkTakesEveryPieceInDrivingOrder) {
    std::vector<Piece> pieces = start_of_loop(12);
    // Listed out of order, and scenery (kind 8) and a prop (kind 100) that the chain never takes.
    for (int32_t i : {7, 1, 11, 4, 2, 9, 3, 10, 5, 8, 6}) {
        pieces.push_back(on_circle(kPieceRoad, i, 12));
    }
    pieces.push_back({kPieceOffRoad, 0, 0});
    pieces.push_back({100, 900, 100});
    Level level(pieces);
    TrackGeometry track;
    std::string problem;
    ASSERT_TRUE(BuildSectionChain(track, level.placements.data(), &problem)) << problem;
    const SectionChain& c = track.chain;
    EXPECT_EQ(c.road_pieces, 14);
    ASSERT_EQ(c.count, 12);
    for (int32_t k = 0; k < c.count; ++k) {
        const TrackSection& s = c.sections[static_cast<size_t>(k)];
        const Placement p = placement_at(level.placements.data(), s.piece[0]);
        const Piece want = on_circle(k == 0 ? kPieceStart : kPieceRoad, k, 12);
        EXPECT_EQ(p.x, want.x) << "section " << k;
        EXPECT_EQ(p.z, want.z) << "section " << k;
        EXPECT_EQ(s.piece[1], kSlotEmpty);
        EXPECT_EQ(c.object_section[static_cast<size_t>(s.piece[0])], k);
    }
    // The last section leads back to the start.
    const Placement last = placement_at(level.placements.data(), c.sections[11].piece[0]);
    EXPECT_NEAR(c.sections[11].heading[0], chain_heading({0, last.x, 0, last.z}, {0, 1000, 0, 0}), 1e-12);
    for (size_t i : {1, 2, 14, 15}) {
        EXPECT_EQ(c.object_section[i], kNoSection) << "object " << i;
    }
    EXPECT_EQ(track.start_position[0], 1000 + kLevelOrigin);
    EXPECT_EQ(track.start_position[2], kLevelOrigin);
}

TEST(SectionChain, AForkWithAShorterSecondRouteLeavesPlaceholdersAndNegativeSections) {
    // Loop of 16 places: fork at 4, route 0 on the circle at 5, 6, 7, the join at 8; route 1 two
    // pieces outside the circle.
    std::vector<Piece> pieces = start_of_loop(16);
    for (int32_t i = 1; i < 16; ++i) {
        const int32_t kind = i == 4 ? kPieceFork : i == 8 ? kPieceJoin : (i >= 5 && i <= 7) ? kPieceRoute0 : kPieceRoad;
        pieces.push_back(on_circle(kind, i, 16));
    }
    pieces.push_back(on_circle(kPieceRoute1, 5.3, 16, 1250));
    pieces.push_back(on_circle(kPieceRoute1, 6.7, 16, 1250));
    Level level(pieces);
    TrackGeometry track;
    std::string problem;
    ASSERT_TRUE(BuildSectionChain(track, level.placements.data(), &problem)) << problem;
    const SectionChain& c = track.chain;
    ASSERT_EQ(c.count, 16);
    const int32_t route1_first = static_cast<int32_t>(pieces.size()) - 2;
    for (int32_t k = 0; k < 16; ++k) {
        const TrackSection& s = c.sections[static_cast<size_t>(k)];
        const int32_t want = k == 5 ? route1_first : k == 6 ? route1_first + 1 : k == 7 ? kSlotRouteShorter : kSlotEmpty;
        EXPECT_EQ(s.piece[1], want) << "section " << k;
        EXPECT_EQ(placement_at(level.placements.data(), s.piece[0]).kind,
                  k == 0 ? kPieceStart : k == 4 ? kPieceFork : k == 8 ? kPieceJoin : (k >= 5 && k <= 7) ? kPieceRoute0 : kPieceRoad);
    }
    EXPECT_EQ(c.object_section[static_cast<size_t>(route1_first)], -5);
    EXPECT_EQ(c.object_section[static_cast<size_t>(route1_first + 1)], -6);
    EXPECT_EQ(c.sections[7].heading[1], -2.0);
    // Route 1's last piece heads for the join.
    const Placement last = placement_at(level.placements.data(), route1_first + 1);
    const Placement join = placement_at(level.placements.data(), c.sections[8].piece[0]);
    EXPECT_NEAR(c.sections[6].heading[1],
                chain_heading({0, last.x, 0, last.z}, {0, join.x, 0, join.z}), 1e-12);
}

TEST(SectionChain, LinkedPiecesJumpToTheirPartner) {
    // Two strips far apart; the chain reaches the second through the linked pair.
    const std::vector<Piece> pieces = {
        {kPieceStart, 0, 0},        {kPieceMarker, 50, 0},      {kPieceMarker, 0, -300},
        {kPieceRoad, 100, 5000},    {kPieceLinked, 300, 5000},  {kPieceRoad, 100, 0},
        {kPieceLinked, 300, 0},     {kPieceRoad, 200, 0},       {kPieceRoad, 200, 5000},
    };
    Level level(pieces);
    TrackGeometry track;
    std::string problem;
    ASSERT_TRUE(BuildSectionChain(track, level.placements.data(), &problem)) << problem;
    std::vector<int32_t> order;
    for (int32_t k = 0; k < track.chain.count; ++k) {
        order.push_back(track.chain.sections[static_cast<size_t>(k)].piece[0]);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{0, 5, 7, 6, 4, 8, 3}));
    // Section 0 heads for the marker, along +x: a quarter turn.
    EXPECT_NEAR(track.chain.sections[0].heading[0], 1.5707963267948966, 1e-12);
}

TEST(SectionChain, LevelsTheChainCannotWalkAreRefusedWithTheReason) {
    auto loop_with = [](std::vector<Piece> extra, std::vector<Piece> start = start_of_loop(16)) {
        for (int32_t i = 1; i < 16; ++i) {
            const int32_t kind = i == 4 ? kPieceFork : i == 8 ? kPieceJoin : (i >= 5 && i <= 7) ? kPieceRoute0 : kPieceRoad;
            start.push_back(on_circle(kind, i, 16));
        }
        start.insert(start.end(), extra.begin(), extra.end());
        return start;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        const char* says;
    };
    std::vector<Piece> no_start = loop_with({});
    no_start[0].kind = kPieceRoad;
    std::vector<Piece> no_marker = loop_with({});
    no_marker[1].kind = no_marker[2].kind = kPieceOffRoad;
    std::vector<Piece> no_join = loop_with({on_circle(kPieceRoute1, 5.5, 16, 1250)});
    for (Piece& p : no_join) {
        p.kind = p.kind == kPieceJoin ? kPieceRoad : p.kind;
    }
    const Case cases[] = {
        {"no start", no_start, "no start piece"},
        {"no marker", no_marker, "no direction marker"},
        {"route 1 longer", loop_with({on_circle(kPieceRoute1, 5, 16, 1250), on_circle(kPieceRoute1, 5.6, 16, 1250),
                                      on_circle(kPieceRoute1, 6.2, 16, 1250), on_circle(kPieceRoute1, 6.8, 16, 1250)}),
         "longer than its route 0"},
        {"no join", no_join, "has no join"},
    };
    for (const Case& c : cases) {
        Level level(c.pieces);
        TrackGeometry track;
        std::string problem;
        EXPECT_FALSE(BuildSectionChain(track, level.placements.data(), &problem)) << c.what;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    }
}

}  // namespace
}  // namespace zv
