// The engine, rolling and skid voices' values: table reading, surfaces, distance and the listener.
#include <gtest/gtest.h>

#include "race/car_voices.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Entries that tell their index and their table apart, so a wrong index or table shows.
EngineVoiceTables telling_tables() {
    // Tables 0 and 2 (rates) rise and fall with the index, and tables 1 and 3 (levels) are offset
    // by 10 and 20, so each value shows which table and index it came from.
    EngineVoiceTables t{};
    for (int32_t i = 0; i < kEngineEntries; ++i) {
        t[0][static_cast<size_t>(i)] = static_cast<int8_t>(i / 2);
        t[1][static_cast<size_t>(i)] = static_cast<int8_t>(i / 4 + 10);
        t[2][static_cast<size_t>(i)] = static_cast<int8_t>(-i / 2);
        t[3][static_cast<size_t>(i)] = static_cast<int8_t>(i / 4 + 20);
    }
    return t;
}

TEST(CarVoices, EngineReadsPitchAtTwiceTheRevsAndLevelOneBelow) {
    const EngineVoiceTables t = telling_tables();
    struct Case {
        double rpm;
        int32_t pitch_index;
    };
    // The cases fit a pitch index of twice the whole revs, kept within 1 to 199: 50.7 gives 50,
    // then 100; 0 gives 0, raised to 1; 140 gives 280, lowered to 199.
    for (const Case c : {Case{0, 1}, Case{0.9, 1}, Case{1, 2}, Case{50.7, 100}, Case{100, 199}, Case{140, 199}}) {
        const auto v = engine_voice_levels(t, c.rpm, 1.0);
        const size_t i = static_cast<size_t>(c.pitch_index);
        EXPECT_EQ(v[0].rate, t[0][i] * 600 + 20000) << c.rpm;
        EXPECT_EQ(v[0].volume, t[1][i - 1] * 650) << c.rpm;
        EXPECT_EQ(v[1].rate, t[2][i] * 600 + 20000) << c.rpm;
        EXPECT_EQ(v[1].volume, t[3][i - 1] * 650) << c.rpm;
    }
    // rpm 0 reads pitch index 1 and level index 0, and t[1][0] = 10.
    EXPECT_EQ(engine_voice_levels(t, 0, 1.0)[0].volume, 10 * 650);  // idling on entry 0
    EngineVoiceTables negative = t;
    negative[1].fill(-20);
    // A negative level gives volume 0, not a negative one.
    EXPECT_EQ(engine_voice_levels(negative, 50, 1.0)[0].volume, 0);
}

TEST(CarVoices, EngineFadesOverDistance) {
    EXPECT_EQ(engine_loudness(0, 0), 1.0);
    // The comments' d is the argument times 0.8, and the cases fit a loudness of 1 - d / 1500 that
    // stops at 0; the sign of the offset does not count.
    EXPECT_DOUBLE_EQ(engine_loudness(937.5, 0), 0.5);  // d = 750
    EXPECT_DOUBLE_EQ(engine_loudness(0, -937.5), 0.5);
    EXPECT_EQ(engine_loudness(1875, 0), 0.0);  // d = 1500
    EXPECT_EQ(engine_loudness(3000, 3000), 0.0);
    EXPECT_EQ(engine_voice_levels(telling_tables(), 50, engine_loudness(1875, 0))[0].volume, 0);
}

