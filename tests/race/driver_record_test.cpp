/*
 * Checks how race_drivers_from_setup turns a RaceSetup into per-car driver records and grid
 * places. Only the first car_count slots are copied, and car_count is held to the grid's size.
 * Records past the cars in the race keep their zeroed defaults, which the tests detect through a
 * gear_change_delay of 0.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "race/driver_record.h"

namespace zv {
namespace {

// Builds three cars whose slot i gets car i + 2, gearbox i % 2 and grid place (i + 1) % 3, which
// gives places 1, 2 and 0. The first two slots are local drivers and the rest are computers, so
// records 0 and 1 keep their keys and record 2 must get none.
RaceSetup two_player_setup() {
    RaceSetup s;
    s.car_count = 3;
    for (int32_t i = 0; i < kGridSlots; ++i) {
        RaceSlotSetup& slot = s.slots[static_cast<size_t>(i)];
        slot.car = i + 2;
        slot.gearbox = i % 2;
        slot.driver_kind = i < 2 ? kDriverLocal : kDriverComputer;
        slot.grid_position = (i + 1) % 3;
        slot.name.fill('N');  // fifteen letters and no end in the slot
    }
    s.slots[0].controls = 3;
    s.slots[0].auto_acceleration = 1;
    s.slots[0].keys = {1, 2, 3, 4, 5, 6, 7, 8};
    s.slots[1].keys = {9, 10, 11, 12, 13, 14, 15, 16};
    return s;
}

TEST(DriverRecords, EachCarOfTheSetUpGetsItsRecordAndGridPlace) {
    const RaceDrivers d = race_drivers_from_setup(two_player_setup());
    for (int32_t car = 0; car < 3; ++car) {
        const DriverRecord& r = d.records[static_cast<size_t>(car)];
        SCOPED_TRACE(car);
        EXPECT_EQ(r.car_model, car + 2);
        EXPECT_EQ(r.autoGearbox, car % 2);
        // Every car in the race gets kGearChangeDelay whatever its slot says, so a zero delay
        // later marks a record that was never filled.
        EXPECT_EQ(r.gear_change_delay, kGearChangeDelay);
        EXPECT_EQ(r.driver_type, car < 2 ? kDriverLocal : kDriverComputer);
        EXPECT_EQ(std::strlen(r.name.data()), 15u) << "the name ends inside its 16 bytes";
        EXPECT_EQ(d.grid[static_cast<size_t>(car)], (car + 1) % 3);
    }
    // Only slot 0 set controls and auto acceleration, so these prove each slot's own fields reach
    // its own record.
    EXPECT_EQ(d.records[0].controls, 3);
    EXPECT_EQ(d.records[0].autoAcc, 1);
    EXPECT_EQ(d.records[1].keys[0], 9);
    EXPECT_EQ(d.records[2].keys[0], 0) << "a computer car has no keys";
    EXPECT_EQ(d.records[2].autoAcc, 0);
    for (int32_t car = 3; car < kMaxCars; ++car) {
        EXPECT_EQ(d.records[static_cast<size_t>(car)].gear_change_delay, 0) << "car " << car << " is not in the race";
    }
}

TEST(DriverRecords, AnOutOfRangeCarCountFillsNoMoreThanTheGrid) {
    RaceSetup s = two_player_setup();
    // Forty cars is more than the grid holds: the record just past kGridSlots must stay unfilled
    // rather than be read from beyond the slots.
    s.car_count = 40;
    EXPECT_EQ(race_drivers_from_setup(s).records[kGridSlots].gear_change_delay, 0);
    // A negative count fills nothing, not even record 0.
    s.car_count = -1;
    EXPECT_EQ(race_drivers_from_setup(s).records[0].gear_change_delay, 0);
}

}  // namespace
}  // namespace zv
