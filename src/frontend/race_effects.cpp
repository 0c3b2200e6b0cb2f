/*
 * Connects the race's effect requests and collision notices to the effect pool. race_effects_start
 * resets the pool with options built from the settings, then installs three hooks, each acting on
 * race_world().
 */
#include "frontend/race_effects.h"

#include <algorithm>
#include <array>

#include "race/effect_kinds.h"
#include "race/effects.h"
#include "race/race_instance.h"

namespace zv {
namespace {

constexpr std::array<std::array<int32_t, 2>, 3> kScreen = {{{320, 200}, {640, 480}, {800, 600}}};

// The world is the program's one race; the table's context belongs to the sounds.
void emit(void*, const CarEffectRequest& request) {
    spawn_car_effect(race_world(), request);
}

void hard_hit(int32_t car_a, int32_t car_b, double, double) {
    RaceWorld& world = race_world();
    const CarState& a = world.cars.state[static_cast<size_t>(car_a)];
    const CarState& b = world.cars.state[static_cast<size_t>(car_b)];
    // Debris appears midway between the two cars, 10 units above their average height; the two
    // trailing doubles are unused.
    spawn_hit_debris(world, (a.x + b.x) / 2, (a.y + b.y) / 2 + 10, (a.z + b.z) / 2);
}

void loose_particle(double x, double y, double z, int32_t picture) {
    spawn_loose_particle(race_world(), x, y, z, picture);
}

}  // namespace

void race_effects_start(RaceWorld& world, bool skid_marks, bool smoke, int32_t resolution) {
    EffectOptions options;
    options.skid_marks = skid_marks;
    options.smoke = smoke;
    // An out-of-range resolution is clamped before indexing kScreen; resolution 0 gives scale_x =
    // 320 x 204.796875 = 65535.
    const int32_t r = std::clamp(resolution, 0, 2);
    options.scale_x = static_cast<int32_t>(kScreen[static_cast<size_t>(r)][0] * 204.796875);
    options.scale_y = static_cast<int32_t>(kScreen[static_cast<size_t>(r)][1] * 327.675);
    options.views = world.setup.two_players ? 2 : 1;
    effects_reset(options);
    world.events.emit_effect = emit;
    world.race.notices.hard_hit = hard_hit;
    world.race.notices.loose_particle = loose_particle;
}

}  // namespace zv
