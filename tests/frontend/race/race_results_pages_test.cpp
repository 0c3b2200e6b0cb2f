// Every results page in every language and display mode, drawn with the generated menu fonts: each
// text must lie inside the 320-pixel page and the frame, and no two texts may cover each other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/image_registry.h"
#include "frontend/drawn_texts.h"
#include "frontend/menu_fonts.h"
#include "frontend/race/race_results.h"
#include "frontend/race/race_results_pages.h"
#include "frontend/texts.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// The glyph boxes keep a row for accents above the capitals: the failure page's two fixed lines,
// 15 rows apart, share that one.
constexpr int32_t kSharedRows = 1;

// A display size in pixels; the 320-pixel-wide page is centred across it.
struct Mode {
    int32_t width, height;
};
constexpr Mode kModes[] = {{320, 200}, {640, 480}, {800, 600}};

// One page setting: the race, the stage and what the stage found.
struct PageCase {
    // Names the case in the failure message built for each language and mode.
    const char* what;
    RaceMode mode;
    int32_t stage;
    // qualified, complete and player_place are written into race_results_state() after
    // race_results_race_setup, so each page is drawn for that outcome.
    bool qualified = false, complete = false;
    // views 2 gives the split-screen pages.
    int32_t difficulty = 0, player_place = 1, views = 1;
    PlayMode play = kPlayLocal;
    bool ghost = false;
};

// Aggregate initialisation fills the fields in order and leaves the rest at their defaults; the
// loop adds a won championship for every difficulty from kNovice to kMirror at places 1 to 3.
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
    // cwd_ is built in the constructor, so the working directory is the generated data directory
    // before SetUp loads the menu fonts.
    ResultsPageTexts() : cwd_(test::generated_data_dir()) {}
    void SetUp() override {
        engine2d_init();
        sprite_pool_init();
        font_reset_for_tests();
        // -1 is the result this test accepts as a successful load.
        ASSERT_EQ(menu_fonts_load(), -1) << "the generated menu fonts load";
        // Each drawn text's box is recorded into test::drawn_texts(), which the overlap check
        // reads.
        text_set_box_observer(test::record_drawn_text);
    }
    void TearDown() override {
        // Clears the font, image and championship totals state that outlives a test, so each test
        // starts from nothing.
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
                RaceWorld world;
                world.cars.count = 6;
                world.setup.race_mode = c.mode;
                world.setup.language = language;
                world.setup.difficulty = static_cast<Difficulty>(c.difficulty);
                world.race.views = c.views;
                world.flags.play_mode = c.play;
                world.flags.restarts_left = 3;
                world.ghost.shown = c.ghost;
                // Six cars in slot order, placed 1 to 6 and all named "WWW".
                for (int32_t car = 0; car < 6; ++car) {
                    std::strcpy(world.drivers.records[static_cast<size_t>(car)].name.data(), "WWW");
                    world.cars.state[static_cast<size_t>(car)].position = car + 1;
                }
                // Setup runs with race index 0, and then the case's outcome overrides its results
                // state.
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

                // One byte per pixel, with the size computed in size_t; for example, 800 × 600
                // gives 480000 bytes.
                std::vector<uint8_t> frame(static_cast<size_t>(m.width) * m.height);
                test::drawn_texts().clear();
                race_results_draw_into(world, keys, frame.data(), m.width, m.height);
                const std::string where = std::string(c.what) + ", language " + std::to_string(language) + ", " +
                                          std::to_string(m.width) + "x" + std::to_string(m.height);
                // At least two texts must be drawn, so a page that draws nothing cannot pass the
                // check.
                ASSERT_GE(test::drawn_texts().size(), 2u) << where;
                // For 800 wide, left = (800 − 320) / 2 = 240 and the page spans 240 to 560; at 320
                // wide it spans the whole frame.
                const int32_t left = (m.width - 320) / 2;
                // Boxes may overlap by kSharedRows rows, which is the accent row the failure
                // page's fixed lines share.
                test::check_drawn_texts(where, {left, 0, left + 320, m.height}, "page", kSharedRows);
            }
        }
    }
}

}  // namespace
}  // namespace zv
