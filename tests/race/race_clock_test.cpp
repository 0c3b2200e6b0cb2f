/*
 * Tests the race clock's conversion of millisecond timestamps into game units. race_clock_step
 * returns the units elapsed since the last accepted frame. Frames too close to that frame are not
 * accepted, as frame_counter and race_seconds show. Long gaps are capped, and a paused local race
 * keeps race_seconds still.
 */
#include <gtest/gtest.h>

#include "race/race_world.h"

namespace zv {
namespace {

class RaceClockTest : public ::testing::Test {
protected:
    void SetUp() override { race_clock_reset(world_); }
    double step_at(int32_t ms, bool paused_local = false) { return race_clock_step(world_.clock, ms, paused_local); }
    const RaceClock& race_clock() const { return world_.clock; }
    RaceWorld world_;
};

TEST_F(RaceClockTest, EarlyFramesAreNotAccepted) {
    // From reset, 100 ms gives 3.6 units. A 20 ms gap gives 0.72, under one, so the frame is not
    // counted. 130 is then measured from 100, and 30 ms gives 1.08.
    EXPECT_DOUBLE_EQ(step_at(100), 3.6);
    EXPECT_EQ(race_clock().frame_counter, 1);
    EXPECT_LT(step_at(120), 1.0) << "20 ms is less than one unit";
    EXPECT_EQ(race_clock().frame_counter, 1);
    EXPECT_DOUBLE_EQ(race_clock().race_seconds, 0.1);
    EXPECT_NEAR(step_at(130), 1.08, 1e-9) << "measured from the last accepted frame";
    EXPECT_EQ(race_clock().fps, 33);
}

TEST_F(RaceClockTest, LongGapsAreCappedAndPausesFreezeLocalRaceTime) {
    step_at(1000);
    // A 59 s gap is capped at 10.8 units, three times what 100 ms gave.
    EXPECT_DOUBLE_EQ(step_at(60000), 10.8);
    const double seconds = race_clock().race_seconds;
    step_at(61000, true);
    step_at(62000, true);
    EXPECT_NEAR(race_clock().race_seconds, seconds, 0.002) << "a paused local race stands still";
    step_at(63000, false);
    EXPECT_NEAR(race_clock().race_seconds, seconds + 1.0, 0.002);
}

TEST_F(RaceClockTest, HarnessStepsAreAlwaysAccepted) {
    // Each 28 ms step gives 1.008 units, just over one, so every step is accepted.
    for (int32_t tick = 1; tick <= 50; ++tick) {
        ASSERT_NEAR(step_at(tick * 28), 1.008, 1e-9) << "tick " << tick;
    }
    EXPECT_EQ(race_clock().frame_counter, 50);
}

}  // namespace
}  // namespace zv
