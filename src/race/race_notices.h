#pragma once

// Everything the race tells the layers above it, in one table: sounds and voices, effect objects,
// messages on the players' views, the level's trigger objects and the cars' body meshes. The
// program fills it in once when a race has loaded and empties it when the race is released; an
// empty slot does nothing, so tests and the headless race run without the audio, effects or
// display. Every slot gets the table's `context` first.
#include <cstdint>

#include "race/car_events.h"

namespace zv {

struct RaceWorld;

// What the race reports to the players: the display shows it in the player's language.
enum class RaceMessage : int32_t { kLapRecord, kTrackRecord, kCarOut };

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

    // A message on a player's view. (The display starts a player's finish timers from the car's
    // `finished` flag, so a finish needs no call of its own.)
    void (*message)(void* context, int32_t view, RaceMessage message, int32_t car, int32_t duration,
                    int32_t period) = nullptr;

    // The level's objects. The trigger action for a car at its position this tick (lightning,
    // trigger objects and the moving objects that flip a car): kTriggerNone or a TriggerAction.
    int32_t (*trigger_action)(void* context, RaceWorld& world, int32_t car) = nullptr;
    // Swaps a car's body to its flattened or normal mesh; false when the swap failed.
    bool (*set_car_mesh)(void* context, RaceWorld& world, int32_t car, bool flattened) = nullptr;
};

}  // namespace zv
