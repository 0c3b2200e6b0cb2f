/*
 * Glues the platform's input and clock to the race simulation. race_frame_start installs the
 * player-control hooks and the race step's calls, decides autodrive and resets the race rules with
 * the lap and track records; race_frame_stop clears the control hooks again. race_frame_clock
 * advances race time. race_frame_step runs the physics step and restarts cars that rose too high,
 * and race_frame_ghost replays the ghost. race_frame_unit does the per-unit work: display
 * smoothing, texture animation, reading controls, flagged restarts and loose objects.
 */
#include "frontend/race_frame.h"

#include <cstdlib>
#include <cstring>

#include "frontend/race_car_voices.h"
#include "loading/texture_animation.h"
#include "platform/game_clock.h"
#include "platform/harness.h"
#include "platform/input.h"
#include "race/car_controls.h"
#include "race/car_physics.h"
#include "race/car_restart.h"
#include "race/computer_driver.h"
#include "race/effects.h"
#include "race/loose_objects.h"
#include "race/player_controls.h"
#include "race/race_rules.h"
#include "race/race_step.h"
#include "race/race_world.h"
#include "race/wall_segments.h"

namespace zv {
namespace {

// Copies both joystick records into the control slots, keeping only the first two buttons.
void poll_joysticks(std::array<JoystickSlot, 2>& slots) {
    joystick_poll();
    for (int32_t i = 0; i < 2; ++i) {
        const JoystickRecord& r = joystick_record(i);
        JoystickSlot& s = slots[static_cast<size_t>(i)];
        s.x = r.x;
        s.y = r.y;
        s.buttons = {r.button[0], r.button[1]};
    }
}

// A car whose y exceeds this after a step is restarted at once.
constexpr double kRestartHeight = 1800.0;

// The gear change of a PEDALS player's buttons sounds as the automatic gearbox's does.
void gear_change_sound(RaceWorld& world, int32_t car) {
    // Without a sound hook installed, the gear change is silent.
    if (world.notices.play_sound == nullptr) {
        return;
    }
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    CarSoundRequest request;
    request.sound = CarSound::GearChange;
    request.car = car;
    request.volume = 53248;
    request.x = c.x;
    request.z = c.z;
    world.notices.play_sound(world.notices.context, request);
}

// Under the harness, ZV_HARNESS_AUTODRIVE=1 lets a computer driver drive car 0 for the player.
bool autodrive_requested() {
    if (!harness_active()) {
        return false;
    }
    const char* value = std::getenv("ZV_HARNESS_AUTODRIVE");
    // Only the exact value "1" turns autodrive on.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

void race_frame_start(RaceWorld& world, double lap_record, double track_record) {
    PlayerDevices devices;
    devices.key_down = key_down;
    devices.poll_joysticks = poll_joysticks;
    ControlCalls controls;
    // Adapts the control record to ApplyControls's separate arguments.
    controls.apply = [](RaceWorld& w, int32_t car, const ControlInputs& in) {
        ApplyControls(w, car, in.throttle, in.brake, in.steering, in.boost);
    };
    controls.auto_gearbox = AutoGearbox;
    controls.gear_change_sound = gear_change_sound;
    player_controls_set(devices, controls);
    // Starts from race_step_calls(), so any call not assigned here keeps the value it returns.
    RaceTickCalls calls = race_step_calls();
    calls.car_motion = CarTick;
    calls.sync_car_from_body = SyncCarFromBody;
    calls.auto_gearbox = AutoGearbox;
    calls.contacts = race_contacts;
    calls.think = driver_think;
    calls.reapply_controls = driver_reapply;
    race_step_set_calls(calls);
    world.computer.autodrive = autodrive_requested() ? 1 : 0;
    world.computer.autodrive_wait = 0;
    race_rules_reset(world, current_time(), lap_record, track_record);
}

void race_frame_stop() {
    player_controls_set(PlayerDevices{}, ControlCalls{});
}

void race_frame_clock(RaceWorld& world, double frame_units) {
    // raceUnits sums the frame units; the clock tick also takes the current time.
    world.race.raceUnits += frame_units;
    RaceClockTick(world, current_time());
}

void race_frame_step(RaceWorld& world, double frame_units) {
    refresh_car_object_motion(world);
    RaceStep(world, frame_units);
    for (int32_t car = 0; car < world.cars.count; ++car) {
        if (world.cars.state[static_cast<size_t>(car)].y > kRestartHeight) {
            RestartCar(world, car);
        }
    }
}

void race_frame_ghost(RaceWorld& world) {
    ReplayGhostFrame(world);
    race_ghost_voice_update(world);
}

void race_frame_unit(RaceWorld& world) {
    for (int32_t car = 0; car < world.cars.count; ++car) {
        DisplaySmoothing(world, car);
    }
    texture_animation_tick(world.setup.track);
    for (int32_t car = 0; car < world.cars.count; ++car) {
        const DriverRecord& d = world.drivers.records[static_cast<size_t>(car)];
        const bool local = d.driver_type == kDriverLocal && world.cars.state[static_cast<size_t>(car)].autopilot == 0;
        // Car 0 with a network driver is this machine's own player, so its controls are read too;
        // settings_commit gives slot 0 the network kind in a network game.
        const bool own_network_player = car == 0 && d.driver_type == kDriverNetwork;
        if (car == 0 && local && world.computer.autodrive != 0) {
            autodrive_unit(world, car);  // not autopilot: the player's lap rules stay
        } else if (local || own_network_player) {
            ReadPlayerControls(world, car);
        }
    }
    // Restarts flagged during the unit are done after the controls are read.
    for (int32_t car = 0; car < world.cars.count; ++car) {
        if (world.cars.state[static_cast<size_t>(car)].needsRestart != 0) {
            RestartCar(world, car);
        }
    }
    MoveLooseObjects(world);
    ObjectTick(world);
    race_skid_voices_update(world);
}

}  // namespace zv
