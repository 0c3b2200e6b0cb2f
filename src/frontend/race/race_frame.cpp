/*
 * Runs the race's share of each frame on a RaceWorld, in the order the game flow calls it.
 * race_frame_start runs once when loading ends. After that, every accepted frame calls
 * race_frame_clock and race_frame_step, then race_frame_ghost; race_frame_unit runs once per whole
 * time unit and reads the controls. Car restarts happen in two places: after a step, for cars
 * above kRestartHeight, and in the unit pass, for cars flagged needsRestart.
 */
#include "frontend/race/race_frame.h"

#include <cstdlib>
#include <cstring>

#include "frontend/race/race_car_voices.h"
#include "loading/texture_animation.h"
#include "platform/game_clock.h"
#include "platform/harness.h"
#include "race/car_physics.h"
#include "race/car_restart.h"
#include "race/computer_driver.h"
#include "race/effects.h"
#include "race/loose_objects.h"
#include "race/player_controls.h"
#include "race/race_rules.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kRestartHeight = 1800.0;

// Under the harness, ZV_HARNESS_AUTODRIVE=1 lets a computer driver drive car 0 for the player.
bool autodrive_requested() {
    // The environment variable is read only while the harness is active.
    if (!harness_active()) {
        return false;
    }
    const char* value = std::getenv("ZV_HARNESS_AUTODRIVE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

void race_frame_start(RaceWorld& world, double lap_record, double track_record) {
    // Autodrive is decided once per race, when the race starts.
    world.computer.autodrive = autodrive_requested() ? 1 : 0;
    world.computer.autodrive_wait = 0;
    race_rules_reset(world, current_time(), lap_record, track_record);
}

void race_frame_clock(RaceWorld& world, double frame_units) {
    // The race units are added before RaceClockTick, so the tick sees this frame's total.
    world.race.raceUnits += frame_units;
    RaceClockTick(world, current_time());
}

void race_frame_step(RaceWorld& world, double frame_units) {
    refresh_car_object_motion(world);
    RaceStep(world, frame_units);
    for (int32_t car = 0; car < world.cars.count; ++car) {
        // Checked after RaceStep, so a car whose y goes past kRestartHeight during this frame's
        // ticks is put back within the same frame.
        if (world.cars.state[static_cast<size_t>(car)].y > kRestartHeight) {
            RestartCar(world, car);
        }
    }
}

void race_frame_ghost(RaceWorld& world) {
    // The ghost is posed first, so its voice follows the pose of this frame.
    ReplayGhostFrame(world);
    race_ghost_voice_update(world);
}

void race_frame_unit(RaceWorld& world) {
    for (int32_t car = 0; car < world.cars.count; ++car) {
        // Display smoothing runs for every car before the controls are read.
        display_smoothing(world, car);
    }
    texture_animation_tick(world.setup.track);
    for (int32_t car = 0; car < world.cars.count; ++car) {
        const DriverRecord& d = world.drivers.records[static_cast<size_t>(car)];
        // Only a local driver not under autopilot counts as local; a car on autopilot reads no
        // controls here.
        const bool local = d.driver_type == kDriverLocal && world.cars.state[static_cast<size_t>(car)].autopilot == 0;
        // Car 0 driven from the network is this machine's own player, so its controls are read
        // locally too.
        const bool own_network_player = car == 0 && d.driver_type == kDriverNetwork;
        // Autodrive replaces the controls only for car 0.
        if (car == 0 && local && world.computer.autodrive != 0) {
            autodrive_unit(world, car);  // not autopilot: the player's lap rules stay
        } else if (local || own_network_player) {
            ReadPlayerControls(world, car);
        }
    }
    for (int32_t car = 0; car < world.cars.count; ++car) {
        // Restarts run after all controls are read, so a flagged car is reset before the loose
        // objects and ObjectTick run.
        if (world.cars.state[static_cast<size_t>(car)].needsRestart != 0) {
            RestartCar(world, car);
        }
    }
    MoveLooseObjects(world);
    ObjectTick(world);
    race_skid_voices_update(world);
}

}  // namespace zv