TEST(CarVoices, RollingOnlyOnTwoSurfaceClassesAndOnlyForTheListenersCar) {
    struct Case {
        int32_t code;
        double speed;
        int32_t loudness;
        VoiceLevel one, two;
    };
    // The cases fit a rate of a surface base plus speed * 100: code 10 at speed 50 gives 16384 +
    // 5000 = 21384, and speed 500 gives 66384, though the volume stops at 65536.
    const std::array<Case, 8> cases = {{
        {0, 0, 1, {16384, 0}, {16384, 0}},          // standing still rolls silently
        {10, 50, 1, {21384, 8192}, {21384, 0}},     // class 0: voice 1
        {21, 50, 1, {29576, 0}, {29576, 12288}},    // class 1: voice 2
        {3, 50, 1, {29576, 0}, {29576, 0}},         // a base but neither class
        {9, 50, 1, {5000, 0}, {5000, 0}},           // 9 counts as 4: base 0
        {-1, 50, 1, {5000, 0}, {5000, 0}},          // no surface
        {0, 500, 1, {66384, 65536}, {66384, 0}},    // volume capped
        {0, 50, 0, {21384, 0}, {21384, 0}},         // another car far away
    }};
    for (const Case& c : cases) {
        const auto v = rolling_voice_levels(c.code, c.speed, c.loudness);
        EXPECT_EQ(v[0], c.one) << c.code << " " << c.speed;
        EXPECT_EQ(v[1], c.two) << c.code << " " << c.speed;
    }
    EXPECT_EQ(rolling_loudness(0, 0), 1);
    // The distance is scaled by 0.8 and truncated, and only 0 counts as the same place; 10 gives
    // 8, which is silent.
    EXPECT_EQ(rolling_loudness(1.2, 0), 1);  // trunc(0.96) = 0: the same place
    EXPECT_EQ(rolling_loudness(10, 0), 0);
}

TEST(CarVoices, SkidVoiceBySurface) {
    EXPECT_EQ(skid_voice_start(0, 40), (VoiceLevel{14000, 65536}));
    EXPECT_EQ(skid_voice_start(11, 40), (VoiceLevel{16000, 32768}));
    EXPECT_EQ(skid_voice_start(2, 40).volume, 0);
    // 13 - 9 = 4, so the two codes match and the surface's rate plays; codes that differ modulo 9
    // give rate 0.
    EXPECT_EQ(skid_voice_rate(4, 13, 40), 13000);  // 4 and 13 are the same modulo 9
    EXPECT_EQ(skid_voice_rate(4, 5, 40), 0);
}

// A slide starts the voice on its surface's sample, goes on at the surface's rate while the
// surface stays the same (silent when it changes) and stops with the slide.
TEST(CarVoices, SkidVoiceFollowsTheSlide) {
    struct Case {
        bool was;
        int32_t previous, skidding, code;
        SkidVoiceStep step;
        int32_t sample, rate, volume;
    };
    // Starting a slide always gives kStart, whatever the previous code; an ongoing slide gives
    // kRate with volume 0 and no sample; a slide that ends gives kStop; and no slide at all gives
    // kNone.
    const std::array<Case, 6> cases = {{
        {false, -1, 0, 0, SkidVoiceStep::kNone, 0, 0, 0},
        {false, -1, 1, 11, SkidVoiceStep::kStart, 1, 16000, 32768},
        {false, 5, 1, 7, SkidVoiceStep::kStart, 7, 14000, 65536},
        {true, 1, 1, 10, SkidVoiceStep::kRate, 0, 13000, 0},  // 1 and 10 alike modulo 9
        {true, 11, 1, 1, SkidVoiceStep::kRate, 0, 0, 0},
        {true, 1, 0, 1, SkidVoiceStep::kStop, 0, 0, 0},
    }};
    for (const Case& c : cases) {
        const SkidVoiceChange change = skid_voice_change(c.was, c.previous, c.skidding, c.code, 40);
        EXPECT_EQ(change.step, c.step) << c.code;
        EXPECT_EQ(change.sample, c.sample) << c.code;
        EXPECT_EQ(change.level, (VoiceLevel{c.rate, c.volume})) << c.code;
    }
}

struct VoiceWorld : ::testing::Test {
    RaceWorld world;
    EngineVoiceTables tables = telling_tables();
    void SetUp() override {
        world.cars.count = 3;
        world.race.views = 1;
        world.cars.state[0].x = 100;
        world.cars.state[1].x = 100 + 937.5;
        world.cars.state[2].x = 100 + 1875;
        for (CarState& c : world.cars.state) {
            c.rpm = 50;
            c.speedKmh = 50;
            c.wheelCode[2] = 0;
        }
    }
};

