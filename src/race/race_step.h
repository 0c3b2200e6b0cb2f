#pragma once

// The race's clockwork: frame time becomes ticks of half a unit (1/72 s), and each tick runs the
// cars, the positions, the contacts and the computer drivers in a fixed order.
#include <cstdint>

namespace zv {

struct RaceWorld;

// The work of one tick that other parts of the race own, in the order a tick calls it. A null
// entry is skipped, so a race runs with the parts that exist.
struct RaceTickCalls {
    void (*car_motion)(RaceWorld&, int32_t car) = nullptr;     // the car's step on the ground or in the air
    void (*contacts)(RaceWorld&) = nullptr;                    // car against car, then against walls
    void (*sync_car_from_body)(RaceWorld&, int32_t car) = nullptr;
    void (*auto_gearbox)(RaceWorld&, int32_t car) = nullptr;
    void (*think)(RaceWorld&, int32_t car) = nullptr;          // computer driver decides its inputs
    void (*reapply_controls)(RaceWorld&, int32_t car) = nullptr;  // the stored inputs again
};

void race_step_set_calls(const RaceTickCalls& calls);
const RaceTickCalls& race_step_calls();

// A car the race moves: not lost, not waiting for its restart.
bool car_active(const RaceWorld& world, int32_t car);

// Runs as many ticks as the accumulated frame time allows.
void RaceStep(RaceWorld& world, double frame_units);
// One tick (for tests).
void race_tick(RaceWorld& world);

}  // namespace zv
