// Every generated track is raceable: six cars, car 0 driven by the computer for the player, finish
// their three laps on each track at each difficulty, none stuck on one section for long, none off
// the world, none lost (destroyed, sunk or out of bounds) and put back more than a few times. The
// race runs in-process without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_facts.h"
#include "race/race_world.h"
#include "support/race_simulation.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

constexpr int32_t kCars = 6;
constexpr long kFramesPerSecond = 1000 / 28;
// A car that keeps to one section this long is stuck (a section is a few car lengths).
constexpr long kStuckFrames = 8 * kFramesPerSecond;
// Three laps take two to three minutes; six is plenty.
constexpr long kMaxFrames = 360 * kFramesPerSecond;
// Losses of one car in one race. A car that runs wide over the verge and the land beyond drives
// back; water, lava, hard landings and the hardest difficulty's speed still cost a few.
constexpr int32_t kMaxLosses = 4;

struct CarWatch {
    int32_t section = 0;
    long since = 0;          // frame the car came to its section
    long longest_stay = 0;   // frames on one section, the countdown left out
    int32_t stuck_section = 0;
    bool off_world = false;
    long finished_at = -1;
    bool down = false;       // destroyed, sunk or lost, waiting for its restart
    int32_t losses = 0;
};

struct Case {
    int32_t track;
    int32_t difficulty;
};

class TrackRaceability : public ::testing::TestWithParam<Case> {};

TEST_P(TrackRaceability, SixCarsFinishThreeLapsWithoutGettingStuck) {
    const Case c = GetParam();
    test::TempDir dir;
    const std::filesystem::path work = dir.path() / "data";
    std::filesystem::copy(test::generated_data_dir(), work, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(test::start_game_in(work));
    std::array<CarWatch, kCars> watch{};
    long last_frame = 0;
    test::simulate_race({c.track, c.difficulty, kCars, false}, [&](const RaceWorld& w, long frame) {
        last_frame = frame;
        bool all = true;
        for (int32_t i = 0; i < kCars; ++i) {
            const CarState& car = w.cars.state[static_cast<size_t>(i)];
            CarWatch& cw = watch[static_cast<size_t>(i)];
            if (car.finished != 0) {
                if (cw.finished_at < 0) {
                    cw.finished_at = frame;
                }
                continue;
            }
            all = false;
            const bool down = car.destroyed != 0 || car.sunk != 0 || car.lost != 0;
            if (down && !cw.down) {
                ++cw.losses;
                // ZV_LOG_LOSSES=1 prints where and on what each loss happened.
                if (std::getenv("ZV_LOG_LOSSES") != nullptr) {
                    const char* how = car.destroyed != 0 ? "destroyed" : car.sunk != 0 ? "sunk" : "lost";
                    std::printf("loss track %d difficulty %d car %d section %d at %d,%d %s codes %d %d %d %d off %d "
                                "speed %d\n",
                                c.track, c.difficulty, i, car.section, static_cast<int>(car.x), static_cast<int>(car.z),
                                how, car.wheelCode[0], car.wheelCode[1], car.wheelCode[2], car.wheelCode[3],
                                car.offTrackTicks, static_cast<int>(car.speedKmh));
                }
            }
            cw.down = down;
            if (car.x < 0 || car.x > 51200 || car.z < 0 || car.z > 51200) {
                cw.off_world = true;
            }
            if (!race_running(w.race) || car.section != cw.section) {
                cw.section = car.section;
                cw.since = frame;
            } else if (frame - cw.since > cw.longest_stay) {
                cw.longest_stay = frame - cw.since;
                cw.stuck_section = car.section;
            }
        }
        return !all && frame < kMaxFrames;
    });
    for (int32_t i = 0; i < kCars; ++i) {
        const CarWatch& cw = watch[static_cast<size_t>(i)];
        EXPECT_GE(cw.finished_at, 0) << "car " << i << " has not finished after " << last_frame << " frames";
        EXPECT_LT(cw.longest_stay, kStuckFrames)
            << "car " << i << " stayed " << cw.longest_stay * 28 / 1000 << " s on section " << cw.stuck_section;
        EXPECT_FALSE(cw.off_world) << "car " << i;
        EXPECT_LE(cw.losses, kMaxLosses) << "car " << i << " was lost " << cw.losses << " times";
    }
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (int32_t t = 0; t < kTrackCount; ++t) {
        for (int32_t d = 0; d < 4; ++d) {
            cases.push_back({t, d});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackRaceability, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(kTrackTable[static_cast<size_t>(i.param.track)].level_dir) +
                                    "_difficulty" + std::to_string(i.param.difficulty);
                         });

}  // namespace
}  // namespace zv
