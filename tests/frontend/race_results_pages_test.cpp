// Every results page in every language and display mode, drawn with the generated menu fonts: each
// text must lie inside the 320-pixel page and the frame, and no two texts may cover each other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/image_registry.h"
#include "frontend/menu_fonts.h"
#include "frontend/race_results.h"
#include "frontend/race_results_pages.h"
#include "frontend/texts.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// One recorded text with the box the font reported for it; g_drawn gathers these through the
// observer that SetUp installs, and each page clears it before drawing.
struct DrawnText {
    std::string text;
    TextBox box;
};
std::vector<DrawnText> g_drawn;

// Building the std::string copies the characters, so the record stays valid after the drawing code
// reuses its buffer.
void record(const char* text, const TextBox& box) { g_drawn.push_back({text, box}); }

// The glyph boxes keep a row for accents above the capitals: the failure page's two fixed lines,
// 15 rows apart, share that one.
bool cover(const TextBox& a, const TextBox& b) {
    // Right and bottom edges are exclusive, and one row of vertical contact is allowed: with
    // a.bottom 10 and b.top 9, the test 9 < 10 - 1 fails, so the boxes do not count as covering
    // each other.
    constexpr int32_t kSharedRows = 1;
    return a.left < b.right && b.left < a.right && a.top < b.bottom - kSharedRows && b.top < a.bottom - kSharedRows;
}

struct Mode {
    int32_t width, height;
};
// The page is 320 pixels wide and centred, so it starts at column 0 in 320x200, at 160 in 640x480
// and at 240 in 800x600.
constexpr Mode kModes[] = {{320, 200}, {640, 480}, {800, 600}};

// One page setting: the race, the stage and what the stage found.
struct PageCase {
    const char* what;
    RaceMode mode;
    int32_t stage;
    // Defaults are one view, first place, difficulty 0, local play and no ghost, so each entry in
    // page_cases names only what differs from them.
    bool qualified = false, complete = false;
    int32_t difficulty = 0, player_place = 1, views = 1;
    PlayMode play = kPlayLocal;
    bool ghost = false;
};

// The fixed pages come first; then a championship-won page for every difficulty from kNovice to
// kMirror at each of places 1 to 3, and last a split-screen win at kMirror.
std::vector<PageCase> page_cases() {
    std::vector<PageCase> cases = {
        {"championship results", kRaceChampionship, kResultsRace},
        {"single race results", kRaceSingle, kResultsRace},
        {"network client results", kRaceSingle, kResultsRace, false, false, 0, 1, 1, kPlayNetworkClient},
        {"time trial with the ghost", kRaceTimeTrial, kResultsRace, false, false, 0, 1, 1, kPlayLocal, true},
        {"track score", kRaceChampionship, kScoreShown},
        {"total score, next track", kRaceChampionship, kTotalShown, true, false},
        {"total score, level completed", kRaceChampionship, kTotalShown, true, true},
        {"failure page", kRaceChampionship, kEndShown, false},
        {"split-screen final page", kRaceChampionship, kSplitFinal, true, true, 0, 1, 2},
    };
    for (int32_t difficulty = kNovice; difficulty <= kMirror; ++difficulty) {
        for (int32_t place = 1; place <= 3; ++place) {
            cases.push_back({"championship won", kRaceChampionship, kEndShown, true, true, difficulty, place});
        }
    }
    cases.push_back({"championship won in split screen", kRaceChampionship, kEndShown, true, true, kMirror, 1, 2});
    return cases;
}

class ResultsPageTexts : public ::testing::Test {
protected:
    // cwd_ is built in the constructor, so the working directory is already the generated data
    // directory when SetUp loads the menu fonts.
    ResultsPageTexts() : cwd_(test::generated_data_dir()) {}
    void SetUp() override {
        engine2d_init();
        sprite_pool_init();
        font_reset_for_tests();
        // This test treats -1 as the result of a successful load.
        ASSERT_EQ(menu_fonts_load(), -1) << "the generated menu fonts load";
        text_set_box_observer(record);
    }
    // Undoes SetUp in reverse order, and also clears the championship totals so that no case's
    // totals reach the next test.
    void TearDown() override {
        text_set_box_observer(nullptr);
        font_exit();
        font_reset_for_tests();
        image_registry_reset();
        championship_totals_clear();
    }

private:
    test::ScopedCwd cwd_;
};

TEST_F(ResultsPageTexts, EveryTextFitsThePageInEveryLanguageAndMode) {
    for (const PageCase& c : page_cases()) {
        for (int32_t language = 0; language < kLanguageCount; ++language) {
            for (const Mode& m : kModes) {
                // A fresh world for every page, language and mode: six cars placed 1 to 6 in car
                // order, each with the same three-letter name.
                RaceWorld world;
                world.cars.count = 6;
                world.setup.race_mode = c.mode;
                world.setup.language = language;
                world.setup.difficulty = static_cast<Difficulty>(c.difficulty);
                world.race.views = c.views;
                world.flags.play_mode = c.play;
                world.flags.restarts_left = 3;
                world.ghost.shown = c.ghost;
                for (int32_t car = 0; car < 6; ++car) {
                    std::strcpy(world.drivers.records[static_cast<size_t>(car)].name.data(), "WWW");
                    world.cars.state[static_cast<size_t>(car)].position = car + 1;
                }
                // race_results_race_setup fills the shared state that race_results_state()
                // returns, and the case's own stage outcome is written over it afterwards.
                race_results_race_setup(world, 0);
                RaceResultsState& r = race_results_state();
                r.qualified = c.qualified;
                r.complete = c.complete;
                r.player_place = c.player_place;
                for (int32_t car = 0; car < 6; ++car) {
                    r.places[static_cast<size_t>(car)] = car + 1;
                }
                RaceKeysState keys;
                keys.results_stage = c.stage;
                keys.results_animation = 0;

                // The frame holds one byte per pixel, so it is width times height bytes, 307200
                // for 640x480.
                std::vector<uint8_t> frame(static_cast<size_t>(m.width) * m.height);
                g_drawn.clear();
                race_results_draw_into(world, keys, frame.data(), m.width, m.height);
                const std::string where = std::string(c.what) + ", language " + std::to_string(language) + ", " +
                                          std::to_string(m.width) + "x" + std::to_string(m.height);
                // Each page must draw at least two texts, so a page that draws nothing cannot pass
                // the checks below.
                ASSERT_GE(g_drawn.size(), 2u) << where;
                const int32_t left = (m.width - 320) / 2;
                for (size_t i = 0; i < g_drawn.size(); ++i) {
                    const DrawnText& d = g_drawn[i];
                    const TextBox& b = d.box;
                    // Only the width is limited to the 320-pixel page; vertically a text may use
                    // the full frame height.
                    EXPECT_TRUE(b.left >= left && b.right <= left + 320 && b.top >= 0 && b.bottom <= m.height)
                        << where << ": \"" << d.text << "\" at " << b.left << "," << b.top << " to " << b.right << ","
                        << b.bottom << " leaves the page";
                    // Starting j after i compares each pair once and never compares a box with
                    // itself.
                    for (size_t j = i + 1; j < g_drawn.size(); ++j) {
                        EXPECT_FALSE(cover(b, g_drawn[j].box))
                            << where << ": \"" << d.text << "\" and \"" << g_drawn[j].text << "\" cover each other";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zv
