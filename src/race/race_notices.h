#pragma once

// Every call that leaves the race, in one table: sounds and voices, effect objects, messages on
// the players' views, the level's trigger objects, the cars' body meshes, and the players' input
// devices. The program fills it in once when a race has loaded and empties it when the race is
// released; an empty slot does nothing (and a device reads as untouched), so tests and the
// headless race run without the audio, effects, display or devices. Every slot gets the table's
// `context` first. The race's own parts (physics, contacts, gearbox, drivers) call each other
// directly.
#include <array>
#include <cstdint>

#include "race/car_events.h"

namespace zv {

struct RaceWorld;

// What the race reports to the players: the display shows it in the player's language.
enum class RaceMessage : int32_t { kLapRecord, kTrackRecord, kCarOut };

// A legacy joystick record: axes -100...100 (y negative pushed forward), two buttons.
struct JoystickSlot {
    int32_t x = 0;
    int32_t y = 0;
    std::array<uint8_t, 2> buttons{};
};

struct RaceNotices {
    void* context = nullptr;

    // Sounds. A one-shot sound at a car (landings, crashes, bumps, boost, gears); its voice
    // handle, 0 when none plays.
    int32_t (*play_sound)(void* context, const CarSoundRequest& request) = nullptr;
    void (*stop_sound)(void* context, int32_t handle) = nullptr;
    // The knock of a loose object hit hard, where it stands.
    void (*knock_sound)(void* context, double x, double y, double z, int32_t volume) = nullptr;
    // The engine and rolling voices, after the car's controls were applied.
    void (*update_voices)(void* context, RaceWorld& world, int32_t car) = nullptr;

    // Effect objects: a car's particles, explosions and sparks; the debris of a hard hit between
    // two cars (the contact point in metres); a particle of a smoking loose object (picture 0-2).
    void (*emit_effect)(void* context, const CarEffectRequest& request) = nullptr;
    void (*hard_hit)(void* context, int32_t car_a, int32_t car_b, double x_m, double z_m) = nullptr;
    void (*loose_particle)(void* context, double x, double y, double z, int32_t picture) = nullptr;

    // The weather and the level's sounds: the palette towards the rain's sky by `rain`, then
    // towards white by `flash` (0 = none); a thunder clap heard from (x, z); the loudness
    // (65536 = full) of a view's weather voice and of a placed sound source.
    void (*sky)(void* context, double rain, double flash) = nullptr;
    void (*thunder)(void* context, double x, double z) = nullptr;
    void (*weather_volume)(void* context, int32_t view, int32_t volume) = nullptr;
    void (*source_volume)(void* context, int32_t source, int32_t volume) = nullptr;

    // A message on a player's view. (The display starts a player's finish timers from the car's
    // `finished` flag, so a finish needs no call of its own.)
    void (*message)(void* context, int32_t view, RaceMessage message, int32_t car, int32_t duration,
                    int32_t period) = nullptr;

    // The level's objects. The trigger action for a car at its position this tick (lightning,
    // trigger objects and the moving objects that flip a car): kTriggerNone or a TriggerAction.
    int32_t (*trigger_action)(void* context, RaceWorld& world, int32_t car) = nullptr;
    // Swaps a car's body to its flattened or normal mesh; false when the swap failed.
    bool (*set_car_mesh)(void* context, RaceWorld& world, int32_t car, bool flattened) = nullptr;

    // The local players' devices, read by their controls once per unit: a key's state (1 down),
    // and the two joystick records, polled.
    uint8_t (*key_down)(void* context, int32_t key) = nullptr;
    void (*poll_joysticks)(void* context, std::array<JoystickSlot, 2>& slots) = nullptr;
};

}  // namespace zv
