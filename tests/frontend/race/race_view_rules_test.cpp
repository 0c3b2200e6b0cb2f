// The race view's per-frame rules: when the start lights show, and the per-track cell radius.
#include <gtest/gtest.h>

#include "frontend/race/race_view.h"

namespace zv {
namespace {

// The cases sit on the edges of each window: hidden below 64, shown from 64 to just under 72,
// hidden from 72, shown again at 80, 128 and 129.9, and hidden from 130 on.
TEST(RaceViewRules, StartLightsBlinkOnEvenEighthsOfTheCountdown) {
    struct Case {
        double countdown;
        bool shown;
    };
    const Case cases[] = {{-1, false},  {59.9, false}, {60, false},  {63.9, false}, {64, true},
                          {71.9, true}, {72, false},   {80, true},   {128, true},   {129.9, true},
                          {130, false}, {136, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(start_light_shown(c.countdown), c.shown) << c.countdown;
    }
}

// Both 0 and -1 occur as expected radii and are checked as distinct results; on track 0 the radius
// changes from 0 to 30 between sections 36 and 37, and track 1 is also tried with a negative
// section.
TEST(RaceViewRules, CellRadiusByTrackAndSection) {
    struct Case {
        int32_t track, section, radius;
    };
    const Case cases[] = {{0, 36, 0},  {0, 37, 30}, {0, 45, 30},    {0, 130, 35}, {1, -120, 30}, {1, 120, 0},
                          {2, 50, -1}, {3, 1, 25},  {3, 190, 30},   {4, 10, 35},  {5, 69, 30},   {6, 5, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(track_cell_radius(c.track, c.section), c.radius) << c.track << " " << c.section;
    }
}

}  // namespace
}  // namespace zv
