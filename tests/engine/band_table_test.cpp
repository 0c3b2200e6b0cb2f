#include <gtest/gtest.h>

#include <vector>

#include "engine/band_table.h"

namespace zv {
namespace {

TEST(BandTable, VShapedBandWithFiveStepEdge) {
    std::vector<uint8_t> table(kBandTableBytes, 0xAA);
    build_band_table(table.data());
    auto at = [&](int row, int col) { return table[static_cast<size_t>(row) * kBandColumns + col]; };

    // Row 0 is empty ([a-1, b+1) = [400, 400)); row 1 holds only the outer step at 399 and 400.
    EXPECT_EQ(at(0, 399), 20);
    EXPECT_EQ(at(0, 400), 20);
    EXPECT_EQ(at(1, 398), 20);
    EXPECT_EQ(at(1, 399), 5);
    EXPECT_EQ(at(1, 400), 5);
    EXPECT_EQ(at(1, 401), 20);

    // Row 10: a = 391, b = 409: 5 at 390 and 409, 4 at 391, ..., 0 from 395 to 404.
    const int row = 10;
    const uint8_t expected[] = {20, 5, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(at(row, 389 + i), expected[i]) << "left column " << 389 + i;
        EXPECT_EQ(at(row, 410 - i), expected[i]) << "right column " << 410 - i;
    }
    EXPECT_EQ(at(row, 400), 0);

    // The last row reaches past both edges and is cut there: [1, 799) is its zero core.
    EXPECT_EQ(at(kBandRows - 1, 0), 1);
    EXPECT_EQ(at(kBandRows - 1, 1), 0);
    EXPECT_EQ(at(kBandRows - 1, 798), 0);
    EXPECT_EQ(at(kBandRows - 1, 799), 1);
    // Every row's band is symmetric about the column between 399 and 400.
    for (int r = 0; r < kBandRows; ++r) {
        for (int c = 0; c < 400; ++c) {
            ASSERT_EQ(at(r, c), at(r, 799 - c)) << "row " << r << " col " << c;
        }
    }
}

}  // namespace
}  // namespace zv
