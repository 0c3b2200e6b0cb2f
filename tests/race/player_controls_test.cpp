#include "race/player_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "platform/key_codes.h"
#include "race/race_world.h"

namespace zv {
namespace {

std::set<int32_t> g_keys;
std::array<JoystickSlot, 2> g_slots{};
ControlInputs g_applied;
int32_t g_gear_sounds = 0;

constexpr std::array<uint8_t, 8> kKeys = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyA, kKeyZ, kKeySpace, kKeyR};

class PlayerControls : public ::testing::Test {
protected:
    void SetUp() override {
        g_keys.clear();
        g_slots = {};
        g_applied = {};
        g_gear_sounds = 0;
        PlayerDevices devices;
        devices.key_down = [](int32_t key) -> uint8_t { return g_keys.count(key) != 0 ? 1 : 0; };
        devices.poll_joysticks = [](std::array<JoystickSlot, 2>& slots) { slots = g_slots; };
        ControlCalls calls;
        calls.apply = [](RaceWorld&, int32_t, const ControlInputs& in) { g_applied = in; };
        calls.gear_change_sound = [](RaceWorld&, int32_t) { ++g_gear_sounds; };
        player_controls_set(devices, calls);
        world_ = std::make_unique<RaceWorld>();
        world_->setup.car_count = 2;
        world_->cars.count = 2;
        for (DriverRecord& d : world_->drivers.records) {
            d.keys = kKeys;
        }
        world_->cars.state[0].raceTime = 10.0;
        world_->cars.state[0].gear = 1;
    }
    void TearDown() override { player_controls_set(PlayerDevices{}, ControlCalls{}); }
    void unit() { ReadPlayerControls(*world_, 0); }
    CarState& car() { return world_->cars.state[0]; }
    DriverRecord& driver() { return world_->drivers.records[0]; }
    std::unique_ptr<RaceWorld> world_;
};

TEST_F(PlayerControls, KeyboardTurnKeysPedalsAndCrushedSteering) {
    struct Case {
        std::set<int32_t> keys;
        int32_t auto_acc;
        int32_t crush;
        ControlInputs expected;
    };
    const Case cases[] = {
        {{kKeyLeft, kKeyRight}, 0, 0, {0, 0, 100, 0}},  // both: right wins
        {{kKeyLeft, kKeyUp}, 0, 0, {100, 0, -100, 0}},
        {{}, 1, 0, {100, 0, 0, 0}},                     // automatic acceleration
        {{kKeyDown}, 1, 0, {0, 100, 0, 0}},             // ... but not while braking
        {{kKeyLeft}, 0, 5, {0, 0, 100, 0}},             // crushed: reversed
        {{kKeySpace}, 0, 0, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        g_keys = c.keys;
        driver().autoAcc = c.auto_acc;
        car().crushTicks = c.crush;
        car().prevBoostButton = 0;
        unit();
        EXPECT_EQ(g_applied.throttle, c.expected.throttle);
        EXPECT_EQ(g_applied.brake, c.expected.brake);
        EXPECT_EQ(g_applied.steering, c.expected.steering);
        EXPECT_EQ(g_applied.boost, c.expected.boost);
    }
}

TEST_F(PlayerControls, SuperBoostOnlyForAFreshPressInTheFirstQuarterSecond) {
    world_->cars.state[0].raceTime = 0.1;
    g_keys = {kKeySpace};
    unit();
    EXPECT_EQ(g_applied.boost, 2);
    unit();
    EXPECT_EQ(g_applied.boost, 1) << "held from the unit before";
    g_keys = {};
    unit();
    world_->cars.state[0].raceTime = 0.3;
    g_keys = {kKeySpace};
    unit();
    EXPECT_EQ(g_applied.boost, 1);
    car().destroyed = 1;
    unit();
    EXPECT_EQ(g_applied.boost, 0) << "a lost car has no boost";
}

TEST_F(PlayerControls, ManualGearsStayInRangeAndAHeldKeyActsOnce) {
    g_keys = {kKeyA};
    unit();
    unit();
    unit();
    EXPECT_EQ(car().gear, 2);
    g_keys = {kKeyA, kKeyZ};
    unit();
    EXPECT_EQ(car().gear, 1) << "the other key still acts";
    g_keys = {};
    unit();
    for (int i = 0; i < 3; ++i) {
        g_keys = {kKeyZ};
        unit();
        g_keys = {};
        unit();
    }
    EXPECT_EQ(car().gear, 0);
    driver().autoGearbox = 1;
    g_keys = {kKeyA};
    unit();
    EXPECT_EQ(car().gear, 0) << "gear keys do nothing with the automatic gearbox";
}

TEST(JoystickSteering, FlatNearTheCentreFullAtTheEnds) {
    const std::array<std::pair<int32_t, int32_t>, 8> cases = {{
        {0, 0}, {1, 0}, {-1, 0}, {10, 1}, {50, 29}, {75, 61}, {100, 100}, {-100, -100},
    }};
    for (const auto& [x, steering] : cases) {
        EXPECT_EQ(joystick_steering(x), steering) << "x = " << x;
    }
}

TEST_F(PlayerControls, JoypadBoostsForwardAndLooksBackPulledBack) {
    driver().controls = 3;
    g_slots[0].y = -60;
    g_slots[0].buttons = {1, 0};
    unit();
    EXPECT_EQ(g_applied.boost, 1);
    EXPECT_EQ(g_applied.throttle, 100);
    g_slots[0].y = 51;
    unit();
    EXPECT_EQ(car().rearView, 1);
    g_slots[0].y = 50;
    unit();
    EXPECT_EQ(car().rearView, 1) << "50 leaves it";
    g_slots[0].y = 49;
    unit();
    EXPECT_EQ(car().rearView, 0);
}

TEST_F(PlayerControls, MirrorNegatesAJoysticksSteeringAndCrushingNegatesItAgain) {
    driver().controls = 1;
    world_->setup.difficulty = kMirror;
    g_slots[0].x = 100;
    unit();
    EXPECT_EQ(g_applied.steering, -100);
    car().crushTicks = 3;
    unit();
    EXPECT_EQ(g_applied.steering, 100);
}

TEST_F(PlayerControls, TwoPlayersOnJoysticksHaveNoBoostOrRearViewButBothOnJoypadsDo) {
    world_->setup.two_players = true;
    for (int32_t controls : {1, 3}) {
        world_->drivers.records[0].controls = controls;
        world_->drivers.records[1].controls = controls;
        car().boostButton = 0;
        g_slots[0] = JoystickSlot{0, -60, {1, 1}};
        unit();
        EXPECT_EQ(car().boostButton, controls == 3 ? 1 : 0) << "controls " << controls;
    }
}

TEST_F(PlayerControls, PedalsShiftWithTheirButtonsOncePerPressWithTheSound) {
    driver().controls = 2;
    g_slots[0].buttons = {1, 0};
    unit();
    unit();
    EXPECT_EQ(car().gear, 2);
    g_slots[0].buttons = {0, 0};
    unit();
    g_slots[0].buttons = {0, 1};
    unit();
    EXPECT_EQ(car().gear, 1);
    EXPECT_EQ(g_gear_sounds, 2);
}

TEST_F(PlayerControls, PausedGivesAllInputsZero) {
    world_->flags.paused = 1;
    g_keys = {kKeyUp, kKeyLeft};
    g_applied = ControlInputs{1, 1, 1, 1};
    unit();
    EXPECT_EQ(g_applied.throttle, 0);
    EXPECT_EQ(g_applied.steering, 0);
    EXPECT_EQ(g_applied.boost, 0);
}

}  // namespace
}  // namespace zv
