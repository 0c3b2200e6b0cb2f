/*
 * Exercises the race's effects through a small RaceWorld: the fixed effect pool with its priority
 * replacement and distance culling, effect motion each ObjectTick, the car loss and restart
 * sequence, wheel, spark and smoke emitters, skid marks, weather stretches, lightning and ambient
 * emitters read from track placements. The pool, skid-mark and weather counts live outside the
 * world and are read through free functions such as effect_slot and effects_live_count. Every test
 * therefore builds its world with small_world, which calls effects_reset with the test's options
 * before anything is spawned. Sky, thunder and volume notices reach the tests through RaceNotices
 * callbacks that record into g_heard.
 */
#include "race/effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/ambient_emitters.h"
#include "race/car_emitters.h"
#include "race/effect_kinds.h"
#include "race/loss_sequence.h"
#include "race/race_world.h"
#include "race/skid_marks.h"
#include "race/weather.h"

namespace zv {
namespace {

// Request offsets dx and dz are measured from here, so a case's numbers are distances from car 0.
constexpr double kHome = 20000;

// Two cars near (20000, 0, 20000) on a track without weather, car 0 viewed; the engine has no
// objects, so effects move nothing but their records.
std::unique_ptr<RaceWorld> small_world(EffectOptions options = {}) {
    auto w = std::make_unique<RaceWorld>();
    w->setup.track = 2;
    w->cars.count = 2;
    for (int32_t car = 0; car < 2; ++car) {
        CarState& c = w->cars.state[static_cast<size_t>(car)];
        // Car 1 stands 200 further along x, which the two-player culling cases count on.
        c.x = kHome + 200 * car;
        c.z = kHome;
    }
    w->cameras.viewCar = 0;
    // The reset comes after the world is built and carries options such as smoke and skid_marks
    // into the effects.
    effects_reset(options);
    return w;
}

// Positions go into fixed point through kFixedOne. A life of 1000 ticks outlasts every test here
// unless a test shortens it.
EffectObject request(int32_t kind, double dx, double dz = 0) {
    EffectObject e;
    e.kind = kind;
    e.x = static_cast<int32_t>((kHome + dx) * kFixedOne);
    e.z = static_cast<int32_t>((kHome + dz) * kFixedOne);
    e.life = 1000;
    return e;
}

// The pool is first filled with sprites, so slot i holds the i-th sprite.
TEST(Effects, AFullPoolGivesItsFirstLowestSlotToAHigherKindAndRefusesTheRest) {
    auto w = small_world();
    for (int32_t i = 0; i < kEffectPoolSize; ++i) {
        ASSERT_EQ(SpawnEffect(*w, request(kEffectSprite, i)), i);
    }
    // A splash outranks a sprite and takes the lowest slot holding the weakest kind, slot 0.
    EXPECT_EQ(SpawnEffect(*w, request(kEffectSplash, 0)), 0);
    EXPECT_EQ(effect_slot(0).kind, kEffectSplash);
    EXPECT_EQ(SpawnEffect(*w, request(kEffectSprite, 0)), -1) << "equal priority is no reason";
    EXPECT_EQ(SpawnEffect(*w, request(kEffectPoint, 0)), -1);
    // A car explosion replaces a sprite too, and the first sprite left is now in slot 1; the live
    // count stays at the pool size because slots are reused, not added.
    EXPECT_EQ(SpawnEffect(*w, request(kEffectCarExplosion, 0)), 1) << "the first sprite left";
    EXPECT_EQ(effects_live_count(), kEffectPoolSize);
}

TEST(Effects, ParticlesFarFromTheViewedCarAreNotCreated) {
    struct Case {
        int32_t kind;
        double dx, dz;
        double post_finish;
        bool two_players;
        bool created;
    };
    // Sprites, points and growing points are culled, while explosions and splashes always appear.
    // The case at (3400, -3400) is created although it lies about 4808 away, so the test expects
    // the limit to apply to each axis separately. That limit falls between 3400 and 3600.
    const Case cases[] = {
        {kEffectSprite, 4000, 0, -1, false, false},
        {kEffectSprite, 0, -3600, -1, false, false},
        {kEffectSprite, 3400, -3400, -1, false, true},
        {kEffectPoint, 4000, 0, -1, false, false},
        {kEffectGrowingPoint, 4000, 0, -1, false, false},
        {kEffectCarExplosion, 4000, 0, -1, false, true},
        {kEffectSplash, 4000, 0, -1, false, true},
        {kEffectSprite, 4000, 0, 120, false, true},  // the race is over: everything shows
        {kEffectSprite, 4000, 0, 119, false, false},
        {kEffectSprite, 2600, 0, -1, true, true},   // within 2500 of car 1, 200 further on
        {kEffectSprite, -2800, 0, -1, true, true},  // within 3500 of car 0
        {kEffectSprite, 4000, 0, -1, true, false},
    };
    // Each case gets a fresh world, so an earlier spawn never fills the pool or changes the viewed
    // car.
    for (const Case& c : cases) {
        auto w = small_world();
        // A timer of -1 stays below the 120 at which culling stops.
        w->cameras.postFinishTimer = c.post_finish;
        w->setup.two_players = c.two_players;
        EXPECT_EQ(SpawnEffect(*w, request(c.kind, c.dx, c.dz)) >= 0, c.created)
            << "kind " << c.kind << " at " << c.dx << ", " << c.dz;
    }
}

// Traces one sprite: x moves by the old vx (1000) and then a drag of 512 halves vx to 500. Gravity
// adds -40 to vy (100 to 60) with no drag, and size grows by sizeRate (100 to 105).
TEST(Effects, ASpriteMovesWithDragAndGravityAndDiesAtTheEndOfItsLife) {
    auto w = small_world();
    EffectObject e = request(kEffectSprite, 0);
    e.life = 3;
    e.vx = 1000;
    e.vy = 100;
    e.drag = 512;
    e.gravity = -40;
    e.size = 100;
    e.sizeRate = 5;
    const int32_t slot = SpawnEffect(*w, e);
    ObjectTick(*w);
    EXPECT_EQ(effect_slot(slot).x, e.x + 1000);
    EXPECT_EQ(effect_slot(slot).vx, 500);
    EXPECT_EQ(effect_slot(slot).vy, 60);
    EXPECT_EQ(effect_slot(slot).size, 105);
    ObjectTick(*w);
    // The second tick moves x by the halved 500 and y by 100 + 60 = 160, so each move uses the
    // velocity from before that tick's update.
    EXPECT_EQ(effect_slot(slot).x, e.x + 1500);
    EXPECT_EQ(effect_slot(slot).y, e.y + 160);
    // With a life of 3, the third tick frees the slot.
    ObjectTick(*w);
    EXPECT_EQ(effect_slot(slot).kind, kEffectFree);
}

// A lost car may restart only when the other car is far enough away along x.
TEST(Effects, ALostCarRestartsOnlyOnceTheOtherCarHasMoved120Away) {
    auto w = small_world();
    CarState& lost = w->cars.state[0];
    CarState& other = w->cars.state[1];
    other.x = lost.x + 50;
    lost.lost = 1;
    // The boost starts at 10 so the test can see the loss sequence refill it to 100.
    lost.boostCharge = 10;
    CarEffectRequest r;
    r.kind = kEffectLost;
    r.car = 0;
    r.position = {lost.x, lost.y, lost.z};
    // The loss request starts the sequence that lives in the pool as a kEffectCarLost effect,
    // which the final loop checks has gone.
    spawn_car_effect(*w, r);
    // Running ten ticks past kLossDuration shows the restart is held back by the other car, not by
    // time.
    for (int32_t tick = 0; tick < kLossDuration + 10; ++tick) {
        ObjectTick(*w);
    }
    EXPECT_EQ(lost.needsRestart, 0) << "the other car still stands there";
    EXPECT_EQ(lost.lost, 1);
    EXPECT_DOUBLE_EQ(lost.boostCharge, 100);
    // At 119 away the car is still blocked and at 121 it restarts, so the limit lies between them,
    // at about 120.
    other.x = lost.x + 119;
    ObjectTick(*w);
    EXPECT_EQ(lost.needsRestart, 0);
    other.x = lost.x + 121;
    ObjectTick(*w);
    EXPECT_EQ(lost.needsRestart, 1);
    EXPECT_EQ(lost.lost, 0);
    for (int32_t slot = 0; slot < kEffectPoolSize; ++slot) {
        EXPECT_NE(effect_slot(slot).kind, kEffectCarLost);
    }
}

// A destroyed car that has finished gets no restart after its explosion unless it is on autopilot.
TEST(Effects, AFinishedCarWaitsUnlessOnAutopilotAndALostOtherCarIsNoObstacle) {
    for (const bool autopilot : {false, true}) {
        auto w = small_world();
        CarState& c = w->cars.state[0];
        c.destroyed = 1;
        c.finished = 1;
        c.autopilot = autopilot ? 1 : 0;
        // Car 1 stands at the same x, inside the 120 limit, but a lost car is not counted as in
        // the way.
        w->cars.state[1].x = c.x;  // beside it, but lost too: it cannot be in the way
        w->cars.state[1].lost = 1;
        CarEffectRequest r;
        r.kind = kEffectExplosion;
        r.car = 0;
        spawn_car_effect(*w, r);
        // The <= runs kLossDuration + 1 ticks, one more than the sequence lasts.
        for (int32_t tick = 0; tick <= kLossDuration; ++tick) {
            ObjectTick(*w);
        }
        EXPECT_EQ(c.needsRestart, autopilot ? 1 : 0) << autopilot;
        EXPECT_EQ(c.destroyed, autopilot ? 0 : 1) << autopilot;
    }
}

// The expected values are rows of the ease table times 0.005. A fraction of 0.5 gives 87 × 0.005 =
// 0.435 and 1 gives 199 × 0.005 = 0.995, so the curve stops just short of 1.
TEST(Effects, TheLossEaseIsAnSCurveThroughItsFixedRows) {
    EXPECT_DOUBLE_EQ(loss_ease(0), 0);
    EXPECT_DOUBLE_EQ(loss_ease(25 / 200.0), 6 * 0.005);
    EXPECT_DOUBLE_EQ(loss_ease(0.5), 87 * 0.005);
    EXPECT_DOUBLE_EQ(loss_ease(150 / 200.0), 177 * 0.005);
    EXPECT_DOUBLE_EQ(loss_ease(1), 199 * 0.005);
    double last = 0;
    // The 201 samples check that the curve never falls between rows.
    for (int32_t i = 0; i <= 200; ++i) {
        EXPECT_GE(loss_ease(i / 200.0), last) << i;
        last = loss_ease(i / 200.0);
    }
}

// The same car asks for smoke and then flame. With the option off only the flame is created (count
// 1), and with it on both are (count 2).
TEST(Effects, TheSmokeOptionDropsSmokeButNotFlames) {
    for (const bool smoke : {false, true}) {
        EffectOptions options;
        options.smoke = smoke;
        auto w = small_world(options);
        CarEffectRequest r;
        r.kind = kEffectParticle;
        r.car = 0;
        r.life = 20;
        r.size = 100;
        r.pictures = EffectPictures::Smoke;
        spawn_car_effect(*w, r);
        r.pictures = EffectPictures::Flame;
        spawn_car_effect(*w, r);
        EXPECT_EQ(effects_live_count(), smoke ? 2 : 1);
    }
}

// Each case puts all four wheels on one surface code. The code 90 threshold lies between 90 and
// 120 km/h and code 6's between 3 and 20. Code 3 throws a sprite on landing where code 2 throws
// nothing, and code 12 in water splashes.
TEST(Effects, WheelsThrowSparksDustAndSplashesOnTheirSurfaces) {
    struct Case {
        int32_t code;
        double speed;
        int32_t landing, in_water;
        int32_t kind;  // the kind expected, 0 none
    };
    const Case cases[] = {
        {90, 120, 0, 0, kEffectPoint},
        {90, 90, 0, 0, 0},
        {6, 20, 0, 0, kEffectGrowingPoint},
        {6, 3, 0, 0, 0},
        {3, 10, 1, 0, kEffectSprite},  // landing on dust
        {2, 10, 1, 0, 0},
        {12, 30, 0, 1, kEffectSplash},
    };
    for (const Case& c : cases) {
        auto w = small_world();
        CarState& car = w->cars.state[0];
        car.wheelCode = {c.code, c.code, c.code, c.code};
        car.speedKmh = c.speed;
        car.landing = c.landing;
        car.inWater = c.in_water;
        // Emission may skip ticks, so the loop tries up to 20 times and stops at the first effect.
        // Because the pool started empty, that effect is in slot 0.
        for (int32_t tick = 0; tick < 20 && effects_live_count() == 0; ++tick) {
            wheel_emitters_tick(*w);
        }
        const int32_t kind = effects_live_count() > 0 ? effect_slot(0).kind : 0;
        EXPECT_EQ(kind, c.kind) << "code " << c.code << " at " << c.speed;
    }
}

TEST(SkidMarks, ASlidingCarMarksSurfacesWithAColourWhenTheOptionIsOn) {
    struct Case {
        double slip, speed;
        int32_t skid, surface;
        bool option;
        bool skidding, marks;
    };
    // Slip is an angle in radians: sideways slips of π/2 and 3π/2 skid, while π/16 and π
    // (backwards) do not.
    constexpr double kPi = 3.14159265358979323846;
    const Case cases[] = {
        {kPi / 2, 50, 0, 0, true, true, true},
        {3 * kPi / 2, 50, 0, 13, true, true, true},
        {kPi / 2, 50, 0, 0, false, true, false},  // marks off: still skidding (the sound)
        {kPi / 2, 5, 0, 0, true, false, false},   // too slow
        {kPi / 16, 50, 0, 0, true, false, false},  // hardly sideways
        {kPi, 50, 0, 0, true, false, false},       // backwards
        {0, 0, 3, 0, true, true, true},            // the skid counter runs
        {kPi / 2, 50, 0, 6, true, false, false},   // water takes no marks
        {kPi / 2, 50, 0, 45, true, false, false},  // no road surface
    };
    // A skid counter of 3 makes a skid even with no slip or speed. With the option off the car
    // still skids but lays no marks, and surfaces 6 and 45 take no marks.
    for (const Case& c : cases) {
        EffectOptions options;
        options.skid_marks = c.option;
        auto w = small_world(options);
        CarState& car = w->cars.state[0];
        car.rearSlip = c.slip;
        car.speedKmh = c.speed;
        car.skid = c.skid;
        car.wheelCode = {c.surface, c.surface, c.surface, c.surface};
        // Puts each wheel at its own corner, 30 along and 12 across from the car's centre.
        car.wheelOffsetX = {-30, -30, 30, 30};
        car.wheelOffsetZ = {-12, 12, 12, -12};
        // The car moves 5 along x before each of three skid_marks_tick calls.
        for (int32_t tick = 0; tick < 3; ++tick) {
            car.x += 5;
            skid_marks_tick(*w);
        }
        EXPECT_EQ(car.skidding, c.skidding ? 1 : 0) << c.slip << " " << c.speed << " " << c.surface;
        EXPECT_EQ(skid_marks_laid() > 0, c.marks) << c.slip << " " << c.speed << " " << c.surface;
    }
}

// Rain holds from section 46 up to at least 119 on route 0 only. Snow holds at -29 but not at 100,
// the sound-only kind holds from section 1, and kWeatherNone never holds.
TEST(Weather, EachWeatherKindHasItsStretchOfTheTrack) {
    EXPECT_FALSE(weather_on(kWeatherRain, 45));
    EXPECT_TRUE(weather_on(kWeatherRain, 46));
    EXPECT_TRUE(weather_on(kWeatherRain, 119));
    EXPECT_FALSE(weather_on(kWeatherRain, -60)) << "route 0 only";
    EXPECT_TRUE(weather_on(kWeatherSnow, -29));
    EXPECT_FALSE(weather_on(kWeatherSnow, 100));
    EXPECT_TRUE(weather_on(kWeatherSoundOnly, 1));
    EXPECT_FALSE(weather_on(kWeatherSoundOnly, 0));
    EXPECT_FALSE(weather_on(kWeatherNone, 60));
}

// Each step adds 3 race units and one ObjectTick. Section 50 lies in the rain stretch, and 60
// steps bring the drops up to kWeatherFaces.
TEST(Weather, DropsComeOneAStepWhileTheCarIsInTheWeatherAndGoWhenItLeaves) {
    auto w = small_world();
    w->setup.track = 0;  // rain
    w->cars.state[0].section = 50;
    for (int32_t step = 1; step <= 60; ++step) {
        w->race.raceUnits = 3.0 * step;
        ObjectTick(*w);
    }
    EXPECT_EQ(weather_face_count(0), kWeatherFaces);
    // Section 130 is past the rain: ten steps take away 20 faces, two a step.
    w->cars.state[0].section = 130;
    for (int32_t step = 61; step <= 70; ++step) {
        w->race.raceUnits = 3.0 * step;
        ObjectTick(*w);
    }
    EXPECT_EQ(weather_face_count(0), kWeatherFaces - 20);
}

// What the effects told the program: the sky's blends, thunder claps and voice volumes.
struct Heard {
    // Pairs of rain blend and flash from each sky notice, in order.
    std::vector<std::array<double, 2>> skies;
    int32_t thunder = 0;
    std::array<int32_t, 2> weather{};
    // Volumes last sent for each source; -1 means that source was never heard.
    std::array<int32_t, 2> source{-1, -1};
};
// The notice callbacks are captureless lambdas, so they reach this shared record through the
// context pointer; listening_world clears it for each test.
Heard g_heard;

// The small world, with the race's sky and sound notices heard.
std::unique_ptr<RaceWorld> listening_world() {
    auto w = small_world();
    g_heard = Heard{};
    RaceNotices& n = w->notices;
    // The context set here comes back as the void* argument of each callback below.
    n.context = &g_heard;
    n.sky = [](void* c, double rain, double flash) { static_cast<Heard*>(c)->skies.push_back({rain, flash}); };
    n.thunder = [](void* c, double, double) { static_cast<Heard*>(c)->thunder += 1; };
    n.weather_volume = [](void* c, int32_t view, int32_t volume) {
        static_cast<Heard*>(c)->weather[static_cast<size_t>(view)] = volume;
    };
    n.source_volume = [](void* c, int32_t source, int32_t volume) {
        static_cast<Heard*>(c)->source[static_cast<size_t>(source)] = volume;
    };
    return w;
}

// A bolt whose foot lies at height 0 and whose top is at 300 lasts eight ticks.
TEST(Lightning, ABoltFlipsWhatStandsUnderItWhileItLastsAndFlashesTheSkyThreeTicks) {
    auto w = listening_world();
    EffectObject bolt = request(kEffectLightning, 0);
    bolt.y = 300 * kFixedOne;
    bolt.spare[0] = 0;  // its foot on the ground at height 0
    bolt.life = 8;
    bolt.pictures = kSpriteLightning;
    SpawnEffect(*w, bolt);
    // The bolt strikes nothing until the first tick has run.
    EXPECT_FALSE(lightning_strikes(kHome, 0, kHome)) << "not before it struck";
    std::vector<double> flashes;
    for (int32_t tick = 0; tick < 8; ++tick) {
        ObjectTick(*w);
        if (tick == 0) {
            // (+50, -50) is hit although about 71 away, while (+70, 0) is missed. The reach is
            // therefore checked on each axis and lies between 50 and 70.
            EXPECT_TRUE(lightning_strikes(kHome + 50, 5, kHome - 50));
            EXPECT_FALSE(lightning_strikes(kHome + 70, 5, kHome)) << "beside it";
            EXPECT_FALSE(lightning_strikes(kHome, 250, kHome)) << "high above its foot";
        }
        // A -1 stands for a tick on which no sky notice had come yet.
        flashes.push_back(g_heard.skies.empty() ? -1 : g_heard.skies.back()[1]);
    }
    // The flash goes 0.4, 0.8, 0.5 and is then sent as 0 for the rest of the bolt's life.
    EXPECT_EQ(flashes, (std::vector<double>{0.4, 0.8, 0.5, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(lightning_strikes(kHome, 0, kHome)) << "gone at the end of its life";
    EXPECT_GT(effects_live_count(), 0) << "its sparks fly on";
}

// Three thousand ticks in the rain stretch, one race unit a tick, give the drops time to fill and
// thunder time to roll.
TEST(Weather, RainDarkensTheSkyWithItsDropsAndThunderRollsWhileItRains) {
    auto w = listening_world();
    w->setup.track = 0;
    CarState& car = w->cars.state[0];
    car.section = 60;
    for (int32_t tick = 1; tick <= 3000; ++tick) {
        w->race.raceUnits = tick;
        ObjectTick(*w);
    }
    ASSERT_FALSE(g_heard.skies.empty());
    // The rain blend is 0.01 per face, halved: 0.01 × kWeatherFaces / 2.
    EXPECT_DOUBLE_EQ(g_heard.skies.back()[0], 0.01 * kWeatherFaces / 2);
    EXPECT_EQ(g_heard.weather[0], weather_face_count(0) * 2 * 655) << "four vertices a drop";
    // Thunder is random, so only a range is checked over the 3000 ticks.
    EXPECT_GT(g_heard.thunder, 10);
    EXPECT_LT(g_heard.thunder, 60) << "about one tick in a hundred";
    // Finishing with the post-finish timer at 120 ends the weather: the drops go and the sky gets
    // a rain blend of 0.
    car.finished = 1;
    w->cameras.postFinishTimer = 120;
    for (int32_t tick = 3001; tick <= 3010; ++tick) {
        w->race.raceUnits = tick;
        ObjectTick(*w);
    }
    EXPECT_EQ(weather_face_count(0), 0);
    EXPECT_DOUBLE_EQ(g_heard.skies.back()[0], 0) << "the sky back as it was";
}

// On the sound-only track the volume rises 2500 a tick in its stretch. Twelve ticks reach 30000
// (12 × 2500), and it stays there. One tick outside drops it to 27500.
TEST(Weather, TheWindRisesInItsStretchAndDiesAwayBeyond) {
    auto w = listening_world();
    w->setup.track = 1;  // the weather's sound only
    CarState& car = w->cars.state[0];
    std::vector<int32_t> volumes;
    for (const int32_t section : {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 40, 40}) {
        car.section = section;
        ObjectTick(*w);
        volumes.push_back(g_heard.weather[0]);
    }
    EXPECT_EQ(volumes[0], 2500);
    EXPECT_EQ(volumes[11], 30000) << "no higher";
    EXPECT_EQ(volumes[12], 30000);
    EXPECT_EQ(volumes[13], 27500);
    EXPECT_EQ(weather_face_count(0), 0) << "no drops";
    EXPECT_TRUE(g_heard.skies.empty());
}

// One tick on code 90 at 120 km/h starts a run of sparks that continues for six ticks after the
// car leaves the code. A local driver gets two sparks a tick and a computer one, so the count is
// 12 or 6.
TEST(Effects, SparksFlyForSixTicksAfterTheMetalTwiceAsThickForThePlayer) {
    for (const int32_t type : {kDriverLocal, kDriverComputer}) {
        auto w = small_world();
        w->drivers.records[0].driver_type = static_cast<DriverKind>(type);
        CarState& car = w->cars.state[0];
        car.speedKmh = 120;
        car.wheelCode = {90, 2, 2, 2};
        wheel_emitters_tick(*w);
        car.wheelCode = {2, 2, 2, 2};
        for (int32_t tick = 1; tick < 8; ++tick) {
            wheel_emitters_tick(*w);
        }
        EXPECT_EQ(effects_live_count(), (type == kDriverLocal ? 2 : 1) * 6) << type;
        // The spark counter runs down to 0 within the seven quiet ticks.
        EXPECT_EQ(spark_ticks(0), 0);
    }
}

// With two cars left in a pursue race, only the unfinished car in last place smokes, and a single
// race never smokes. At least two live effects count as smoking.
TEST(Effects, OnlyTheLastCarOfAnEliminationRaceSmokes) {
    struct Case {
        RaceMode mode;
        int32_t position;
        int32_t finished;
        bool smokes;
    };
    const Case cases[] = {
        {kRacePursue, 2, 0, true},
        {kRacePursue, 1, 0, false},
        {kRacePursue, 2, 1, false},
        {kRaceSingle, 2, 0, false},
    };
    for (const Case& c : cases) {
        auto w = small_world();
        w->setup.race_mode = c.mode;
        // A countdown of -1 has the race already running.
        w->race.startCountdown = -1;
        w->race.remainingCars = 2;
        w->cars.state[0].position = 1;
        w->cars.state[1].position = c.position;
        w->cars.state[1].finished = c.finished;
        last_car_smoke_tick(*w);
        EXPECT_EQ(effects_live_count() >= 2, c.smokes) << c.mode << " " << c.position << " " << c.finished;
    }
}

TEST(Ambience, EmittersPuffFromTheirTopAndSourcesAreHeardWithinTheirRange) {
    // Two placements: an emitter 100 high at the car and a sound source 750 away.
    std::vector<int32_t> mesh = {2, 0, 0, 0, 0, 0, -100, 0, 0};
    // Each placement is given as five words after the count. The x and z values are kHome minus
    // 25600, which puts both at the car. The emitter stands 30 high and the source 750 further
    // along x.
    std::vector<int32_t> placements = {2, 0, kEmitterKind, static_cast<int32_t>(kHome) - 25600, 30,
                                       static_cast<int32_t>(kHome) - 25600, 0, kSoundSourceKind,
                                       static_cast<int32_t>(kHome) - 25600 + 750, 0, static_cast<int32_t>(kHome) - 25600};
    auto w = listening_world();
    w->track.placements = placements.data();
    w->track.mesh = mesh.data();
    // Twelve ticks at one puff every 2 to 5 ticks give between 2 and 4 puffs.
    for (int32_t tick = 0; tick < 12; ++tick) {
        ambient_emitters_tick(*w);
    }
    EXPECT_EQ(emitter_count(), 1);
    EXPECT_EQ(sound_source_count(), 1);
    ASSERT_GE(effects_live_count(), 2) << "a puff every 2 to 5 ticks";
    EXPECT_LE(effects_live_count(), 4);
    EXPECT_EQ(effect_slot(0).kind, kEffectCountedSprite);
    // The puff starts at the emitter's top: its height of 30 plus the mesh's 100 gives about 130.
    EXPECT_NEAR(effect_slot(0).y / double{kFixedOne}, 130, 20) << "from the top";
    // At 750 away the source plays at 32768, and at 1600 it is no longer heard.
    EXPECT_EQ(g_heard.source[0], 32768);
    EXPECT_EQ(sound_source_volume(1600), 0);
}

}  // namespace
}  // namespace zv
