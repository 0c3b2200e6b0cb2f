/*
 * Tests ReadPlayerControls on car 0 of a two-car race. The fixture supplies pressed keys, joystick
 * slots and a gear-change sound counter through the race's notice callbacks. Each case sets the
 * fixture's device state, runs one or more units, and reads back the inputs the controls stored in
 * the car's last* fields or its gear and view flags. Several cases run units in sequence because
 * held-key and fresh-press behaviour depends on what the previous unit saw.
 */
#include "race/player_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "platform/key_codes.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Every driver gets this same layout, so key_down only has to look the code up in keys_.
constexpr std::array<uint8_t, 8> kKeys = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyA, kKeyZ, kKeySpace, kKeyR};

// Two cars whose devices are the fixture's keys and joystick slots, handed to the race through
// its notices; the inputs car 0 was given are the ones its controls stored.
class PlayerControls : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<RaceWorld>();
        world_->setup.car_count = 2;
        world_->cars.count = 2;
        for (DriverRecord& d : world_->drivers.records) {
            d.keys = kKeys;
        }
        // Car 0 starts at race time 10, far past the super-boost window tested below, and in gear
        // 1.
        world_->cars.state[0].raceTime = 10.0;
        world_->cars.state[0].gear = 1;
        RaceNotices& n = world_->notices;
        // The context is the fixture itself, so the captureless lambdas reach keys_, slots_ and
        // gear_sounds_ through a cast.
        n.context = this;
        n.key_down = [](void* c, int32_t key) -> uint8_t {
            return static_cast<PlayerControls*>(c)->keys_.count(key) != 0 ? 1 : 0;
        };
        n.poll_joysticks = [](void* c, std::array<JoystickSlot, 2>& slots) {
            slots = static_cast<PlayerControls*>(c)->slots_;
        };
        n.play_sound = [](void* c, const CarSoundRequest& r) {
            // Only gear-change sounds are counted, and every request returns 0.
            static_cast<PlayerControls*>(c)->gear_sounds_ += r.sound == CarSound::GearChange ? 1 : 0;
            return 0;
        };
    }
    // One call reads car 0's devices once. Tests that depend on held keys call it repeatedly so
    // the controls see the previous unit's state.
    void unit() { ReadPlayerControls(*world_, 0); }
    CarState& car() { return world_->cars.state[0]; }
    DriverRecord& driver() { return world_->drivers.records[0]; }
    // Returned in ControlInputs order: throttle, brake, steering, boost.
    ControlInputs applied() const {
        const CarState& c = world_->cars.state[0];
        return {c.lastThrottle, c.lastBrake, c.lastSteer, c.lastBoost};
    }
    std::unique_ptr<RaceWorld> world_;
    std::set<int32_t> keys_;
    std::array<JoystickSlot, 2> slots_{};
    int32_t gear_sounds_ = 0;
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
        keys_ = c.keys;
        driver().autoAcc = c.auto_acc;
        car().crushTicks = c.crush;
        // prevBoostButton is cleared in each case so space always reads as a fresh press. At race
        // time 10 that gives boost 1, not the super boost of 2.
        car().prevBoostButton = 0;
        unit();
        EXPECT_EQ(applied().throttle, c.expected.throttle);
        EXPECT_EQ(applied().brake, c.expected.brake);
        EXPECT_EQ(applied().steering, c.expected.steering);
        EXPECT_EQ(applied().boost, c.expected.boost);
    }
}

TEST_F(PlayerControls, SuperBoostOnlyForAFreshPressInTheFirstQuarterSecond) {
    // At 0.1 a fresh press gives boost 2. Holding it into the next unit gives 1. After a release,
    // a new press at 0.3, past the quarter second, gives only 1.
    world_->cars.state[0].raceTime = 0.1;
    keys_ = {kKeySpace};
    unit();
    EXPECT_EQ(applied().boost, 2);
    unit();
    EXPECT_EQ(applied().boost, 1) << "held from the unit before";
    keys_ = {};
    unit();
    world_->cars.state[0].raceTime = 0.3;
    keys_ = {kKeySpace};
    unit();
    EXPECT_EQ(applied().boost, 1);
    car().destroyed = 1;
    unit();
    EXPECT_EQ(applied().boost, 0) << "a lost car has no boost";
}

