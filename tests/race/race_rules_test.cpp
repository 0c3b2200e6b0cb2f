/*
 * Tests lap counting by quarters, finishing, records and their messages, position ranking, pursuit
 * elimination and the start countdown, on hand-built worlds. It also tests RaceStep and race_tick
 * on a flat PhysicsTrack field. race builds a bare world with only a section chain and the rule
 * state. drive feeds section changes to lap_quarter_step and LapCheck the way car steps would.
 * field_race adds real cars and gates for the step tests.
 */
#include "race/race_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/physics_track.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

// A race of `cars` cars on a chain of 40 sections (quarters of 10), past the grid-order time.
std::unique_ptr<RaceWorld> race(int32_t cars, RaceMode mode = kRaceSingle) {
    auto w = std::make_unique<RaceWorld>();
    w->setup.race_mode = mode;
    w->setup.car_count = cars;
    w->cars.count = cars;
    w->track.chain.count = 40;
    race_rules_reset(*w, 0, 100.0, 1000.0);
    // A negative countdown and raceUnits of 1000 put the race past its start and past the
    // grid-order time, so positions follow progress.
    w->race.startCountdown = -1.0;
    w->race.raceUnits = 1000.0;
    return w;
}

// Drives a car through the given sections, one car step per section, every wheel on it.
void drive(RaceWorld& w, int32_t car, const std::vector<int32_t>& sections) {
    CarState& s = w.cars.state[static_cast<size_t>(car)];
    for (int32_t section : sections) {
        // prevSection is updated before lap_quarter_step so the step sees the move between
        // sections. LapCheck runs once per wheel, four times in all.
        s.prevSection = s.section;
        s.section = section;
        lap_quarter_step(w, car);
        for (int wheel = 0; wheel < 4; ++wheel) {
            LapCheck(w, car, section);
        }
    }
}

// Both ends are inclusive, so range(1, 39) holds 39 sections.
std::vector<int32_t> range(int32_t from, int32_t to) {
    std::vector<int32_t> v;
    for (int32_t s = from; s <= to; ++s) {
        v.push_back(s);
    }
    return v;
}

TEST(RaceRules, ALapNeedsEveryQuarterAndReversingOverTheLineGainsNothing) {
    auto w = race(1);
    // Every quarter (each block of 10 sections) is passed before section 0 is re-entered, so the
    // lap counts. The later 39, 0, 39, 0 only crosses the line back and forth.
    drive(*w, 0, range(0, 39));
    drive(*w, 0, {0});
    EXPECT_EQ(w->cars.state[0].laps, 1);
    EXPECT_EQ(w->cars.state[0].lapQuarter, 0);
    drive(*w, 0, {39, 0, 39, 0});
    EXPECT_EQ(w->cars.state[0].laps, 1) << "back and forth over the line";
    drive(*w, 0, range(1, 39));
    drive(*w, 0, {0});
    EXPECT_EQ(w->cars.state[0].laps, 2);
}

