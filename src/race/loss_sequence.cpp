/*
 * Runs the effect slot of a lost car. On its first tick the effect stores the car's position in
 * fixed point and its heading scaled by 10000, and the car is made airborne with its boost reset.
 * For life ticks the effect plays, and over the last 40 of them the car moves from that spot to
 * 250 above its restart place. Then the slot waits until no other active car is near and the car
 * is not a finished player, frees itself and flags the car for restart.
 */
#include "race/loss_sequence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/random.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/effect_kinds.h"
#include "race/race_world.h"
#include "race/restart_point.h"

namespace zv {
namespace {

constexpr int32_t kFlyBackTicks = 40;
constexpr double kRaise = 250;
constexpr double kHeadingScale = 10000.0;

// The curve's fixed rows; the values between are joined by straight pieces.
constexpr std::array<std::array<int32_t, 2>, 10> kEaseRows = {
    {{0, 0}, {25, 6}, {50, 16}, {75, 38}, {100, 87}, {125, 140}, {150, 177}, {175, 192}, {199, 199}, {200, 199}}};

// Rows are joined by integer interpolation: i = 30 between (25, 6) and (50, 16) gives 6 + 10 * 5 /
// 25 = 8. The last row repeats 199, so the curve ends at 0.995.
constexpr std::array<int32_t, 201> make_ease() {
    std::array<int32_t, 201> t{};
    for (size_t k = 0; k + 1 < kEaseRows.size(); ++k) {
        const auto [a, va] = kEaseRows[k];
        const auto [b, vb] = kEaseRows[k + 1];
        for (int32_t i = a; i <= b; ++i) {
            t[static_cast<size_t>(i)] = va + (vb - va) * (i - a) / (b - a);
        }
    }
    return t;
}
constexpr std::array<int32_t, 201> kEase = make_ease();

double wrap_pi(double a) {
    while (a > kPi) {
        a -= 2 * kPi;
    }
    while (a < -kPi) {
        a += 2 * kPi;
    }
    return a;
}

// Fire and smoke for an explosion, a splash for a sinking car, a swirl of light for a lost one.
void play(RaceWorld& world, const EffectObject& e) {
    const double x = e.x / double{kFixedOne}, y = e.y / double{kFixedOne}, z = e.z / double{kFixedOne};
    if (e.kind == kEffectCarSink) {
        // A splash every 8 ticks, within 20 units of the spot.
        if (e.age % 8 == 0) {
            spawn_splash(world, x + 40 * zv_rand_fraction() - 20, y, z + 40 * zv_rand_fraction() - 20);
        }
        return;
    }
    if (e.age % 2 == 0) {
        // Every second tick a particle within 15 units; an explosion passes 2 for its first 30
        // ticks, then 1, and other kinds pass 0.
        spawn_loose_particle(world, x + 30 * zv_rand_fraction() - 15, y + 10, z + 30 * zv_rand_fraction() - 15,
                             e.kind == kEffectCarExplosion ? (e.age < 30 ? 2 : 1) : 0,
                             e.kind == kEffectCarExplosion ? 300 : 150);
    }
    if (e.kind == kEffectCarExplosion && e.age == 0) {
        spawn_hit_debris(world, x, y, z);
    }
}

bool way_clear(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    for (int32_t o = 0; o < world.cars.count; ++o) {
        const CarState& other = world.cars.state[static_cast<size_t>(o)];
        // Blocked by any other active car within 120 units on all three axes.
        if (o != car && car_active(other) && std::fabs(other.x - c.x) < kRestartClearance &&
            std::fabs(other.y - c.y) < kRestartClearance && std::fabs(other.z - c.z) < kRestartClearance) {
            return false;
        }
    }
    return true;
}

void fly_back(RaceWorld& world, CarState& c, const EffectObject& e) {
    double tx = e.x / double{kFixedOne}, ty = e.y / double{kFixedOne}, tz = e.z / double{kFixedOne};
    const double crash_heading = e.spare[1] / kHeadingScale;
    double th = crash_heading;
    // Without placements or mesh the target stays the crash spot and heading.
    if (world.track.placements != nullptr && world.track.mesh != nullptr) {
        const RestartPlace p = restart_place(world.track.chain, world.track.placements, world.track.mesh, c.section);
        tx = p.x, ty = p.y + kRaise, tz = p.z, th = p.heading;
    }
    // t runs 1 to 39 over the window; at t = 20 the line is 0.5 and the ease 87 * 0.005 = 0.435,
    // so the ground position lags the straight-line height and heading.
    const double t = e.age - e.life + kFlyBackTicks;
    const double ease = loss_ease(t * 0.025);
    const double line = t * 0.025;
    const double ox = e.x / double{kFixedOne}, oy = e.y / double{kFixedOne}, oz = e.z / double{kFixedOne};
    c.x = ox + (tx - ox) * ease;
    c.z = oz + (tz - oz) * ease;
    c.y = oy + (ty - oy) * line;
    // The difference is wrapped first so the car turns the shorter way.
    c.heading = wrap_pi(crash_heading + wrap_pi(th - crash_heading) * line);
}

}  // namespace

double loss_ease(double u) {
    const int32_t i = std::clamp(static_cast<int32_t>(200 * u), 0, 200);
    return kEase[static_cast<size_t>(i)] * 0.005;
}

void loss_sequence_tick(RaceWorld& world, int32_t slot, EffectObject& e) {
    const int32_t car = e.spare[0];
    if (car < 0 || car >= world.cars.count) {
        effect_free(slot);
        return;
    }
    CarState& c = world.cars.state[static_cast<size_t>(car)];
    if (e.age == 0) {
        c.boostCharge = 100;
        c.boostMode = 0;
        c.airborne = 1;
        e.x = static_cast<int32_t>(std::lround(c.x * kFixedOne));
        e.y = static_cast<int32_t>(std::lround(c.y * kFixedOne));
        e.z = static_cast<int32_t>(std::lround(c.z * kFixedOne));
        e.spare[1] = static_cast<int32_t>(std::lround(c.heading * kHeadingScale));
    }
    if (e.age < e.life) {
        play(world, e);
        if (e.age > e.life - kFlyBackTicks) {
            fly_back(world, c, e);
        }
        e.age += 1;
        return;
    }
    // A finished car not on autopilot stays here, and so does any car while another blocks the
    // way.
    if (!way_clear(world, car) || (c.finished != 0 && c.autopilot == 0)) {
        return;  // waits
    }
    effect_free(slot);
    c.needsRestart = 1;
    c.destroyed = c.sunk = c.lost = 0;
    c.boostCharge = 100;
}

}  // namespace zv
