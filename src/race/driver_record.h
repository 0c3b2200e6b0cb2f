#pragma once

// One record per car: who drives it and how. Filled from the race set-up when a race loads; the
// driving controls, physics, race rules, drivers and the in-race display read it.
#include <array>
#include <cstdint>

#include "race/race_setup.h"

namespace zv {

constexpr int32_t kMaxCars = 11;
constexpr int32_t kGearChangeDelay = 30;

struct DriverRecord {
    int32_t car_model = 0;
    DriverKind driver_type = kDriverLocal;
    int32_t controls = 0;  // 0 keyboard, 1 joystick, 2 pedals, 3 joypad
    int32_t autoGearbox = 0;
    int32_t gear_change_counter = 0;
    int32_t gear_change_delay = 0;
    int32_t autoAcc = 0;
    std::array<uint8_t, 8> keys{};  // turn left, turn right, accelerate, brake, gear up, gear down, boost, rear view
    int32_t lastSteerKey = 0;
    int32_t lastGearKey = 0;
    std::array<int32_t, 4> display_rect{};  // left, top, right, bottom: set by the race display
    std::array<char, 16> name{};
};

struct RaceDrivers {
    std::array<DriverRecord, kMaxCars> records{};
    std::array<int32_t, kMaxCars> grid{};  // grid position of each car
};

// The records of the set-up's cars (the others stay zero): model, gearbox, driver type and name
// from each slot, the gear-change delay, and for the local players their controls, automatic
// acceleration and keys.
RaceDrivers race_drivers_from_setup(const RaceSetup& setup);

}  // namespace zv
