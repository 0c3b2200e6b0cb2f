/*
 * Runs a race's result pages as a stage machine held in keys.results_stage and keeps championship
 * points across races. race_results_frame runs each frame. A stage that is even and below
 * kSplitFinal does its one-time work, then steps to the next stage and resets page_clock; any
 * other stage just adds dt to the clock. race_results_enter handles the confirm press and moves
 * between stages or starts leaving. g_results is reset by race_results_race_setup, and
 * race_results_settle finally writes best times, grid, next track and unlocks into the settings
 * block.
 */
#include "frontend/race/race_results.h"

#include <algorithm>

#include "audio/music.h"
#include "frontend/race/race_display.h"
#include "race/cameras.h"

namespace zv {
namespace {

// Music track played when the end page of a qualified championship race first draws.
constexpr int32_t kWonMusic = 8;
// Limit of the RETRY countdown, in the same units as dt.
constexpr double kRetryUnits = 20;

// The totals outlive a race: they add up over the race loads of one championship.
std::array<int32_t, kResultCars> g_totals{};
// Per-race standings, verdicts and page clock, reset by race_results_race_setup.
RaceResultsState g_results;

bool championship(const RaceWorld& world) { return world.setup.race_mode == kRaceChampionship; }
bool split(const RaceWorld& world) { return world.race.views > 1; }

// Starts the 100-unit leave countdown, closes the end question and failure page, and records
// whether a restart is requested.
void leave(RaceWorld& world, RaceKeysState& keys, int32_t restart) {
    world.flags.restart_requested = restart;
    keys.end_question = 0;
    keys.failure_page = false;
    keys.leave_running = true;
    keys.leave_countdown = 100;
}

// Cycles the camera mode through 0 to 3.
void next_spectator_camera(RaceWorld& world) { world.cameras.cameraMode = (world.cameras.cameraMode + 1) % 4; }

// Where a car stands: its finishing place once it has finished, its place in the race until then.
int32_t standing_place(const RaceWorld& world, int32_t car) {
    // Cars beyond the race's count get place 0. race_results_settle reads a 0 for car 0 as meaning
    // no standings were taken.
    if (car >= world.cars.count) {
        return 0;
    }
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    return c.finished != 0 ? c.finalPosition : c.position;
}

void take_standings(const RaceWorld& world) {
    for (int32_t c = 0; c < kResultCars; ++c) {
        g_results.places[static_cast<size_t>(c)] = standing_place(world, c);
    }
}

// The end question is offered only outside a championship and not on a network client.
void first_results_draw(RaceWorld& world, RaceKeysState& keys) {
    take_standings(world);
    if (!championship(world) && world.flags.play_mode != kPlayNetworkClient) {
        keys.end_question = 1;
    }
}

// The places of the track-score page are the ones scored: a car still racing when the page first
// shows keeps the place it held then.
void judge_qualification(RaceWorld& world) {
    const auto place = [&](int32_t c) { return g_results.places[static_cast<size_t>(c)]; };
    // Qualification depends only on the places of cars 0 and 1 and whether the screen is split.
    g_results.qualified = championship_qualified(place(0), place(1), split(world));
    if (!g_results.qualified) {
        return;
    }
    // The stage moves on right after this call, so points are added once per race.
    for (int32_t c = 0; c < world.cars.count && c < kResultCars; ++c) {
        g_totals[static_cast<size_t>(c)] += place_points(place(c));
    }
    g_results.complete = championship_complete(world.setup.difficulty, g_results.championship_index);
    // The championship advances exactly when it is not complete.
    g_results.advance = !g_results.complete;
}

// The end page: the players on the podium drive on under autopilot in front of the chase cameras;
// a championship won by player 1 alone unlocks the next level.
void first_end_draw(RaceWorld& world, RaceKeysState& keys) {
    // Only the player cars 0 and 1 are checked, and car 1 only in split screen.
    const int32_t players = split(world) ? 2 : 1;
    bool podium = false;
    for (int32_t p = 0; p < players; ++p) {
        const int32_t place = world.cars.state[static_cast<size_t>(p)].finalPosition;
        // The podium counts if either player finished between place 1 and kQualifyingPlace.
        podium = podium || (place >= 1 && place <= kQualifyingPlace);
    }
    if (podium) {
        for (int32_t p = 0; p < players; ++p) {
            world.cars.state[static_cast<size_t>(p)].autopilot = 1;
        }
        world.cameras.viewCar = 0;
        for (int32_t p = 0; p < players; ++p) {
            race_display_restart_finish(p);
        }
    }
    // A race that did not qualify shows the failure page and skips the overall placing and the
    // music.
    if (!g_results.qualified) {
        keys.failure_page = true;
        return;
    }
    const auto order = order_by_total(g_totals, world.cars.count);
    // The player's place is one plus the position of car 0 in the total order; for example, order
    // {2, 0, 1} gives place 2.
    g_results.player_place = 1 + static_cast<int32_t>(std::find(order.begin(), order.end(), 0) - order.begin());
    // Unlocking needs a complete championship, an overall first place and a single view.
    g_results.unlocked = g_results.complete && g_results.player_place == 1 && !split(world);
    if (music_availability() == kMusicAvailable) {
        music_stop();
        music_play(kWonMusic, true);
    }
}

void best_times_of(const RaceWorld& world, int32_t car, SettingsBlock& block) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    const DriverRecord& d = world.drivers.records[static_cast<size_t>(car)];
    // Only finished cars driven by a local driver enter the best-time tables.
    if (c.finished == 0 || d.driver_type != kDriverLocal) {
        return;
    }
    // The track number is clamped into the table range before indexing.
    auto& tables = block.best_times[static_cast<size_t>(std::clamp(world.setup.track, 0, kTrackCount - 1))];
    insert_best_time(tables[kBestTotal], c.raceTime, d.name.data());
    // Lap index 0 is skipped; laps from index 1 enter the lap table.
    for (size_t lap = 1; lap < c.lapTimes.size(); ++lap) {
        insert_best_time(tables[kBestLap], c.lapTimes[lap], d.name.data());
    }
}

}  // namespace

