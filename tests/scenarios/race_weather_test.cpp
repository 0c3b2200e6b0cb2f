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
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE
    k.tap("RETURN");                            // the car
    k.tap("RETURN");                            // the track
    const long start = k.tick();
    for (long image = start + 300; image < start + 1400; image += 100) {
        k.image(image);
    }
    return k.end(start + 1400).text();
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