TEST_F(VoiceWorld, HeardFromTheWatchedCar) {
    // rpm 50 reads pitch index 100, so the level comes from index 99.
    const int32_t full = tables[1][99] * 650;
    EXPECT_EQ(car_engine_levels(world, tables, 0)[0].volume, full);
    EXPECT_EQ(car_engine_levels(world, tables, 1)[0].volume, full / 2);
    EXPECT_EQ(car_engine_levels(world, tables, 2)[0].volume, 0);
    EXPECT_GT(car_rolling_levels(world, 0)[0].volume, 0);
    // Car 1 is loud enough for its engine but too far for its rolling voice, whose loudness is 0
    // at any distance beyond zero.
    EXPECT_EQ(car_rolling_levels(world, 1)[0].volume, 0);
    world.cameras.viewCar = 2;
    EXPECT_EQ(car_engine_levels(world, tables, 2)[0].volume, full);
    EXPECT_EQ(car_engine_levels(world, tables, 0)[0].volume, 0);
}

TEST_F(VoiceWorld, SecondPlayerIsHeardInSplitScreen) {
    world.race.views = 2;
    world.cars.state[1].x = 100 + 1875;  // far from car 0, at car 2's place
    const int32_t full = tables[1][99] * 650;
    // With two views the second car listens for itself, and car 2, at the same place, is heard at
    // full volume too.
    EXPECT_EQ(car_engine_levels(world, tables, 1)[0].volume, full);
    EXPECT_EQ(car_engine_levels(world, tables, 2)[0].volume, full);
    EXPECT_GT(car_rolling_levels(world, 1)[0].volume, 0);
}

TEST_F(VoiceWorld, LostOrAirborneCarsAreQuiet) {
    world.cars.state[0].destroyed = 1;
    EXPECT_EQ(car_engine_levels(world, tables, 0)[0].volume, 0);
    EXPECT_EQ(car_engine_levels(world, tables, 0)[1].volume, 0);
    world.cars.state[0].destroyed = 0;
    world.cars.state[0].airborne = 1;
    EXPECT_GT(car_engine_levels(world, tables, 0)[0].volume, 0);
    // An airborne car keeps its engine but its rolling voice falls to the quiet rate with volume
    // 0.
    EXPECT_EQ(car_rolling_levels(world, 0)[0], (VoiceLevel{kRollingQuietRate, 0}));
}

TEST_F(VoiceWorld, AfterTheFinishTheFixedCameraListens) {
    // Track 0, a finished watched car, a post-finish timer past its limit and camera mode 0
    // together put the sound at the fixed camera.
    world.setup.track = 0;
    world.cars.state[0].finished = 1;
    world.cameras.postFinishTimer = kPostFinishUnits + 1;
    world.cameras.cameraMode = 0;
    const auto listener = sound_listener(world);
    ASSERT_TRUE(spectating(world));
    const auto fixed = fixed_camera_listener(world);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(listener, *fixed);
}

TEST_F(VoiceWorld, GhostEngineFadesWithItsDistanceToTheWatchedCar) {
    EXPECT_EQ(ghost_voice_volume(world), 0);  // no ghost
    world.ghost.shown = true;
    world.ghost.body.x = 100 + 750;
    world.ghost.body.z = 0;
    // The ghost fades on plain x distance, with no 0.8 scaling: 35000 at 0, half at 750 and 0 at
    // 1500.
    EXPECT_EQ(ghost_voice_volume(world), 17500);
    world.ghost.body.x = 100 + 1500;
    EXPECT_EQ(ghost_voice_volume(world), 0);
    world.ghost.body.x = 100;
    EXPECT_EQ(ghost_voice_volume(world), 35000);
    world.ghost.ghostFull = 1;  // the run outlasted the buffer: the ghost has stopped
    EXPECT_EQ(ghost_voice_volume(world), 0);
}

}  // namespace
}  // namespace zv
