// A single race driven from the main menu at each resolution: the race frames come at the
// chosen size, P pauses (the race time stands still) and P resumes, Escape -> QUIT -> YES goes
// back to the menus.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace zv {
namespace {

// `rights` steps of RESOLUTION in GFX OPTIONS, then SINGLE PLAYER -> SINGLE RACE -> the car ->
// the track; the race starts loading near tick `start`.
std::string scenario_for(int rights, int* start) {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    if (rights > 0) {
        k.tap("DOWN").tap("DOWN").tap("RETURN");  // OPTIONS
        k.tap("DOWN").tap("RETURN");              // GFX OPTIONS
        for (int i = 0; i < rights; ++i) {
            k.tap("RIGHT");
        }
        k.tap("ESCAPE").tap("ESCAPE").tap("UP").tap("UP");  // SINGLE PLAYER
    }
    k.tap("RETURN").tap("DOWN").tap("RETURN");  // SINGLE RACE
    k.tap("RETURN");                            // the car
    k.tap("RETURN");                            // the track
    *start = static_cast<int>(k.tick());
    const long race = k.tick() + 60;
    k.image(race).tap_at(race + 20, "P").image(race + 30).tap_at(race + 40, "P");
    k.tap_at(race + 60, "ESCAPE").tap_at(race + 64, "DOWN").tap_at(race + 68, "DOWN").tap_at(race + 72, "RETURN");
    k.image(race + 74).tap_at(race + 76, "O").end(race + 110);
    return k.text();
}

TEST(RaceView, PauseResumeAndQuitAtEachResolution) {
    struct Case {
        int rights, width, height;
    };
    for (const Case c : {Case{0, 320, 200}, Case{1, 640, 480}, Case{2, 800, 600}}) {
        int start = 0;
        test::ScenarioSession session;
        const test::ScenarioRun run = session.run(test::generated_data_dir(), scenario_for(c.rights, &start));
        ASSERT_EQ(run.status, 0) << run.err;
        const int race = start + 60;
        const test::TraceFrame* in_race = nullptr;
        const test::TraceFrame* paused_early = nullptr;
        const test::TraceFrame* paused_late = nullptr;
        const test::TraceFrame* resumed = nullptr;
        for (const test::TraceFrame& f : run.frames) {
            if (f.tick == race) in_race = &f;
            if (f.tick == race + 25) paused_early = &f;
            if (f.tick == race + 38) paused_late = &f;
            if (f.tick == race + 55) resumed = &f;
        }
        ASSERT_TRUE(in_race && paused_early && paused_late && resumed) << c.width;
        EXPECT_EQ(in_race->width, c.width);
        EXPECT_EQ(in_race->height, c.height);
        EXPECT_GT(in_race->cars, 0);
        EXPECT_EQ(paused_early->race_time_bits, paused_late->race_time_bits) << "paused at " << c.width;
        EXPECT_NE(paused_late->race_time_bits, resumed->race_time_bits) << "resumed at " << c.width;
        // Back in the menus: 320 x 200 frames without cars.
        const test::TraceFrame& last = run.frames.back();
        EXPECT_EQ(last.cars, 0);
        EXPECT_EQ(last.width, 320);
    }
}

}  // namespace
}  // namespace zv
