/*
 * Drives the race in fixed ticks: RaceStep turns accumulated frame time into half-unit ticks, and
 * each race_tick moves the active cars, ranks them, checks elimination in pursue races, resolves
 * car and wall contacts, then lets the computer drivers act. aiPhase alternates between 0 and 1
 * each tick; on phase-1 ticks only thinkCar may run DriverThink while the other computer or
 * autopilot cars reapply their stored inputs. thinkCar advances after each phase-0 tick, so with n
 * cars each one gets a thinking turn once every 2n ticks.
 */
#include "race/race_step.h"

#include "race/car_controls.h"
#include "race/car_physics.h"
#include "race/collisions.h"
#include "race/computer_driver.h"
#include "race/ghost_car.h"
#include "race/race_rules.h"
#include "race/race_world.h"
#include "race/wall_segments.h"

namespace zv {
namespace {

constexpr double kTickUnits = 0.5;
constexpr double kThinkBeforeStart = 170.0;

bool computer_or_autopilot(const RaceWorld& w, int32_t car) {
    return w.drivers.records[static_cast<size_t>(car)].driver_type == kDriverComputer ||
           w.cars.state[static_cast<size_t>(car)].autopilot != 0;
}

}  // namespace

bool car_active(const RaceWorld& world, int32_t car) { return car_active(world.cars.state[static_cast<size_t>(car)]); }

void race_tick(RaceWorld& world) {
    RaceValues& v = world.race;
    const int32_t n = world.cars.count;
    for (int32_t c = 0; c < n; ++c) {
        if (car_active(world, c)) {
            car_tick(world, c);
        }
    }
    UpdatePositions(world);
    if (world.setup.race_mode == kRacePursue) {
        EliminationCheck(world);
    }
    car_car_pass(world);
    wall_pass(world);
    // The computer drivers decide on every other tick, one car at a time; the cars between their
    // decisions drive on with their stored inputs. A network client's cars are the host's to drive.
    const bool deciding = world.flags.play_mode != kPlayNetworkClient;
    for (int32_t c = 0; c < n; ++c) {
        if (!car_active(world, c)) {
            continue;
        }
        // Each active car is synced from its body, player and network cars included, before the
        // driver checks below.
        SyncCarFromBody(world, c);
        if (v.aiPhase != 1 || !computer_or_autopilot(world, c) || !deciding) {
            continue;
        }
        const CarState& s = world.cars.state[static_cast<size_t>(c)];
        // With gear 0 the automatic gearbox is skipped, but autopilot cars always run it.
        const bool automatic = world.drivers.records[static_cast<size_t>(c)].autoGearbox != 0 && s.gear != 0;
        if (automatic || s.autopilot != 0) {
            AutoGearbox(world, c);
        }
        // Before the start, thinking begins once the countdown passes 170 of its 200 units.
        if (c == v.thinkCar && (race_running(v) || v.startCountdown > kThinkBeforeStart)) {
            DriverThink(world, c);
        } else {
            driver_reapply(world, c);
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
    // The strict comparison means a leftover of exactly 0.5 waits for the next frame: a 1.2-unit
    // frame runs two ticks and keeps 0.2.
    while (v.tickAccum > kTickUnits) {
        race_tick(world);
        v.tickAccum -= kTickUnits;
    }
}

}  // namespace zv
