// A player who presses nothing stays on the grid: the car gets no throttle and no boost of its own
// once the countdown ends. Where no car starts behind it, nothing moves it at all; at the
// front of the grid the computer cars starting behind may push it, which is the only way it moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "race/race_world.h"
#include "support/race_simulation.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

constexpr long kFramesPerSecond = 1000 / 28;
constexpr int32_t kCars = 6;
constexpr int32_t kGoldRush = 1;

struct IdleRace {
    double fastest_kmh = 0;  // car 0's highest speed after the countdown
    double travelled = 0;    // world units from its grid place
    int32_t boost_mode = 0;  // any boost mode seen
    int32_t throttle = 0;    // any throttle handed to its controls
};

IdleRace idle_race(int32_t player_slot) {
    test::TempDir dir;
    const std::filesystem::path work = dir.path() / "data";
    std::filesystem::copy(test::generated_data_dir(), work, std::filesystem::copy_options::recursive);
    EXPECT_TRUE(test::start_game_in(work));
    test::SimulatedRaceChoice choice{kGoldRush, 0, kCars, false};
    choice.autodrive = false;
    choice.player_slot = player_slot;
    IdleRace seen;
    long started = -1;
    double x0 = 0, z0 = 0;
    test::simulate_race(choice, [&](const RaceWorld& w, long frame) {
        const CarState& c = w.cars.state[0];
        if (!race_running(w.race)) {
            x0 = c.x;
            z0 = c.z;
            return true;
        }
        if (started < 0) {
            started = frame;
        }
        seen.fastest_kmh = std::max(seen.fastest_kmh, std::fabs(c.speedKmh));
        seen.travelled = std::max(seen.travelled, std::hypot(c.x - x0, c.z - z0));
        seen.boost_mode = std::max(seen.boost_mode, c.boostMode);
        seen.throttle = std::max(seen.throttle, c.lastThrottle);
        return frame - started < 6 * kFramesPerSecond;
    });
    return seen;
}

TEST(IdlePlayer, StaysOnTheGridWithoutKeys) {
    // Nobody behind the last slot of the grid: the car stands still (a slope may creep it).
    const IdleRace back = idle_race(kCars - 1);
    EXPECT_LT(back.fastest_kmh, 2.0);
    EXPECT_LT(back.travelled, 10.0);
    EXPECT_EQ(back.boost_mode, 0);
    EXPECT_EQ(back.throttle, 0);
    // At the front the cars behind may push it, but it never gets throttle or boost of its own.
    const IdleRace front = idle_race(0);
    EXPECT_EQ(front.boost_mode, 0);
    EXPECT_EQ(front.throttle, 0);
}

}  // namespace
}  // namespace zv
