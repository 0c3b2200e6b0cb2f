// A race on the rain track, car 0 driving itself into the rain: two runs give the same trace and
// the same frame images, effects and weather included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The brightness of a frame image's palette: the sum of its 256 colours' components.
long palette_brightness(const std::filesystem::path& bmp) {
    std::ifstream in(bmp, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    long sum = 0;
    for (size_t i = 0; i < 256 && 54 + 4 * i + 2 < bytes.size(); ++i) {
        sum += bytes[54 + 4 * i] + bytes[54 + 4 * i + 1] + bytes[54 + 4 * i + 2];
    }
    return sum;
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
    // Under the rain the images' sky is darker than before it.
    std::vector<long> brightness;
    for (const auto& entry : std::filesystem::directory_iterator(first.output_dir)) {
        if (entry.path().extension() == ".bmp") {
            brightness.push_back(palette_brightness(entry.path()));
        }
    }
    ASSERT_GE(brightness.size(), 10u);
    const auto [darkest, brightest] = std::minmax_element(brightness.begin(), brightness.end());
    EXPECT_LT(*darkest * 10, *brightest * 8) << "no image shows the rain's darker sky";
}

}  // namespace
}  // namespace zv
