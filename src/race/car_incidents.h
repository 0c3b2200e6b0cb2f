#pragma once

// What happens to a car beyond its motion: sounds and effect objects through the race's notices,
// losses, flips, bumps and crushes.
#include <cstdint>

#include "race/car_events.h"

namespace zv {

struct RaceWorld;

// A sound at the car's position; the voice handle or 0.
int32_t car_sound(RaceWorld& world, int32_t car, CarSound sound, int32_t volume);
void car_effect(RaceWorld& world, const CarEffectRequest& request);
// An effect of `kind` at the car's rear point.
void car_rear_effect(RaceWorld& world, int32_t car, int32_t kind, int32_t life);

// The incidents of one car step, as the triggers, the ground or the network event raised them.
struct CarIncidents {
    bool destroy = false, sink = false, lose = false;
    bool flip = false, bump = false, crush = false;
};

// The incidents a trigger action or a network event stands for.
CarIncidents incidents_of_trigger(int32_t action);
CarIncidents incidents_of_event(int32_t event);

// A car flattened by a press or by a car landing on it: the crush starts, the car wears its
// flattened mesh and the knock sounds. Not for a car already crushed.
void crush_car(RaceWorld& world, int32_t car);

// Loss events, then flip, bump and crush; in network games the car's `netEvent` names them.
void apply_incidents(RaceWorld& world, int32_t car, const CarIncidents& incidents);

// A crushed car gets its normal mesh back after 200 ticks, when no other car is on top of it;
// it smokes meanwhile.
void crush_timer(RaceWorld& world, int32_t car);

}  // namespace zv