TEST(RaceRules, ThreeLapsFinishWithTimesRecordsAndTheMessages) {
    auto w = race(2);
    std::vector<RaceMessage> seen;
    w->notices.context = &seen;
    w->notices.message = [](void* seen, int32_t view, RaceMessage m, int32_t, int32_t duration, int32_t period) {
        EXPECT_EQ(view, 0);
        EXPECT_EQ(duration, 80);
        EXPECT_EQ(period, 8);
        static_cast<std::vector<RaceMessage>*>(seen)->push_back(m);
    };
    // lapTime and raceTime are set before each lap is driven, so the values in force when section
    // 0 is re-entered become that lap's record. lapTimes is indexed from 1, and 95 is the best of
    // the three.
    const double lap_times[] = {120.0, 95.0, 99.0};
    for (int lap = 0; lap < 3; ++lap) {
        w->cars.state[0].lapTime = lap_times[lap];
        w->cars.state[0].raceTime = 50.0 * (lap + 1);
        drive(*w, 0, range(1, 39));
        drive(*w, 0, {0});
    }
    const CarState& r = w->cars.state[0];
    EXPECT_EQ(r.laps, 3);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(w->race.finishedCount, 1);
    EXPECT_EQ(r.lapTimes[1], 120.0);
    EXPECT_EQ(r.lapTimes[3], 99.0);
    EXPECT_EQ(w->race.bestLap, 95.0);
    EXPECT_EQ(w->cameras.postFinishTimer, 0.0) << "the player's post-finish sequence starts";
    EXPECT_EQ(seen, (std::vector<RaceMessage>{RaceMessage::kLapRecord, RaceMessage::kTrackRecord}));

    // A computer car lowers the lap record without a message.
    w->cars.state[1].lapTime = 90.0;
    drive(*w, 1, range(0, 39));
    // Car 1's 90 lowers bestLap, but seen stays at its two messages.
    drive(*w, 1, {0});
    EXPECT_EQ(w->race.bestLap, 90.0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(RaceRules, PositionsFollowLapsAndSectionsAfterTheGridOrderTime) {
    auto w = race(3);
    // At raceUnits 100 the grid order still decides, even though car 2 is ahead by section 12 and
    // a quarter.
    w->race.raceUnits = 100.0;
    w->cars.state[2].section = 12;
    w->cars.state[2].lapQuarter = 1;
    UpdatePositions(*w);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(w->cars.state[static_cast<size_t>(c)].position, c + 1) << "the grid order first";
    }
    w->race.raceUnits = 300.0;
    // Car 0 still behind the line (section 38, no quarter yet) scores as at the line.
    w->cars.state[0].section = 38;
    w->cars.state[1].section = 3;
    w->cars.state[1].ticksInSection = 5;
    UpdatePositions(*w);
    // Car 2 leads by its quarter, and car 1 at section 3 beats car 0, which counts as at the line.
    EXPECT_EQ(w->cars.state[2].position, 1);
    EXPECT_EQ(w->cars.state[1].position, 2);
    EXPECT_EQ(w->cars.state[0].position, 3);
}

TEST(RaceRules, EqualFinalPositionsReRankEveryCarByRaceTime) {
    auto w = race(3);
    const double times[] = {181.0, 179.5, 200.0};
    for (int32_t c = 0; c < 3; ++c) {
        CarState& r = w->cars.state[static_cast<size_t>(c)];
        r.finished = 1;
        r.laps = 3;
        // Cars 0 and 1 both hold final position 1. The tie makes UpdatePositions rank all three by
        // raceTime, so 179.5, 181 and 200 give 1, 2 and 3.
        r.finalPosition = c == 2 ? 3 : 1;
        r.raceTime = times[c];
    }
    UpdatePositions(*w);
    EXPECT_EQ(w->cars.state[0].finalPosition, 2);
    EXPECT_EQ(w->cars.state[1].finalPosition, 1);
    EXPECT_EQ(w->cars.state[2].finalPosition, 3);
}

TEST(RaceRules, EliminationTakesTheCarALapBehindUntilOneRemains) {
    auto w = race(3, kRacePursue);
    struct Heard {
        int32_t sounds = 0, effects = 0;
    } explosions;
    w->notices.context = &explosions;
    w->notices.play_sound = [](void* heard, const CarSoundRequest& r) {
        static_cast<Heard*>(heard)->sounds += r.sound == CarSound::Explosion && r.car == 2 && r.volume == 49152;
        return 0;
    };
    w->notices.emit_effect = [](void* heard, const CarEffectRequest& r) {
        static_cast<Heard*>(heard)->effects += r.kind == kEffectExplosion && r.car == 2 && r.life == 80;
    };
    // In pursuit mode, cars 0 and 1 on lap 1 leave car 2 a lap behind, so it is finished and
    // destroyed. Its explosion sound (volume 49152) and effect (life 80) are counted, and a second
    // check on the same state must not count them again.
    w->cars.state[0].laps = 1;
    w->cars.state[1].laps = 1;
    EliminationCheck(*w);
    EXPECT_EQ(w->cars.state[2].finished, 1);
    EXPECT_EQ(w->cars.state[2].destroyed, 1);
    EXPECT_EQ(w->race.remainingCars, 2);
    EliminationCheck(*w);
    EXPECT_EQ(explosions.sounds, 1) << "a car is out once, with its explosion";
    EXPECT_EQ(explosions.effects, 1);

    // Car 0 a lap ahead now eliminates car 1. Car 0, the only one left, finishes at its position
    // 1, so all three are finished.
    w->cars.state[0].laps = 2;
    w->cars.state[0].position = 1;
    w->cars.state[1].position = 2;
    EliminationCheck(*w);
    EXPECT_EQ(w->cars.state[1].finished, 1);
    EXPECT_EQ(w->race.remainingCars, 1);
    EXPECT_EQ(w->cars.state[0].finished, 1) << "the last car left finishes where it is";
    EXPECT_EQ(w->cars.state[0].finalPosition, 1);
    EXPECT_EQ(w->race.finishedCount, 3);
}

TEST(RaceRules, TheCountdownStartsTheRaceAt200UnitsAndResetsTheClocks) {
    auto w = race(2);
    // The countdown restarts from start time 1000. At 5000 ms after it the countdown is still
    // above 170; at 5556 ms the race runs, race_start takes that time and each car's raceTime is
    // zeroed.
    race_rules_reset(*w, 1000, 80.0, 500.0);
    w->cars.state[0].raceTime = 12.0;
    RaceClockTick(*w, 1000 + 5000);
    EXPECT_GT(w->race.startCountdown, 170.0);
    EXPECT_FALSE(race_running(w->race));
    RaceClockTick(*w, 1000 + 5556);
    EXPECT_TRUE(race_running(w->race));
    EXPECT_EQ(w->clock.race_start, 1000 + 5556);
    EXPECT_EQ(w->cars.state[0].raceTime, 0.0);
    EXPECT_EQ(w->cars.state[0].netEvent, 10);
}

// A race on a field of 40 sections with a car per row, each far from the others, past the
// grid-order time.
std::unique_ptr<test::PhysicsTrack> field_race(int32_t cars, RaceMode mode = kRaceSingle) {
    // Each tile's section is its column, so the 40 columns form the 40 sections. Cars at x 1500
    // stand in section 1, one per row, 1000 units apart.
    auto t = std::make_unique<test::PhysicsTrack>(40, cars, [](int32_t c, int32_t) { return test::TileSpec{0, 0, 0, c}; });
    for (int32_t c = 0; c < cars; ++c) {
        t->add_car(0, 1500, 500 + 1000.0 * c, c == 0 ? kDriverLocal : kDriverComputer);
    }
    // Lays gates and gives the computer drivers their personalities, which they need to drive.
    t->lay_gates(1);
    RaceWorld& w = *t->world;
    w.setup.race_mode = mode;
    race_rules_reset(w, 0, 100.0, 1000.0);
    w.race.startCountdown = -1.0;
    w.race.raceUnits = 1000.0;
    return t;
}

TEST(RaceStep, FramesBecomeHalfUnitTicksWithTheRemainderCarried) {
    // A time trial records the player's car once per tick.
    auto t = field_race(1, kRaceTimeTrial);
    RaceWorld& w = *t->world;
    w.ghost.recording = true;
    // Ghost frames are allocated for recording, so each tick writes one frame and ghostFrame
    // counts the ticks.
    w.ghost.frames.assign(static_cast<size_t>(kGhostFrames) * kGhostFrameValues, 0);
    struct Case {
        double units;
        int32_t ticks;
    };
    // 10.8 units make 21 half-unit ticks with 0.3 carried. Adding 0.3 makes 0.6, one tick with 0.1
    // carried. Adding 0.35 makes 0.45, under a half, so no tick.
    for (const Case c : {Case{10.8, 21}, Case{0.3, 1}, Case{0.35, 0}}) {
        const int32_t before = w.ghost.ghostFrame;
        RaceStep(w, c.units);
        EXPECT_EQ(w.ghost.ghostFrame - before, c.ticks) << c.units << " units";
    }
}

TEST(RaceStep, ComputerDriversThinkInTurnOnEveryOtherTick) {
    auto t = field_race(3);
    RaceWorld& w = *t->world;
    test::DecisionLog log;
    log.attach(w);
    for (int i = 0; i < 12; ++i) {
        // Inputs are marked undecided before each tick, so the log can tell a fresh decision from
        // a reuse of stored inputs.
        test::DecisionLog::forget_inputs(w);
        race_tick(w);
    }
    // Six deciding ticks: cars 1, 2, then car 0's turn (a person: nobody thinks), and again.
    EXPECT_EQ(log.deciders, (std::vector<int32_t>{1, 2, 1, 2}));
    // Six logged ticks times two computer cars give twelve applications, and four of them are
    // decisions.
    EXPECT_EQ(log.repeats, 6 * 2 - 4) << "the others apply their stored inputs again";
}

}  // namespace
}  // namespace zv
