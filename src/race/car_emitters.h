#pragma once

// What the cars throw up as they drive: dust, sparks, spray and landing clouds from the wheels,
// and the smoke that marks the last car of an elimination race.
#include <cstdint>

namespace zv {

struct RaceWorld;

// Forgets the running spark timers (a race loads or ends).
void car_emitters_reset();
// Dust, sparks and spray from the wheels of every active car.
void wheel_emitters_tick(RaceWorld& world);
// In an elimination race, puffs of smoke from the car in last place while it races.
void last_car_smoke_tick(RaceWorld& world);
// Ticks left of a car's spark timer (0 when it is not running).
int32_t spark_ticks(int32_t car);

}  // namespace zv
