#pragma once

// The results pages after the finish: race results, race score, total score, the championship's
// end or failure page and the split-screen final page; the championship totals that last across
// the races of a championship; what the race leaves in the settings record at its end.
#include <array>
#include <cstdint>

#include "frontend/race/race_keys.h"
#include "frontend/race/race_results_rules.h"
#include "frontend/settings.h"
#include "race/race_world.h"

namespace zv {

enum ResultsStage : int32_t {
    kResultsNone = 0,
    kResultsRace = 1,
    kScoreDraw = 2,
    kScoreShown = 3,
    kTotalDraw = 4,
    kTotalShown = 5,
    kEndDraw = 6,
    kEndShown = 7,
    kSplitFinal = 8,
};

struct RaceResultsState {
    int32_t championship_index = 0;  // the settings' track number: races of the championship won
    bool qualified = false;
    bool complete = false;
    bool advance = false;  // qualified with tracks still to race
    bool unlocked = false;
    int32_t player_place = 0;  // player 1's place in the championship standings
    double page_clock = 0;     // units since the page on screen was first drawn
    // Place per slot as the pages show it: the finishing place, or the place in the race of a car
    // still racing; fixed from the track-score page on, and scored.
    std::array<int32_t, kResultCars> places{};
};

// At the race set-up: a championship race at index 0 starts the totals again.
void race_results_race_setup(const RaceWorld& world, int32_t championship_index);
RaceResultsState& race_results_state();
const std::array<int32_t, kResultCars>& championship_totals();
void championship_totals_clear();

// True once the pages take over the screen: the players have finished and the finish has been
// shown for 120 units, with no leave countdown running.
bool race_results_due(const RaceWorld& world, const RaceKeysState& keys);
// Per drawn frame while due: a page's first draw moves its stage on; RETRY's countdown runs.
void race_results_frame(RaceWorld& world, RaceKeysState& keys, double dt);
// Enter (or player 1's first button on the failure page).
void race_results_enter(RaceWorld& world, RaceKeysState& keys);

// The end-of-race updates of the record: best times of the local players who finished, and in a
// championship the next track, the grid and a won championship's unlock.
void race_results_settle(const RaceWorld& world, SettingsBlock& block);

}  // namespace zv
