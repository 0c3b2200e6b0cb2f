#pragma once

// What the level's own objects give off: smoke from the emitter objects (kind 355) and the sound
// of the placed sound sources (the water of kind 250), loud near the listener.
#include <cstdint>

namespace zv {

struct RaceWorld;

inline constexpr int32_t kEmitterKind = 355;
inline constexpr int32_t kSoundSourceKind = 250;
inline constexpr int32_t kMaxEmitters = 32;
inline constexpr int32_t kMaxSoundSources = 16;

// The loudness of a source `distance` from the listener: 65536 beside it, 0 from 1500 on.
int32_t sound_source_volume(double distance);

// Forgets the lists; the next tick builds them from the world's placements.
void ambient_emitters_reset();
// Each emitter puffs once its counter passes 2-5 ticks; each source's voice follows the listener.
void ambient_emitters_tick(RaceWorld& world);
// How many the level has (after a tick).
int32_t emitter_count();
int32_t sound_source_count();

}  // namespace zv
