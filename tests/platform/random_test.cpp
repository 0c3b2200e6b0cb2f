#include <gtest/gtest.h>

#include "platform/random.h"

namespace zv {
namespace {

// The first draws of the C runtime's generator from seed 1 are well known.
TEST(Random, MatchesTheClassicRuntimeSequence) {
    zv_srand(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t value : expected) {
        EXPECT_EQ(zv_rand(), value);
    }
    zv_srand(1);
    EXPECT_DOUBLE_EQ(zv_rand_fraction(), 41 / 16384.0);
}

}  // namespace
}  // namespace zv
