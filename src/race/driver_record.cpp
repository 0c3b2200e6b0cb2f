/*
 * Copies each of the set-up's first car_count slots, clamped to 0..kGridSlots, into a
 * zero-initialised record and its grid entry.
 */
#include "race/driver_record.h"

#include <algorithm>

namespace zv {

RaceDrivers race_drivers_from_setup(const RaceSetup& setup) {
    RaceDrivers drivers;
    const int32_t cars = std::clamp(setup.car_count, 0, kGridSlots);
    for (int32_t i = 0; i < cars; ++i) {
        const RaceSlotSetup& slot = setup.slots[static_cast<size_t>(i)];
        DriverRecord& d = drivers.records[static_cast<size_t>(i)];
        d.car_model = slot.car;
        d.autoGearbox = slot.gearbox;
        d.driver_type = slot.driver_kind;
        d.gear_change_delay = kGearChangeDelay;
        // At most 15 characters are copied, so the zeroed last character always ends the name.
        std::copy_n(slot.name.begin(), std::min<size_t>(slot.name.size(), d.name.size() - 1), d.name.begin());
        // The set-up gives controls and keys to the local players only.
        d.controls = slot.controls;
        d.autoAcc = slot.auto_acceleration;
        d.keys = slot.keys;
        drivers.grid[static_cast<size_t>(i)] = slot.grid_position;
    }
    return drivers;
}

}  // namespace zv
