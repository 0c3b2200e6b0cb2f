/*
 * Scans the track's placements for smoke emitters and sound sources on the first tick after a
 * reset, then on each tick advances every emitter's counter, spawns a jittered smoke sprite when
 * it passes its random wait, and reports each sound source's volume through the world's notice
 * callback. Build and tick share g_ambience, which ambient_emitters_reset clears so the next tick
 * scans again.
 */
#include "race/ambient_emitters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/car_layout.h"
#include "engine/placements.h"
#include "platform/random.h"
#include "race/car_voices.h"
#include "race/effect_kinds.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kVolcanicTrack = 5;  // its emitters give black smoke

struct Emitter {
    double x = 0, y = 0, z = 0;  // the top of the object
    int32_t counter = 0;
    double wait = 0;
};

struct Ambience {
    bool built = false;
    std::array<Emitter, kMaxEmitters> emitters{};
    int32_t emitter_count = 0;
    std::array<std::array<double, 2>, kMaxSoundSources> sources{};
    int32_t source_count = 0;
};

Ambience g_ambience;

double next_wait() { return 2 + 3 * zv_rand_fraction(); }

// The highest point of a placed shape above its placement (shape heights grow downward).
double shape_top(const int32_t* shape) {
    // The vertex count is shape[0] and each vertex's y is at 2 + 3v + 1; y values 0, -40, -12 give
    // top -40 and a height of 40, while a shape wholly below its placement gives 0.
    int32_t top = 0;
    for (int32_t v = 0; v < shape[0]; ++v) {
        top = std::min(top, shape[2 + 3 * v + 1]);
    }
    return -top;
}

void build(const RaceWorld& world) {
    // Marked built before the null check, so a track without placements is not rescanned every
    // tick.
    g_ambience.built = true;
    const int32_t* placements = world.track.placements;
    if (placements == nullptr || world.track.mesh == nullptr) {
        return;
    }
    for (int32_t i = 0; i < placement_count(placements); ++i) {
        const Placement p = placement_at(placements, i);
        int32_t x = 0, y = 0, z = 0;
        placement_world_position(p, &x, &y, &z);
        if (p.kind == kEmitterKind && g_ambience.emitter_count < kMaxEmitters) {
            Emitter& e = g_ambience.emitters[static_cast<size_t>(g_ambience.emitter_count++)];
            e.x = x, e.z = z;
            e.y = y + shape_top(world.track.mesh + p.shape_offset);
            e.wait = next_wait();
        } else if (p.kind == kSoundSourceKind && g_ambience.source_count < kMaxSoundSources) {
            // Only x and z are kept, so volume follows horizontal distance.
            g_ambience.sources[static_cast<size_t>(g_ambience.source_count++)] = {double(x), double(z)};
        }
    }
}

void emit(RaceWorld& world, const Emitter& m) {
    const bool black = world.setup.track == kVolcanicTrack;
    EffectObject e = effect_at(kEffectCountedSprite, m.x + 10 * zv_rand_fraction() - 5, m.y,
                               m.z + 10 * zv_rand_fraction() - 5);
    effect_strip(e, black ? kSpriteDarkSmoke : kSpriteSmoke, 45, 80, 5);
    e.vx = effect_fixed(0.6 * zv_rand_fraction() - 0.3);
    e.vy = effect_fixed(2);
    e.vz = effect_fixed(0.6 * zv_rand_fraction() - 0.3);
    e.drag = 1010;
    SpawnEffect(world, e);
}

}  // namespace

// A fade of 0.5 becomes 32768.
int32_t sound_source_volume(double distance) {
    return static_cast<int32_t>(hearing_fade(distance) * 65536);
}

void ambient_emitters_reset() { g_ambience = Ambience{}; }

int32_t emitter_count() { return g_ambience.emitter_count; }
int32_t sound_source_count() { return g_ambience.source_count; }

void ambient_emitters_tick(RaceWorld& world) {
    if (!g_ambience.built) {
        build(world);
    }
    const EffectOptions& o = effect_options();
    for (int32_t i = 0; i < g_ambience.emitter_count; ++i) {
        Emitter& m = g_ambience.emitters[static_cast<size_t>(i)];
        m.counter += 1;
        // The integer counter must exceed a wait in [2, 5): a wait of 3.4 fires on the fourth
        // tick, so emitters fire every 3 to 5 ticks.
        if (m.counter > m.wait) {
            m.counter = 0;
            m.wait = next_wait();
            // The timer runs with smoke off too, so emitters keep their rhythm when it is switched
            // on.
            if (o.smoke) {
                emit(world, m);
            }
        }
    }
    const RaceNotices& n = world.notices;
    if (n.source_volume == nullptr || g_ambience.source_count == 0 || world.cars.count <= 0) {
        return;
    }
    const std::array<double, 2> listener = sound_listener(world);
    for (int32_t i = 0; i < g_ambience.source_count; ++i) {
        const auto& s = g_ambience.sources[static_cast<size_t>(i)];
        n.source_volume(n.context, i, sound_source_volume(std::hypot(s[0] - listener[0], s[1] - listener[1])));
    }
}

}  // namespace zv