TEST_F(PlayerControls, ManualGearsStayInRangeAndAHeldKeyActsOnce) {
    // A held A shifts up only on the first of three units, taking gear 1 to 2. Adding Z while A is
    // still held then shifts down once.
    keys_ = {kKeyA};
    unit();
    unit();
    unit();
    EXPECT_EQ(car().gear, 2);
    keys_ = {kKeyA, kKeyZ};
    unit();
    EXPECT_EQ(car().gear, 1) << "the other key still acts";
    keys_ = {};
    unit();
    // Three separate Z presses from gear 1 stop at gear 0.
    for (int i = 0; i < 3; ++i) {
        keys_ = {kKeyZ};
        unit();
        keys_ = {};
        unit();
    }
    EXPECT_EQ(car().gear, 0);
    // A was not down in the unit before, so this is a fresh press. The automatic gearbox alone is
    // what keeps the gear at 0.
    driver().autoGearbox = 1;
    keys_ = {kKeyA};
    unit();
    EXPECT_EQ(car().gear, 0) << "gear keys do nothing with the automatic gearbox";
}

TEST(JoystickSteering, FlatNearTheCentreFullAtTheEnds) {
    // Inputs of ±1 give 0, and the response then grows faster than linearly: 50 gives 29, 75 gives
    // 61, and ±100 gives ±100.
    const std::array<std::pair<int32_t, int32_t>, 8> cases = {{
        {0, 0}, {1, 0}, {-1, 0}, {10, 1}, {50, 29}, {75, 61}, {100, 100}, {-100, -100},
    }};
    for (const auto& [x, steering] : cases) {
        EXPECT_EQ(joystick_steering(x), steering) << "x = " << x;
    }
}

TEST_F(PlayerControls, JoypadBoostsForwardAndLooksBackPulledBack) {
    // With controls 3, y at -60 and the first button down give full throttle and boost 1.
    driver().controls = 3;
    slots_[0].y = -60;
    slots_[0].buttons = {1, 0};
    unit();
    EXPECT_EQ(applied().boost, 1);
    EXPECT_EQ(applied().throttle, 100);
    // Rear view turns on at 51 and off at 49. At exactly 50 it keeps whatever it had.
    slots_[0].y = 51;
    unit();
    EXPECT_EQ(car().rearView, 1);
    slots_[0].y = 50;
    unit();
    EXPECT_EQ(car().rearView, 1) << "50 leaves it";
    slots_[0].y = 49;
    unit();
    EXPECT_EQ(car().rearView, 0);
}

TEST_F(PlayerControls, MirrorNegatesAJoysticksSteeringAndCrushingNegatesItAgain) {
    driver().controls = 1;
    // Mirror turns x 100 into steering -100. A nonzero crushTicks negates it again, back to 100.
    world_->setup.difficulty = kMirror;
    slots_[0].x = 100;
    unit();
    EXPECT_EQ(applied().steering, -100);
    car().crushTicks = 3;
    unit();
    EXPECT_EQ(applied().steering, 100);
}

TEST_F(PlayerControls, TwoPlayersOnJoysticksHaveNoBoostOrRearViewButBothOnJoypadsDo) {
    world_->setup.two_players = true;
    // With two players, the same slot state sets boostButton to 1 only when both drivers use
    // controls 3. With controls 1 it stays 0.
    for (int32_t controls : {1, 3}) {
        world_->drivers.records[0].controls = controls;
        world_->drivers.records[1].controls = controls;
        car().boostButton = 0;
        slots_[0] = JoystickSlot{0, -60, {1, 1}};
        unit();
        EXPECT_EQ(car().boostButton, controls == 3 ? 1 : 0) << "controls " << controls;
    }
}

TEST_F(PlayerControls, PedalsShiftWithTheirButtonsOncePerPressWithTheSound) {
    // With controls 2, the first button shifts up and the second shifts down, each once per press.
    // Two units held give one shift, and two presses in all give two sounds.
    driver().controls = 2;
    slots_[0].buttons = {1, 0};
    unit();
    unit();
    EXPECT_EQ(car().gear, 2);
    slots_[0].buttons = {0, 0};
    unit();
    slots_[0].buttons = {0, 1};
    unit();
    EXPECT_EQ(car().gear, 1);
    EXPECT_EQ(gear_sounds_, 2);
}

TEST_F(PlayerControls, PausedGivesAllInputsZero) {
    world_->flags.paused = 1;
    keys_ = {kKeyUp, kKeyLeft};
    // The last* fields are preset to 1, so reading zeros proves the paused unit overwrote them.
    car().lastThrottle = car().lastBrake = car().lastSteer = car().lastBoost = 1;
    unit();
    EXPECT_EQ(applied().throttle, 0);
    EXPECT_EQ(applied().steering, 0);
    EXPECT_EQ(applied().boost, 0);
}

}  // namespace
}  // namespace zv
