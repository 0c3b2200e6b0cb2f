// A race on the rain track, car 0 driving itself into the rain: two runs give the same trace and
// the same frame images, effects and weather included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/scenario.h"

namespace zv {
namespace {

// SINGLE PLAYER -> SINGLE RACE -> the car -> the first track (rain from section 46 on).
std::string rain_race() {
    std::string s;
    int tick = 5;
    auto tap = [&](const char* key) {
        s += std::to_string(tick) + " press " + key + "\n" + std::to_string(tick + 1) + " release " + key + "\n";
        tick += 4;
    };
    tap("RETURN");
    tick = 80;
    tap("RETURN");
    tick = 90;
    tap("RETURN");
    tap("DOWN");  // SINGLE RACE
    tap("RETURN");
    tap("RETURN");  // the car
    tap("RETURN");  // the track
    for (int image = tick + 300; image < tick + 1400; image += 100) {
        s += std::to_string(image) + " image\n";
    }
    s += std::to_string(tick + 1400) + " end\n";
    return s;
}

TEST(RaceWeather, ARainRaceWithEffectsIsTheSameTwice) {
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    test::ScenarioSession session;
    const test::ScenarioRun first = session.run(test::generated_data_dir(), rain_race());
    const test::ScenarioRun second = session.run(test::generated_data_dir(), rain_race());
    unsetenv("ZV_HARNESS_AUTODRIVE");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    int race_frames = 0;
    for (const test::TraceFrame& f : first.frames) {
        race_frames += f.cars > 0 ? 1 : 0;
    }
    EXPECT_GT(race_frames, 1000);
    EXPECT_EQ(first.trace, second.trace);
}

}  // namespace
}  // namespace zv
