// The results pages' rules and their stages as Enter and the answers move them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "frontend/race/race_results.h"
#include "platform/key_codes.h"

namespace zv {
namespace {

// Places 1 to 6 score 10, 7, 5, 3, 2 and 1; place 0 and place 7 score nothing.
TEST(ResultsRules, PointsByPlace) {
    const std::array<std::pair<int32_t, int32_t>, 8> cases = {{{0, 0}, {1, 10}, {2, 7}, {3, 5}, {4, 3}, {5, 2}, {6, 1}, {7, 0}}};
    for (const auto& [place, points] : cases) {
        EXPECT_EQ(place_points(place), points) << place;
    }
}

// The second argument of championship_complete must reach 4 for kNovice, 5 for kAmateur and 6 for
// kPro and kMirror.
TEST(ResultsRules, ChampionshipLengthAndQualification) {
    EXPECT_FALSE(championship_complete(kNovice, 3));
    EXPECT_TRUE(championship_complete(kNovice, 4));
    EXPECT_FALSE(championship_complete(kAmateur, 4));
    EXPECT_TRUE(championship_complete(kAmateur, 5));
    EXPECT_TRUE(championship_complete(kPro, 6));
    EXPECT_TRUE(championship_complete(kMirror, 6));
    EXPECT_FALSE(championship_complete(kMirror, 5));
    // The arguments read as player 1's place, player 2's place and split screen: third place
    // qualifies, and place 0 qualifies nobody.
    EXPECT_TRUE(championship_qualified(3, 0, false));
    EXPECT_FALSE(championship_qualified(4, 1, false));  // player 2 only counts in split screen
    EXPECT_TRUE(championship_qualified(4, 1, true));
    EXPECT_FALSE(championship_qualified(0, 0, true));
}

TEST(ResultsRules, TotalsOrderKeepsSlotOrderOnTies) {
    // Only the first 6 entries are ordered, so the 99s in slots 6 and 7 are ignored: 10 (slots 1,
    // 4), then 7 (0, 2), then 1 (5), then 0 (3).
    const std::array<int32_t, kResultCars> totals = {7, 10, 7, 0, 10, 1, 99, 99};
    const auto order = order_by_total(totals, 6);
    EXPECT_EQ((std::vector<int32_t>(order.begin(), order.begin() + 6)), (std::vector<int32_t>{1, 4, 0, 2, 5, 3}));
}

// Winning lifts difficulty_unlocked to the level above the won one, capped at kMirror's, and
// selects that level; only kMirror gives the bonus car.
TEST(ResultsRules, UnlocksByDifficulty) {
    struct Case {
        int32_t difficulty, unlocked_before, unlocked_after, selected, bonus;
    };
    const std::array<Case, 5> cases = {{
        {kNovice, 0, 1, 1, 0}, {kAmateur, 1, 2, 2, 0}, {kPro, 2, 3, 3, 0}, {kMirror, 3, 3, 3, 1},
        {kNovice, 3, 3, 1, 0},  // winning NOVICE again never lowers what is unlocked
    }};
    for (const Case& c : cases) {
        SettingsBlock block;
        block.difficulty = c.difficulty;
        block.difficulty_unlocked = c.unlocked_before;
        unlock_after_championship(block, c.difficulty);
        EXPECT_EQ(block.difficulty_unlocked, c.unlocked_after) << c.difficulty;
        EXPECT_EQ(block.difficulty, c.selected) << c.difficulty;
        EXPECT_EQ(block.bonus_car, c.bonus) << c.difficulty;
    }
}

// Five entries tagged AAA to EEE; memcpy copies four bytes, which are the three letters and the
// terminator.
BestTimes table_of(std::array<double, 5> times) {
    BestTimes t;
    const char* tags[] = {"AAA", "BBB", "CCC", "DDD", "EEE"};
    for (size_t i = 0; i < 5; ++i) {
        t.times[i] = times[i];
        std::memcpy(t.tags[i].data(), tags[i], 4);
    }
    return t;
}

// A time enters only below the fifth, an equal time goes under the equals already there, the last
// entry drops out, and the tag keeps three letters ("ZOEY" becomes "ZOE").
TEST(ResultsRules, BestTimesInsertion) {
    struct Case {
        double time;
        bool entered;
        std::array<double, 5> times;
        std::array<const char*, 5> tags;
    };
    const std::array<Case, 5> cases = {{
        {50, false, {10, 20, 30, 40, 50}, {"AAA", "BBB", "CCC", "DDD", "EEE"}},  // equal to the fifth
        {60, false, {10, 20, 30, 40, 50}, {"AAA", "BBB", "CCC", "DDD", "EEE"}},
        {45, true, {10, 20, 30, 40, 45}, {"AAA", "BBB", "CCC", "DDD", "ZOE"}},
        {20, true, {10, 20, 20, 30, 40}, {"AAA", "BBB", "ZOE", "CCC", "DDD"}},  // an equal time stays below
        {5, true, {5, 10, 20, 30, 40}, {"ZOE", "AAA", "BBB", "CCC", "DDD"}},
    }};
    for (const Case& c : cases) {
        BestTimes t = table_of({10, 20, 30, 40, 50});
        EXPECT_EQ(insert_best_time(t, c.time, "ZOEY"), c.entered) << c.time;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(t.times[i], c.times[i]) << c.time << " entry " << i;
            EXPECT_STREQ(t.tags[i].data(), c.tags[i]) << c.time << " entry " << i;
        }
    }
}

// A finished race of six cars, player 1 at `place`, the others behind or ahead in slot order.
struct ResultsPages : ::testing::Test {
    RaceWorld world;
    RaceKeysState keys;
    void SetUp() override {
        championship_totals_clear();
        world.cars.count = 6;
        world.setup.car_count = 6;
        world.setup.race_mode = kRaceChampionship;
        world.setup.language = 0;
        world.flags.restarts_left = 3;
        world.race.views = 1;
        world.cameras.postFinishTimer = kPostFinishUnits;
    }
    // Slot 0 takes place1 and the others take the remaining places in slot order; for place1 = 4,
    // slots 1 to 5 get 1, 2, 3, 5 and 6. Race times are 100 plus the place, and index goes to
    // race_results_race_setup as the championship race.
    void finish(int32_t place1, int32_t index = 0) {
        keys = RaceKeysState{};
        int32_t next = 1;
        for (int32_t c = 0; c < 6; ++c) {
            CarState& car = world.cars.state[static_cast<size_t>(c)];
            car.finished = 1;
            if (c == 0) {
                car.finalPosition = place1;
            } else {
                next += next == place1 ? 1 : 0;
                car.finalPosition = next++;
            }
            car.raceTime = 100 + car.finalPosition;
            std::strcpy(world.drivers.records[static_cast<size_t>(c)].name.data(), c == 0 ? "PLAYER" : "CPU");
            world.drivers.records[static_cast<size_t>(c)].driver_type = c == 0 ? kDriverLocal : kDriverComputer;
        }
        race_results_race_setup(world, index);
    }
    void frames(int32_t n) {
        // Stops early once race_results_due reports nothing more is due; each frame advances by
        // 1.008.
        for (int32_t i = 0; i < n && race_results_due(world, keys); ++i) {
            race_results_frame(world, keys, 1.008);
        }
    }
    void enter() {
        // Each Enter is followed by one frame before the test reads the stage.
        race_results_enter(world, keys);
        frames(1);
    }
};

// Fourth place fails to qualify, so Enter leads from the race page through the track score to the
// failure page. There RETRY spends a restart and, within 25 frames, sets leave_running with
// restart_requested still 1.
TEST_F(ResultsPages, FourthWithRestartsLeftRetriesWithOneFewer) {
    finish(4);
    frames(1);
    EXPECT_EQ(keys.results_stage, kResultsRace);
    EXPECT_EQ(keys.end_question, 0);  // a championship asks no question
    enter();
    EXPECT_EQ(keys.results_stage, kScoreShown);
    enter();
    EXPECT_EQ(keys.results_stage, kEndShown);
    EXPECT_TRUE(keys.failure_page);
    EXPECT_FALSE(race_results_state().qualified);
    EXPECT_EQ(championship_totals()[0], 0);  // a failed race scores nothing
    enter();  // RETRY
    EXPECT_EQ(world.flags.restarts_left, 2);
    EXPECT_EQ(world.flags.restart_requested, 1);
    EXPECT_FALSE(keys.leave_running);
    enter();  // ignored while the retry timer runs
    EXPECT_EQ(world.flags.restarts_left, 2);
    frames(25);
    EXPECT_TRUE(keys.leave_running);
    EXPECT_EQ(world.flags.restart_requested, 1);
}

// With no restarts left, the failure page leaves for the menus without a restart, here with
// failure_choice set to 0.
TEST_F(ResultsPages, NoRestartsLeftReturnsToTheMenusWhateverIsChosen) {
    finish(5);
    world.flags.restarts_left = 0;
    frames(1);
    enter();
    enter();
    ASSERT_EQ(keys.results_stage, kEndShown);
    keys.failure_choice = 0;
    enter();
    EXPECT_TRUE(keys.leave_running);
    EXPECT_EQ(world.flags.restart_requested, 0);
}

TEST_F(ResultsPages, QualifiedRaceAdvancesToTheNextTrack) {
    // Slot 0 is second and slot 1 first in race index 1; clearing the totals again leaves only
    // this race's points, 7 and 10.
    finish(2, 1);
    championship_totals_clear();
    frames(1);
    enter();
    enter();
    ASSERT_EQ(keys.results_stage, kTotalShown);
    EXPECT_EQ(championship_totals()[0], 7);
    EXPECT_EQ(championship_totals()[1], 10);
    EXPECT_TRUE(race_results_state().advance);
    enter();
    EXPECT_TRUE(keys.leave_running);
    EXPECT_EQ(world.flags.restart_requested, 1);
    SettingsBlock block;
    settings_defaults(block);
    // A qualified race moves the settings to the next track, 1 to 2, and leaves
    // difficulty_unlocked alone because the championship is not complete.
    block.track = 1;
    race_results_settle(world, block);
    EXPECT_EQ(block.track, 2);
    EXPECT_EQ(block.grid_order[0], 4);  // second starts fifth from the front
    EXPECT_EQ(block.grid_order[1], 5);  // the winner starts last
    EXPECT_EQ(block.difficulty_unlocked, 0);
}

// Slot c runs at position 7 − c, so slot 5 is second and slot 1 sixth; places follow those
// positions until the track score shows, and then stay fixed.
TEST_F(ResultsPages, CarsStillRacingScoreThePlaceTheyHoldWhenTheTrackScoreShows) {
    finish(1);
    for (int32_t c = 1; c < 6; ++c) {
        CarState& car = world.cars.state[static_cast<size_t>(c)];
        car.finished = 0;
        car.finalPosition = 0;
        car.position = 7 - c;  // slot 5 runs second, slot 1 last
    }
    world.cars.state[0].position = 1;
    frames(1);
    EXPECT_EQ(race_results_state().places[5], 2) << "the results list the cars still racing by their places";
    world.cars.state[4].finished = 1;  // slot 4 crosses the line in second place while the results show
    world.cars.state[4].finalPosition = 2;
    world.cars.state[4].position = 2;
    world.cars.state[5].position = 3;
    frames(1);
    EXPECT_EQ(race_results_state().places[4], 2);
    EXPECT_EQ(race_results_state().places[5], 3);
    enter();  // the track score: these places are scored
    ASSERT_EQ(keys.results_stage, kScoreShown);
    world.cars.state[1].position = 3;  // overtaking after the track score showed changes nothing
    world.cars.state[5].position = 6;
    frames(5);
    // Slot 4 had finished second and slot 5 held third when the score showed, so slot 1 stays
    // sixth whatever its position later.
    const std::array<int32_t, 6> places = {1, 6, 5, 4, 2, 3};
    for (size_t c = 0; c < places.size(); ++c) {
        EXPECT_EQ(race_results_state().places[c], places[c]) << "slot " << c;
    }
    enter();
    ASSERT_EQ(keys.results_stage, kTotalShown);
    // Points from those places: 1st 10, 6th 1, 5th 2, 4th 3, 2nd 7, 3rd 5.
    const std::array<int32_t, 6> points = {10, 1, 2, 3, 7, 5};
    for (size_t c = 0; c < points.size(); ++c) {
        EXPECT_EQ(championship_totals()[c], points[c]) << "slot " << c;
    }
    SettingsBlock block;
    settings_defaults(block);
    race_results_settle(world, block);
    // The grid reverses the standings: slot 1 with 1 point starts at the front (0), and the winner
    // starts at 5.
    EXPECT_EQ(block.grid_order[1], 0) << "the last starts at the front of the next grid";
    EXPECT_EQ(block.grid_order[0], 5);
}

TEST_F(ResultsPages, TotalsLastAcrossRacesAndClearAtTheFirst) {
    // Race index 1 adds to the totals, 10 + 10 = 20, while index 0 clears them inside
    // race_results_race_setup before any frame runs.
    finish(1, 0);
    frames(1);
    enter();
    enter();
    EXPECT_EQ(championship_totals()[0], 10);
    finish(1, 1);  // the next race of the championship
    frames(1);
    enter();
    enter();
    EXPECT_EQ(championship_totals()[0], 20);
    finish(1, 0);  // a new championship
    EXPECT_EQ(championship_totals()[0], 0);
}

TEST_F(ResultsPages, WinningTheLastRaceUnlocksTheNextDifficulty) {
    struct Case {
        Difficulty difficulty;
        int32_t last_index;
        int32_t views;
        int32_t unlocked, bonus;
    };
    // last_index matches the count championship_complete accepts for the difficulty, and the
    // results state reports the championship complete.
    const std::array<Case, 3> cases = {{
        {kNovice, 4, 1, 1, 0},
        {kMirror, 6, 1, 3, 1},
        {kNovice, 4, 2, 0, 0},  // split screen unlocks nothing
    }};
    for (const Case& c : cases) {
        SetUp();
        keys = RaceKeysState{};
        world.setup.difficulty = c.difficulty;
        world.race.views = c.views;
        finish(1, c.last_index);
        world.cars.state[1].finished = 1;
        frames(1);
        enter();
        enter();
        ASSERT_EQ(keys.results_stage, kTotalShown);
        EXPECT_TRUE(race_results_state().complete);
        enter();
        // A completed championship goes to the end page, or to kSplitFinal in split screen, and a
        // further Enter leaves without a restart.
        EXPECT_EQ(keys.results_stage, c.views > 1 ? kSplitFinal : kEndShown);
        EXPECT_FALSE(keys.leave_running);
        enter();
        EXPECT_TRUE(keys.leave_running);
        EXPECT_EQ(world.flags.restart_requested, 0);
        SettingsBlock block;
        settings_defaults(block);
        block.difficulty = c.difficulty;
        // The unlocked level starts at the won difficulty, so std::max lets the split-screen case,
        // which unlocks nothing, expect it unchanged.
        block.difficulty_unlocked = c.difficulty;
        block.track = c.last_index;
        // settings_car_list is measured before and after, to check that the unlock adds exactly
        // one car to the menus.
        const size_t cars_before = settings_car_list(block.difficulty_unlocked, block.bonus_car, false).size();
        race_results_settle(world, block);
        EXPECT_EQ(block.difficulty_unlocked, std::max<int32_t>(c.unlocked, c.difficulty)) << c.difficulty;
        EXPECT_EQ(block.bonus_car, c.bonus) << c.difficulty;
        const size_t cars_after = settings_car_list(block.difficulty_unlocked, block.bonus_car, false).size();
        EXPECT_EQ(cars_after, cars_before + (c.unlocked > c.difficulty || c.bonus != 0 ? 1 : 0))
            << "a won championship offers one more car in the menus";
        EXPECT_EQ(block.track, c.last_index);  // a completed championship does not advance
    }
}

TEST_F(ResultsPages, BestTimesOfTheFinishedPlayerReachTheRecord) {
    world.setup.race_mode = kRaceSingle;
    world.setup.track = 2;
    finish(1);
    // Race time 1.5 enters the total table; of the lap times, 0.5, 0.6 and 0.4 enter sorted, and
    // the leading 0 does not.
    world.cars.state[0].raceTime = 1.5;
    world.cars.state[0].lapTimes = {0, 0.5, 0.6, 0.4};
    SettingsBlock block;
    settings_defaults(block);
    race_results_settle(world, block);
    EXPECT_EQ(block.best_times[2][kBestTotal].times[0], 1.5);
    // The tag is the first three letters of "PLAYER".
    EXPECT_STREQ(block.best_times[2][kBestTotal].tags[0].data(), "PLA");
    EXPECT_EQ(block.best_times[2][kBestLap].times[0], 0.4);
    EXPECT_EQ(block.best_times[2][kBestLap].times[1], 0.5);
    EXPECT_EQ(block.best_times[2][kBestLap].times[2], 0.6);
    EXPECT_NE(block.best_times[2][kBestTotal].times[1], 1.5);  // computer cars enter nothing
}

// A fake keyboard: the first callback reports the keys in g_down as held, and the other callbacks
// do nothing or return 0.
std::set<int32_t> g_down;
const RaceKeyActions kKeys = {
    [](int32_t key) -> uint8_t { return g_down.count(key) != 0 ? 1 : 0; },
    [] {},
    [](RaceWorld&, int32_t) {},
    [](RaceWorld&, int32_t) {},
    [] { return 0; },
    [] { return 0; },
    [] {},
    [](const RaceWorld&, int32_t) {},
    [] { return 0; },
    [] {},
};

// Third place in a single race raises the end-of-race question; one handle_in_race_keys call with
// the key held answers it, where restart_requested 2 means leave and 1 means restart.
TEST_F(ResultsPages, PlayTrackAgainAnswers) {
    struct Case {
        int32_t language;
        int32_t key;
        bool leaves;
        int32_t restart;
    };
    // English 0, German 1, French 5: N leaves for the menus, the language's yes key restarts,
    // another language's yes key does nothing.
    const std::array<Case, 5> cases = {{
        {0, kKeyN, true, 2}, {0, kKeyY, true, 1}, {1, kKeyJ, true, 1}, {1, kKeyY, false, 0}, {5, kKeyO, true, 1},
    }};
    for (const Case& c : cases) {
        SetUp();
        keys = RaceKeysState{};
        world.setup.race_mode = kRaceSingle;
        world.setup.language = c.language;
        world.flags.restart_requested = 0;
        finish(3);
        frames(1);
        ASSERT_EQ(keys.end_question, 1);
        // The key is held for just that one call, so the answer must act on the frame it is first
        // seen.
        g_down = {c.key};
        handle_in_race_keys(world, keys, kKeys);
        g_down.clear();
        EXPECT_EQ(keys.leave_running, c.leaves) << c.language << " " << c.key;
        EXPECT_EQ(world.flags.restart_requested, c.restart) << c.language << " " << c.key;
    }
}

}  // namespace
}  // namespace zv
