/*
 * Tests restart_place on ten sections, where sections 3 and 4 also carry route 1 pieces and
 * sections 5 and 6 mark route 1 as shorter. Given a section, negative for route 1, it returns the
 * piece two sections ahead on that route. It also returns that piece's section, that section's
 * heading less a quarter turn, and the middle of the piece's road triangle. Where route 1 has no
 * piece, it moves on to the next section both routes share, and past the lap it wraps to the
 * start.
 */
#include "race/restart_point.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/section_chain.h"

namespace zv {
namespace {

// Ten sections; sections 3 to 6 fork, route 1 has pieces in 3 and 4 only.
struct Track {
    std::unique_ptr<SectionChain> chain = std::make_unique<SectionChain>();
    std::vector<int32_t> placements;
    std::vector<int32_t> mesh;
    Track() {
        // One shape for every piece: a road triangle around (30, -6, 60) and a verge far away.
        mesh = {6, 2, 0, -6, 0, 90, -6, 0, 0, -6, 180, 5000, 0, 5000, 5001, 0, 5000, 5000, 0, 5001,
                (5 << 16) | 20, 0, 1, 2, 40, (45 << 16) | 20, 3, 4, 5, 40, 0};
        // The count comes first; each piece lies 1000 further along x, so piece 4 is at x 4000.
        placements = {12};
        for (int32_t i = 0; i < 12; ++i) {
            placements.insert(placements.end(), {0, 2, 1000 * i, 100, -500});
        }
        chain->count = 10;
        for (int32_t s = 0; s < 10; ++s) {
            TrackSection& t = chain->sections[static_cast<size_t>(s)];
            t.piece = {s, kSlotEmpty};
            t.heading = {0.25 * s + 2.0, -1.0};
        }
        chain->sections[3].piece[1] = 10;
        chain->sections[3].heading[1] = 4.0;
        chain->sections[4].piece[1] = 11;
        chain->sections[4].heading[1] = 4.5;
        chain->sections[5].piece[1] = kSlotRouteShorter;
        chain->sections[6].piece[1] = kSlotRouteShorter;
    }
};

TEST(RestartPlace, TwoSectionsAheadOnTheCarsRouteAtTheRoadsMiddle) {
    Track t;
    const RestartPlace a = restart_place(*t.chain, t.placements.data(), t.mesh.data(), 2);
    EXPECT_EQ(a.piece, 4);
    EXPECT_EQ(a.section, 4);
    EXPECT_DOUBLE_EQ(a.heading, 3.0 - 1.5707963267948966);
    EXPECT_EQ(a.x, 4000 + 30 + 25600) << "the road triangle's middle, not the verge's";
    // The mesh's heights run downward, so the triangle's -6 lifts the point 6 above the piece's
    // 100.
    EXPECT_EQ(a.y, 100 + 6);
    EXPECT_EQ(a.z, -500 + 60 + 25600);

    const RestartPlace b = restart_place(*t.chain, t.placements.data(), t.mesh.data(), -2);
    EXPECT_EQ(b.piece, 11) << "route 1 of section 4";
    EXPECT_EQ(b.section, -4);

    const RestartPlace c = restart_place(*t.chain, t.placements.data(), t.mesh.data(), -3);
    EXPECT_EQ(c.piece, 7) << "past route 1's last piece: the next section both routes share";
    EXPECT_EQ(c.section, 7);

    const RestartPlace d = restart_place(*t.chain, t.placements.data(), t.mesh.data(), 8);
    EXPECT_EQ(d.piece, 0) << "past the end of the lap: the start";
    EXPECT_DOUBLE_EQ(d.heading, 2.0 - 1.5707963267948966);
}

}  // namespace
}  // namespace zv