void race_results_race_setup(const RaceWorld& world, int32_t championship_index) {
    g_results = RaceResultsState{};
    g_results.championship_index = championship_index;
    // Totals are cleared only when the first race of a championship is set up, so later races add
    // to them.
    if (championship(world) && championship_index == 0) {
        championship_totals_clear();
    }
}

RaceResultsState& race_results_state() { return g_results; }
const std::array<int32_t, kResultCars>& championship_totals() { return g_totals; }
void championship_totals_clear() { g_totals = {}; }

bool race_results_due(const RaceWorld& world, const RaceKeysState& keys) {
    // Player 1 must have finished; player 2 counts only in split screen. The post-finish timer
    // must also have run out, and no leave countdown may be running.
    const bool p1 = world.cars.count > 0 && world.cars.state[0].finished != 0;
    const bool p2 = !split(world) || world.cars.state[1].finished != 0;
    return p1 && p2 && world.cameras.postFinishTimer >= kPostFinishUnits && !keys.leave_running;
}

void race_results_frame(RaceWorld& world, RaceKeysState& keys, double dt) {
    switch (keys.results_stage) {
        case kResultsNone: first_results_draw(world, keys); break;
        // The finishing order fills in while the others race on, until the track score is shown.
        case kResultsRace:
        case kScoreDraw: take_standings(world); break;
        case kTotalDraw: break;
        case kEndDraw: first_end_draw(world, keys); break;
        default: break;
    }
    // This is the step that turns a draw stage into its shown stage; page_clock measures how long
    // the shown page has been up.
    if (keys.results_stage % 2 == 0 && keys.results_stage < kSplitFinal) {
        keys.results_stage += 1;
        g_results.page_clock = 0;
    } else {
        g_results.page_clock += dt;
    }
    // RETRY's timer is the restart countdown the pause menu's restart runs too.
    if (keys.restart_countdown >= 0 && keys.results_stage == kEndShown) {
        keys.restart_countdown += dt;
        if (keys.restart_countdown > kRetryUnits) {
            keys.restart_countdown = -1;
            leave(world, keys, 1);
        }
    }
}

void race_results_enter(RaceWorld& world, RaceKeysState& keys) {
    switch (keys.results_stage) {
        case kResultsRace:
            // Outside a championship, confirming on the race page does nothing here.
            if (championship(world)) {
                keys.results_stage = kScoreDraw;
                next_spectator_camera(world);
            }
            return;
        case kScoreShown:
            judge_qualification(world);
            if (g_results.qualified) {
                keys.results_stage = kTotalDraw;
                next_spectator_camera(world);
            } else {
                keys.results_stage = kEndDraw;
            }
            return;
        case kTotalShown:
            // A championship that advances leaves at once with restart_requested set to 1.
            // Otherwise split screen goes to the final stage and single view to the end page.
            if (g_results.advance) {
                leave(world, keys, 1);
            } else {
                keys.results_stage = split(world) ? kSplitFinal : kEndDraw;
            }
            return;
        case kEndShown:
            // Confirming is ignored while the RETRY countdown runs.
            if (keys.restart_countdown >= 0) {
                return;
            }
            // RETRY on a failed race spends one restart, only once per race load, and starts the
            // countdown that race_results_frame runs.
            if (!g_results.qualified && keys.failure_choice == 0 && world.flags.restarts_left > 0 &&
                !keys.restart_used) {
                world.flags.restarts_left -= 1;
                world.flags.restart_requested = 1;
                keys.restart_used = true;
                keys.restart_countdown = 0;
                return;
            }
            leave(world, keys, 0);
            return;
        case kSplitFinal: leave(world, keys, 0); return;
        default: return;
    }
}

void race_results_settle(const RaceWorld& world, SettingsBlock& block) {
    // Best times are recorded for at most two players, bounded by the views and the car count.
    for (int32_t p = 0; p < world.race.views && p < 2 && p < world.cars.count; ++p) {
        best_times_of(world, p, block);
    }
    // Stops here unless this is a championship and standings were taken.
    if (!championship(world) || g_results.places[0] == 0) {
        return;
    }
    championship_grid(block, g_results.places, world.cars.count);
    if (g_results.advance) {
        // The next track is the following championship index, capped at the last track.
        block.track = std::min(g_results.championship_index + 1, kTrackCount - 1);
    }
    if (g_results.unlocked) {
        unlock_after_championship(block, world.setup.difficulty);
    }
}

}  // namespace zv
