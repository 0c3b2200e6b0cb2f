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
    if (rights > 0) {
        tap("DOWN");
        tap("DOWN");  // OPTIONS
        tap("RETURN");
        tap("DOWN");  // GFX OPTIONS
        tap("RETURN");
        for (int i = 0; i < rights; ++i) {
            tap("RIGHT");
        }
        tap("ESCAPE");
        tap("ESCAPE");
        tap("UP");
        tap("UP");  // SINGLE PLAYER
    }
    tap("RETURN");
    tap("DOWN");  // SINGLE RACE
    tap("RETURN");
    tap("RETURN");  // the car
    tap("RETURN");  // the track
    *start = tick;
    const int race = tick + 60;
    s += std::to_string(race) + " image\n";
    s += std::to_string(race + 20) + " press P\n" + std::to_string(race + 21) + " release P\n";
    s += std::to_string(race + 30) + " image\n";
    s += std::to_string(race + 40) + " press P\n" + std::to_string(race + 41) + " release P\n";
    s += std::to_string(race + 60) + " press ESCAPE\n" + std::to_string(race + 61) + " release ESCAPE\n";
    s += std::to_string(race + 64) + " press DOWN\n" + std::to_string(race + 65) + " release DOWN\n";
    s += std::to_string(race + 68) + " press DOWN\n" + std::to_string(race + 69) + " release DOWN\n";
    s += std::to_string(race + 72) + " press RETURN\n" + std::to_string(race + 73) + " release RETURN\n";
    s += std::to_string(race + 74) + " image\n";
    s += std::to_string(race + 76) + " press O\n" + std::to_string(race + 77) + " release O\n";
    s += std::to_string(race + 110) + " end\n";
    return s;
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
