/*
 * Tests the track picture's zoom and drawing. A cursor move sets the counter to 1, each tick of
 * 1.0 adds 27, and the shown picture swaps to the cursor's track on the one tick that lands in 200
 * to 226. The zoom ends at 0 with scale 1.0. The drawing test loads pictures that the fixture
 * writes into a temporary working directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/draw2d.h"
#include "frontend/menus/menu_fixture.h"
#include "frontend/menus/menu_track_choice.h"

namespace zv {
namespace {

class TrackChoice : public ::testing::Test {
protected:
    // dir_ is declared before cwd_, so it exists when cwd_ takes its path; cwd_ is also destroyed
    // first.
    TrackChoice() : cwd_(dir_.path()) {
        engine2d_init();
        sprite_pool_init();
        test::write_menu_pictures(dir_);
    }
    // Frees what the track choice loaded, before dir_ is deleted.
    ~TrackChoice() override { menu_track_choice_release(); }

    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

TEST_F(TrackChoice, AMoveShrinksSwapsAndGrowsThePicture) {
    menu_track_choice_enter(0);
    menu_track_choice_cursor(3);
    EXPECT_EQ(menu_track_choice_state().counter, 1);
    std::vector<double> counters;
    std::vector<int32_t> shown;
    while (menu_track_choice_state().counter != 0) {
        ASSERT_LT(counters.size(), 20u);
        menu_track_choice_tick(1.0);
        counters.push_back(menu_track_choice_state().counter);
        shown.push_back(menu_track_choice_state().shown);
    }
    // 1 + 27 per tick: 28, 55, ... 379; the next step ends the zoom at 0.
    EXPECT_EQ(counters, (std::vector<double>{28, 55, 82, 109, 136, 163, 190, 217, 244, 271, 298, 325, 352, 379, 0}));
    // The picture changes at 217, the one tick inside 200 ... 226.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_DOUBLE_EQ(menu_track_choice_scale(), 1.0);
}

TEST_F(TrackChoice, MovesDuringTheZoom) {
    // Before the picture is at its smallest, a move starts the zoom again.
    menu_track_choice_enter(0);
    menu_track_choice_cursor(1);
    for (int i = 0; i < 4; ++i) {
        menu_track_choice_tick(1.0);
    }
    // At 109 (1 + 4 * 27), still before the swap, so the move starts over at 1 with track 0 shown.
    menu_track_choice_cursor(2);
    EXPECT_EQ(menu_track_choice_state().counter, 1);
    EXPECT_EQ(menu_track_choice_state().shown, 0);

    // Past it, the move keeps the zoom going and only swaps the picture for the new track.
    for (int i = 0; i < 9; ++i) {
        menu_track_choice_tick(1.0);
    }
    // 1 + 9 * 27 = 244; the swap at 217 already showed track 2.
    EXPECT_EQ(menu_track_choice_state().counter, 244);
    EXPECT_EQ(menu_track_choice_state().shown, 2);
    menu_track_choice_cursor(6);
    // A move past the swap keeps the counter; only the next tick's picture changes.
    EXPECT_EQ(menu_track_choice_state().counter, 244);
    menu_track_choice_tick(1.0);
    EXPECT_EQ(menu_track_choice_state().counter, 271);
    EXPECT_EQ(menu_track_choice_state().shown, 6);
}

TEST_F(TrackChoice, DrawsTheTrackTileScaledAboutItsCentre) {
    ASSERT_TRUE(menu_track_choice_load());
    menu_track_choice_enter(5);  // CAPE THOR: tile 0
    std::vector<uint8_t> frame(320 * 200, 0);
    menu_track_choice_draw(frame.data());
    EXPECT_EQ(frame[136 * 320 + 251], test::tile_colour(0));
    // At full scale the tile covers 115 x 99 pixels, including the point at row 136, column 251.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), test::tile_colour(0)), 115 * 99);

    menu_track_choice_cursor(0);  // MOOSEJAW FALLS: tile 1
    for (int i = 0; i < 3; ++i) {
        menu_track_choice_tick(1.0);  // 82: scale 0.59
    }
    std::fill(frame.begin(), frame.end(), 0);
    menu_track_choice_draw(frame.data());
    const auto drawn = std::count(frame.begin(), frame.end(), test::tile_colour(0));
    // Area shrinks with the square of the scale; 5 % of the full area is allowed for rounding.
    EXPECT_NEAR(static_cast<double>(drawn), 115 * 99 * 0.59 * 0.59, 115 * 99 * 0.05);
    EXPECT_EQ(frame[136 * 320 + 251], test::tile_colour(0));
    EXPECT_EQ(frame[136 * 320 + 251 - 40], 0);  // outside the shrunk picture
}

}  // namespace
}  // namespace zv
