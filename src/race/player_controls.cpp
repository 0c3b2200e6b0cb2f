/*
 * Turns a local player's devices into the car's inputs each unit, and a paused car gets zero
 * inputs. A device player first gets device_step, which polls both joystick records, chooses one,
 * maps its axes and buttons, and shifts with the pedal buttons. keyboard_step then runs for every
 * player: it builds keyboard inputs only for keyboard players, but reads the gear keys, runs the
 * automatic gearbox and remembers the boost button for all. The pedal gear latch is one for the
 * program, not one per car.
 */
#include "race/player_controls.h"

#include <array>
#include <cmath>

#include "race/car_controls.h"
#include "race/car_incidents.h"
#include "race/race_world.h"

namespace zv {
namespace {

enum KeyIndex : size_t { kTurnLeft, kTurnRight, kAccelerate, kBrake, kGearUp, kGearDown, kBoost, kRearView };
enum Controls : int32_t { kKeyboard = 0, kJoystick = 1, kPedals = 2, kJoypad = 3 };

constexpr int32_t kGearVolume = 53248;

struct Controller {
    int32_t gear_latch = 0;  // 1 after a gear-up button, 2 after a gear-down button
};

Controller g_controls;

bool down(const RaceWorld& w, const DriverRecord& d, KeyIndex key) {
    const RaceNotices& n = w.notices;
    // Without a key_down slot every key reads as up.
    return n.key_down != nullptr && n.key_down(n.context, d.keys[key]) == 1;
}

bool car_lost(const CarState& s) { return s.destroyed != 0 || s.lost != 0 || s.sunk != 0; }

void apply(RaceWorld& w, int32_t car, const ControlInputs& in) {
    ApplyControls(w, car, in.throttle, in.brake, in.steering, in.boost);
}

void auto_gearbox(RaceWorld& w, int32_t car) {
    const DriverRecord& d = w.drivers.records[static_cast<size_t>(car)];
    // Only with the automatic gearbox chosen, and never while the car is in gear 0.
    if (d.autoGearbox == 1 && w.cars.state[static_cast<size_t>(car)].gear != 0) {
        AutoGearbox(w, car);
    }
}

// A boost press in the car's first quarter second, not held from before, is the super boost.
int32_t super_boost(const RaceWorld& w, int32_t car, int32_t button) {
    const CarState& s = w.cars.state[static_cast<size_t>(car)];
    // prevBoostButton is stored at the end of each step, so it tells a fresh press from a held
    // button.
    if (w.cars.state[static_cast<size_t>(car)].raceTime < 0.25 && button == 1 && s.prevBoostButton == 0 && s.boostMode == 0) {
        return 2;
    }
    return button;
}

void keyboard_step(RaceWorld& w, int32_t car) {
    DriverRecord& d = w.drivers.records[static_cast<size_t>(car)];
    CarState& s = w.cars.state[static_cast<size_t>(car)];
    if (d.controls == kKeyboard) {
        ControlInputs in;
        in.throttle = down(w, d, kAccelerate) ? 100 : 0;
        in.brake = down(w, d, kBrake) ? 100 : 0;
        s.steerInput = 0;
        if (down(w, d, kTurnLeft)) {
            d.lastSteerKey = d.keys[kTurnLeft];
            s.steerInput = -100;
        }
        // Right is read last, so with both turn keys down the steering is 100.
        if (down(w, d, kTurnRight)) {
            d.lastSteerKey = d.keys[kTurnRight];
            s.steerInput = 100;
        }
        if (d.autoAcc != 0 && !down(w, d, kBrake)) {
            in.throttle = 100;
        }
        if (s.crushTicks > 0) {
            s.steerInput = -s.steerInput;
        }
        // No boost while the car is destroyed, lost or sunk.
        s.boostButton = down(w, d, kBoost) && !car_lost(s) ? 1 : 0;
        s.boostButton = super_boost(w, car, s.boostButton);
        const bool rear = down(w, d, kRearView);
        if (s.rearView == 0 && rear) {
            s.rearView = 1;
        } else if (s.rearView == 1 && !rear) {
            s.rearView = 0;
        }
        in.steering = s.steerInput;
        in.boost = s.boostButton;
        apply(w, car, in);
    }
    const bool up_key = down(w, d, kGearUp);
    const bool down_key = down(w, d, kGearDown);
    // lastGearKey holds the key that shifted, so holding it shifts once; releasing both gear keys
    // clears it. Gears stay within 0-2.
    if (up_key && d.keys[kGearUp] != d.lastGearKey && d.autoGearbox == 0) {
        d.lastGearKey = d.keys[kGearUp];
        s.gear = s.gear < 2 ? s.gear + 1 : s.gear;
    }
    if (down_key && d.keys[kGearDown] != d.lastGearKey && d.autoGearbox == 0) {
        d.lastGearKey = d.keys[kGearDown];
        s.gear = s.gear > 0 ? s.gear - 1 : s.gear;
    }
    if (!up_key && !down_key) {
        d.lastGearKey = 0;
    }
    auto_gearbox(w, car);
    s.prevBoostButton = s.boostButton;
}

bool two_players(const RaceWorld& w) { return w.setup.two_players; }

void device_step(RaceWorld& w, int32_t car) {
    std::array<JoystickSlot, 2> slots{};
    if (w.notices.poll_joysticks != nullptr) {
        w.notices.poll_joysticks(w.notices.context, slots);
    }
    DriverRecord& d = w.drivers.records[static_cast<size_t>(car)];
    CarState& s = w.cars.state[static_cast<size_t>(car)];
    const int32_t c0 = w.drivers.records[0].controls;
    const int32_t c1 = w.drivers.records[1].controls;
    const bool stick_like = [](int32_t c) { return c == kJoystick || c == kJoypad; }(c0) &&
                            (c1 == kJoystick || c1 == kJoypad);
    // Car 1 reads the second record only when both drivers use a joystick or joypad and it has no
    // pedals; every other case reads the first.
    const JoystickSlot& slot = slots[stick_like && car == 1 && d.controls != kPedals ? 1 : 0];
    ControlInputs in;
    in.steering = joystick_steering(slot.x);
    if (d.controls == kJoypad) {
        in.throttle = 100 * slot.buttons[0];
        in.brake = 100 * slot.buttons[1];
    } else {
        // Forward is negative y: y = -60 gives throttle 60, and y = 40 gives brake 40.
        in.throttle = slot.y <= 0 ? -slot.y : 0;
        in.brake = slot.y > 0 ? slot.y : 0;
    }
    const bool alone = !two_players(w) && car == 0;
    // Boost and rear view come from the device only for a lone player's car 0, or for two players
    // when just one of them uses a device or both use joypads.
    const bool shared = two_players(w) && (car == 0 || car == 1) &&
                        (((c0 > 0) != (c1 > 0)) || (c0 == kJoypad && c1 == kJoypad));
    if (alone || shared) {
        if (d.controls == kJoypad) {
            // The joypad's throttle comes from its buttons, so its y axis does this: below -50
            // boosts, 51 and up turns the rear view on, 49 and down turns it off, and 50 keeps it.
            s.boostButton = slot.y < -50 && !car_lost(s) ? 1 : 0;
            s.boostButton = super_boost(w, car, s.boostButton);
            if (slot.y >= 51 && s.rearView == 0) {
                s.rearView = 1;
            } else if (slot.y <= 49 && s.rearView == 1) {
                s.rearView = 0;
            }
        } else {
            s.boostButton = slot.buttons[0] != 0 && !car_lost(s) ? 1 : 0;
            s.boostButton = super_boost(w, car, s.boostButton);
            if (slot.buttons[1] != 0 && s.rearView == 0) {
                s.rearView = 1;
            } else if (slot.buttons[1] == 0 && s.rearView == 1) {
                s.rearView = 0;
            }
        }
    }
    s.prevBoostButton = s.boostButton;
    if (d.autoGearbox == 0 && d.controls == kPedals) {
        const JoystickSlot& pedals = slots[0];
        const int32_t before = s.gear;
        // The latch makes each press shift once; down is read before up, and releasing both
        // buttons frees it.
        if (pedals.buttons[1] != 0 && g_controls.gear_latch != 2 && s.gear > 0) {
            g_controls.gear_latch = 2;
            s.gear -= 1;
        }
        if (pedals.buttons[0] != 0 && g_controls.gear_latch != 1 && s.gear < 2) {
            g_controls.gear_latch = 1;
            s.gear += 1;
        }
        if (pedals.buttons[0] == 0 && pedals.buttons[1] == 0) {
            g_controls.gear_latch = 0;
        }
        // The buttons' shift sounds as the automatic gearbox's does.
        if (s.gear != before && (car == 0 || (car == 1 && two_players(w)))) {
            car_sound(w, car, CarSound::GearChange, kGearVolume);
        }
    }
    auto_gearbox(w, car);
    if (d.autoAcc != 0 && in.brake == 0) {
        in.throttle = 100;
    }
    if (s.crushTicks >= 1) {
        in.steering = -in.steering;
    }
    // Mirror reverses the steering again, so while crushed in mirror mode the two cancel.
    if (w.setup.difficulty == kMirror) {
        in.steering = -in.steering;
    }
    in.boost = s.boostButton;
    apply(w, car, in);
}

}  // namespace

int32_t joystick_steering(int32_t x) {
    // a is x / 100 of a right angle: x = 50 gives 100 - cos(45°) * 100 ≈ 29.3, truncated to 29; x
    // = -50 gives -29.
    const double a = x * 0.01 * 1.5707963267949;
    const double steering = x < 0 ? std::cos(a) * 100.0 - 100.0 : 100.0 - std::cos(a) * 100.0;
    return static_cast<int32_t>(steering);
}

void ReadPlayerControls(RaceWorld& world, int32_t car) {
    if (world.flags.paused != 0) {
        apply(world, car, ControlInputs{});
        return;
    }
    if (world.drivers.records[static_cast<size_t>(car)].controls > kKeyboard) {
        device_step(world, car);
    }
    keyboard_step(world, car);
}

}  // namespace zv
