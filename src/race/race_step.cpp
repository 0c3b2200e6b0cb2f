#include "race/race_step.h"

#include "race/car_physics.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kTickUnits = 0.5;
constexpr double kThinkBeforeStart = 170.0;

RaceTickCalls g_calls;

bool computer_or_autopilot(const RaceWorld& w, int32_t car) {
    return w.drivers.records[static_cast<size_t>(car)].driver_type == kDriverComputer ||
           w.cars.state[static_cast<size_t>(car)].autopilot != 0;
}

}  // namespace

void race_step_set_calls(const RaceTickCalls& calls) { g_calls = calls; }
const RaceTickCalls& race_step_calls() { return g_calls; }

bool car_active(const RaceWorld& world, int32_t car) { return car_active(world.cars.state[static_cast<size_t>(car)]); }

void race_tick(RaceWorld& world) {
    RaceValues& v = world.race;
    const int32_t n = world.cars.count;
    for (int32_t c = 0; c < n; ++c) {
        if (car_active(world, c) && g_calls.car_motion != nullptr) {
            g_calls.car_motion(world, c);
        }
    }
    UpdatePositions(world);
    if (world.setup.race_mode == kRacePursue) {
        EliminationCheck(world);
    }
    if (g_calls.contacts != nullptr) {
        g_calls.contacts(world);
    }
    const bool deciding = world.flags.play_mode != kPlayNetworkClient;
    for (int32_t c = 0; c < n; ++c) {
        if (!car_active(world, c)) {
            continue;
        }
        if (g_calls.sync_car_from_body != nullptr) {
            g_calls.sync_car_from_body(world, c);
        }
        if (v.aiPhase != 1 || !computer_or_autopilot(world, c) || !deciding) {
            continue;
        }
        const CarState& s = world.cars.state[static_cast<size_t>(c)];
        const bool automatic = world.drivers.records[static_cast<size_t>(c)].autoGearbox != 0 && s.gear != 0;
        if ((automatic || s.autopilot != 0) && g_calls.auto_gearbox != nullptr) {
            g_calls.auto_gearbox(world, c);
        }
        if (c == v.thinkCar && (race_running(v) || v.startCountdown > kThinkBeforeStart)) {
            if (g_calls.think != nullptr) {
                g_calls.think(world, c);
            }
        } else if (g_calls.reapply_controls != nullptr) {
            g_calls.reapply_controls(world, c);
        }
    }
    if (v.aiPhase == 0 && n > 0) {
        v.thinkCar = (v.thinkCar + 1) % n;
    }
    if (world.setup.race_mode == kRaceTimeTrial) {
        RecordGhostFrame(world);
    }
    v.aiPhase ^= 1;
}

void RaceStep(RaceWorld& world, double frame_units) {
    RaceValues& v = world.race;
    v.tickAccum += frame_units;
    while (v.tickAccum > kTickUnits) {
        race_tick(world);
        v.tickAccum -= kTickUnits;
    }
}

}  // namespace zv
