// A person drives a race from the menus with the keyboard: the car stands through the start
// countdown, and the accelerator then takes it down the road while the computer cars drive off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/scenario.h"

namespace zv {
namespace {

double bits_to_double(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

const test::TraceFrame* frame_at(const std::vector<test::TraceFrame>& frames, long tick) {
    for (const test::TraceFrame& f : frames) {
        if (f.tick >= tick && f.cars > 0) {
            return &f;
        }
    }
    return nullptr;
}

double moved(const test::TraceFrame& a, const test::TraceFrame& b, size_t car) {
    const double dx = bits_to_double(b.positions[3 * car]) - bits_to_double(a.positions[3 * car]);
    const double dz = bits_to_double(b.positions[3 * car + 2]) - bits_to_double(a.positions[3 * car + 2]);
    return std::hypot(dx, dz);
}

TEST(RaceDrive, TheAcceleratorTakesThePlayersCarAwayAfterTheCountdown) {
    // SINGLE PLAYER -> SINGLE RACE -> the first car -> GOLD RUSH; the race starts about tick 145,
    // its countdown ends about 200 ticks later; Up is the accelerator.
    const std::string scenario =
        "5 press RETURN\n6 release RETURN\n80 press RETURN\n81 release RETURN\n90 press RETURN\n91 release RETURN\n"
        "94 press DOWN\n95 release DOWN\n98 press RETURN\n99 release RETURN\n102 press RETURN\n103 release RETURN\n"
        "106 press DOWN\n107 release DOWN\n110 press RETURN\n111 release RETURN\n"
        "200 press UP\n560 release UP\n600 end\n";
    test::ScenarioSession session;
    const test::ScenarioRun run = session.run(test::generated_data_dir(), scenario);
    ASSERT_EQ(run.status, 0) << run.err;
    const test::TraceFrame* counting = frame_at(run.frames, 200);
    const test::TraceFrame* still = frame_at(run.frames, 330);
    const test::TraceFrame* later = frame_at(run.frames, 560);
    ASSERT_TRUE(counting != nullptr && still != nullptr && later != nullptr);
    ASSERT_EQ(later->cars, 6);
    EXPECT_LT(moved(*counting, *still, 0), 5.0) << "no drive before the start";
    EXPECT_GT(moved(*still, *later, 0), 500.0) << "the accelerator drives the car";
    for (size_t car = 1; car < 6; ++car) {
        EXPECT_GT(moved(*still, *later, car), 300.0) << "computer car " << car << " drives off";
    }
}

}  // namespace
}  // namespace zv
