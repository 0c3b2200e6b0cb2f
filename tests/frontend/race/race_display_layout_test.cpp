// The in-race display's rules: view rectangles, overlay sets, times, signs, lamp, gear, wrong way
// and the message queue.
#include <gtest/gtest.h>

#include <string>

#include "frontend/race/race_display_layout.h"

namespace zv {
namespace {

TEST(RaceDisplayLayout, ViewRectangles) {
    struct Case {
        int32_t w, h, shrink;
        bool split;
        ViewRect p1, p2;
    };
    // In split screen player 1's rectangle starts at 161 and player 2's ends at 159, leaving a gap
    // between them.
    const Case cases[] = {
        {320, 200, 0, false, {0, 0, 320, 200}, {0, 0, 320, 200}},
        {640, 480, 3, false, {160, 41, 480, 439}, {160, 41, 480, 439}},
        {800, 600, 1, false, {80, 0, 720, 600}, {80, 0, 720, 600}},
        // Player 1 drives in the right half.
        {320, 200, 0, true, {161, 0, 320, 200}, {0, 0, 159, 200}},
        {640, 480, 2, true, {385, 0, 576, 480}, {64, 0, 255, 480}},
    };
    for (const Case& c : cases) {
        const auto r = view_rects(c.w, c.h, c.shrink, c.split);
        EXPECT_EQ(r[0], c.p1) << c.w << " " << c.shrink << " " << c.split;
        EXPECT_EQ(r[1], c.p2) << c.w << " " << c.shrink << " " << c.split;
    }
}

TEST(RaceDisplayLayout, OverlaySets) {
    EXPECT_EQ(overlay_set_for(1, 3, false), 1);  // TINY at 640 x 480
    // In each split-screen case shown the set is 0 whatever the first two arguments.
    EXPECT_EQ(overlay_set_for(0, 0, true), 0);   // split screen at 320 x 200
    EXPECT_EQ(overlay_set_for(0, 0, false), 1);
    EXPECT_EQ(overlay_set_for(2, 0, false), 2);
    EXPECT_EQ(overlay_set_for(2, 3, true), 0);
}

TEST(RaceDisplayLayout, TimeFormat) {
    EXPECT_EQ(format_race_time(0), "00:00:00");
    // Minutes, seconds and hundredths: 83.456 gives 1, 23 and 45, with the hundredths truncated,
    // not rounded.
    EXPECT_EQ(format_race_time(83.456), "01:23:45");
    EXPECT_EQ(format_race_time(6000), "99:00:00");
    // Minutes stop at 99 while seconds keep the total mod 60: 7000.5 s gives 40 s and 50
    // hundredths.
    EXPECT_EQ(format_race_time(7000.5), "99:40:50");
}

TEST(RaceDisplayLayout, SignsSwapLeftAndRightInMirror) {
    EXPECT_EQ(sign_picture(0, kNovice), -1);
    // Sign n maps to picture 32 + n; in mirror 1 and 2 swap, as do 11 and 12.
    EXPECT_EQ(sign_picture(1, kPro), 33);
    EXPECT_EQ(sign_picture(1, kMirror), 34);
    EXPECT_EQ(sign_picture(2, kMirror), 33);
    EXPECT_EQ(sign_picture(9, kMirror), 41);  // not a pair: unchanged
    EXPECT_EQ(sign_picture(12, kMirror), 43);
    EXPECT_EQ(sign_picture(40, kNovice), 48);  // capped at 16
}

TEST(RaceDisplayLayout, BoostLampAndGearAndNeedle) {
    EXPECT_NE(boost_lamp_b(10, 0, 0), boost_lamp_b(10, 0, 1));  // low charge blinks
    EXPECT_NE(boost_lamp_b(50, 1, 0), boost_lamp_b(50, 1, 1));  // boosting blinks
    EXPECT_FALSE(boost_lamp_b(50, 0, 1));
    // At full charge, not boosting, the lamp is on at 6 and 15 and off at 7 and 14.
    EXPECT_TRUE(boost_lamp_b(100, 0, 6));
    EXPECT_FALSE(boost_lamp_b(100, 0, 7));
    EXPECT_FALSE(boost_lamp_b(100, 0, 14));
    EXPECT_TRUE(boost_lamp_b(100, 0, 15));
    EXPECT_DOUBLE_EQ(gear_display_step(0, 2, 1), 0.5);
    EXPECT_DOUBLE_EQ(gear_display_step(7.9, 2, 1), 8);  // never past the frame
    EXPECT_DOUBLE_EQ(gear_display_step(4, 0, 10), 0);
    EXPECT_DOUBLE_EQ(needle_step(260, 100), 262.5);
    // The needle step stops at 270.
    EXPECT_DOUBLE_EQ(needle_step(269, 120), 270);  // capped
}

TEST(RaceDisplayLayout, WrongWayCounter) {
    const double kPi = 3.14159265358979323846;
    double c = 0;
    for (int i = 0; i < 30; ++i) {
        // Heading pi off adds 1 per unit: 30 after 30 units.
        c = wrong_way_step(c, kPi, 0, 1);
    }
    EXPECT_EQ(c, 30);
    // The counter tops out at 120.
    EXPECT_EQ(wrong_way_step(119.5, kPi, 0, 1), 120);
    // The counter falls by 1 at 0.2 rad off and also at 2.0 rad, about 115 degrees.
    EXPECT_EQ(wrong_way_step(30, 0.2, 0, 1), 29);  // turned back: falls
    EXPECT_EQ(wrong_way_step(30, 2.0, 0, 1), 29);  // 115 degrees off: not wrong
}

TEST(RaceDisplayLayout, MessageQueue) {
    MessageQueue q{};
    for (int i = 0; i < kMessageSlots; ++i) {
        // Each message takes the next slot and returns its index; a full queue returns -1.
        EXPECT_EQ(show_message(q, "LAP", 80, 8, -1), i);
    }
    EXPECT_EQ(show_message(q, "SIXTH", 80, 8, -1), -1);
    // Visible for 9 units, hidden for 7, removed after 81.
    std::string seen;
    for (int unit = 0; unit < 85; ++unit) {
        seen += message_visible(q[0]) ? 'v' : q[0].active ? '-' : '.';
        message_tick(q);
    }
    // The slot blinks 9 units visible, 7 hidden, and is cleared at unit 81.
    EXPECT_EQ(seen.substr(0, 18), "vvvvvvvvv-------vv");
    EXPECT_EQ(seen.find('.'), 81u);
    MessageQueue long_text{};
    show_message(long_text, std::string(150, 'A').c_str(), 1, 1, 0);
    // A 150-byte text is cut to kMessageBytes.
    EXPECT_EQ(std::string(long_text[0].text.data()).size(), static_cast<size_t>(kMessageBytes));
}

}  // namespace
}  // namespace zv
