// One car at full throttle, steering straight, on each generated track: it drives off along the
// road (leaving it only where the road bends away), every value stays finite, and a second run
// gives the same race bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/random.h"
#include "race/car_drive.h"
#include "race/loaded_track.h"
#include "support/scenario.h"

namespace zv {
namespace {

constexpr int32_t kUnits = 36 * 4;

// The car's position and speed after every unit, as raw bits.
std::vector<uint64_t> drive_straight(int track, double* along, double* distance) {
    test::LoadedTrack t(test::generated_data_dir(), track, 1);
    std::string problem;
    EXPECT_TRUE(t.load(&problem)) << problem;
    RaceWorld& w = *t.world;
    w.cars.count = 1;
    w.race.startCountdown = -1;
    w.drivers.records[0].autoGearbox = 1;
    w.drivers.records[0].gear_change_delay = kGearChangeDelay;
    zv_srand(1);
    const CarState& car = w.cars.state[0];
    const double x0 = car.x, z0 = car.z, heading = car.heading;
    std::vector<uint64_t> bits;
    bool lost_at_unit = false;
    for (int32_t u = 0; u < kUnits; ++u) {
        test::drive_units(w, 1, {100, 0, 0, 0});
        for (double v : {car.x, car.y, car.z, car.heading, car.speedKmh, w.cars.body[0].omega}) {
            EXPECT_TRUE(std::isfinite(v)) << "unit " << u;
            uint64_t b;
            std::memcpy(&b, &v, sizeof b);
            bits.push_back(b);
        }
        if (!car_active(car) && !lost_at_unit) {
            // Held straight, a car may leave a bending road: then only for the ground beside it.
            lost_at_unit = true;
            bool off = true, none = true;
            for (int32_t code : car.wheelCode) {
                off = off && code >= 41;
                none = none && code < 0;
            }
            EXPECT_TRUE(off || none) << "unit " << u;
            EXPECT_GT(u, 36 * 2);
        }
        if (u == 36 * 2) {
            const double dx = car.x - x0, dz = car.z - z0;
            *distance = std::hypot(dx, dz);
            *along = dx * std::cos(heading) + dz * std::sin(heading);
        }
    }
    return bits;
}

class CarOnTrack : public ::testing::TestWithParam<int> {};

TEST_P(CarOnTrack, FullThrottleDrivesAlongTheRoadTheSameWayEveryRun) {
    double along = 0, distance = 0, along2 = 0, distance2 = 0;
    const std::vector<uint64_t> first = drive_straight(GetParam(), &along, &distance);
    EXPECT_GT(distance, 300);
    EXPECT_GT(along, 0.9 * distance);
    const std::vector<uint64_t> second = drive_straight(GetParam(), &along2, &distance2);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "unit " << i / 6 << " value " << i % 6;
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, CarOnTrack, ::testing::Range(0, kTrackCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kTrackTable[static_cast<size_t>(i.param)].level_dir);
                         });

}  // namespace
}  // namespace zv
