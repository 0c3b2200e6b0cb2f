/*
 * Spawns the visual effects cars throw up each tick. wheel_emitters_tick walks the active cars and
 * runs each car's spark timer. For cars on the ground it then adds dust, landing dust, water
 * splashes and wheel spray, chosen by the surface codes under the wheels. Spark timers live in a
 * per-car table outside the world: car_emitters_reset clears it and spark_ticks reads it.
 * last_car_smoke_tick marks the last-placed car of a pursue race with smoke and exhaust puffs.
 */
#include "race/car_emitters.h"

#include <array>
#include <cmath>

#include "engine/car_layout.h"
#include "platform/random.h"
#include "race/car_physics.h"
#include "race/effect_kinds.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Once armed, sparks keep coming for this many ticks.
constexpr int32_t kSparkTicks = 6;
// The wheel surface code that arms sparks, and the speed (km/h) the car must exceed for it to
// count.
constexpr int32_t kSparkSurface = 90;
constexpr double kSparkKmh = 100;

// A car scraping metal keeps sparking for a few ticks at the wheels that touched it.
struct SparkTimer {
    int32_t ticks = 0;
    int32_t wheels = 0;  // bit w: wheel w touched the metal
    int32_t next = 0;    // the wheel the next spark flies from
};

// Indexed by car number; wheel_emitters_tick stops at kMaxCars so it stays in range.
std::array<SparkTimer, kMaxCars> g_sparks{};

double r() { return zv_rand_fraction(); }

// Surface codes are matched by exact value; dust and spray come only from these codes.
bool dusty(int32_t code) { return code == 4 || code == 14 || code == 24; }
bool wet(int32_t code) { return code == 6 || code == 16 || code == 26; }
bool lands_in_dust(int32_t code) {
    return code == 1 || code == 3 || code == 4 || code == 11 || code == 13 || code == 14 || code == 21 ||
           code == 23 || code == 24;
}

// The code under wheel probe 2, or probe 3's when probe 2 is off the road surfaces.
int32_t rear_code(const CarState& c) {
    const int32_t code = c.wheelCode[2];
    // Codes 0..39 count as surfaces here; any other code falls back to probe 3.
    return code >= 0 && code <= 39 ? code : c.wheelCode[3];
}

void spark(RaceWorld& world, const CarState& c, int32_t wheel) {
    // From the wheel, up to 20 towards the middle of the car.
    const double ox = c.wheelOffsetX[static_cast<size_t>(wheel)];
    // Moves inward toward the car's middle: a wheel at positive x shifts by up to 20 in -x, and
    // the reverse for negative x.
    const double in = ox > 0 ? -20 * r() : 20 * r();
    double x = 0, y = 0, z = 0;
    car_point(c, ox + in, 0, c.wheelOffsetZ[static_cast<size_t>(wheel)], x, y, z);
    EffectObject e = effect_at(kEffectPoint, x, c.ground + 2, z);
    effect_strip(e, kSpriteSpark, 12, 20, 0);
    // The spark flies forward at a tenth of the car's ground speed, plus a random sideways part in
    // -1..1, rotated by the heading into world axes.
    const double along = 0.1 * std::hypot(c.dx, c.dz), side = 2 * r() - 1;
    const double ch = std::cos(c.heading), sh = std::sin(c.heading);
    e.vx = effect_fixed(along * ch - side * sh);
    e.vy = effect_fixed(1.2);
    e.vz = effect_fixed(along * sh + side * ch);
    e.drag = 993, e.gravity = -153;
    SpawnEffect(world, e);
}

void sparks(RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    SparkTimer& t = g_sparks[static_cast<size_t>(car)];
    // Only a grounded car above 100 km/h arms the timer. Each new contact replaces the wheel mask
    // and restarts the count at six.
    if (c.airborne == 0 && c.speedKmh > kSparkKmh) {
        int32_t wheels = 0;
        for (int32_t w = 0; w < 4; ++w) {
            wheels |= c.wheelCode[static_cast<size_t>(w)] == kSparkSurface ? 1 << w : 0;
        }
        if (wheels != 0) {
            t.ticks = kSparkTicks;
            t.wheels = wheels;
        }
    }
    if (t.ticks <= 0) {
        return;
    }
    // The count runs down without new contact, so sparks trail for up to six ticks after the car
    // leaves the metal.
    t.ticks -= 1;
    const bool local = world.drivers.records[static_cast<size_t>(car)].driver_type == kDriverLocal;
    // A local driver's car throws two sparks a tick, all others one.
    for (int32_t n = local ? 2 : 1; n > 0; --n) {
        // Steps to the next wheel in the mask, at most four steps. For example, mask 0b1010 with
        // next 0 picks wheel 1, and the following spark picks wheel 3.
        for (int32_t step = 0; step < 4 && (t.wheels & (1 << t.next)) == 0; ++step) {
            t.next = (t.next + 1) % 4;
        }
        spark(world, c, t.next);
        t.next = (t.next + 1) % 4;
    }
}

void dust(RaceWorld& world, const CarState& c) {
    // The chance grows with speed squared. At 100 km/h speed2 is 10, so 70 * r < 10 passes about
    // one tick in seven; from about 265 km/h it always passes.
    const double speed2 = c.speedKmh * c.speedKmh * 0.001;
    if (dusty(rear_code(c)) && c.speedKmh > 20 && 70 * r() < speed2 && effect_options().smoke) {
        EffectObject e = effect_at(kEffectSprite, c.rearX, c.y + 5, c.rearZ);
        effect_strip(e, kSpriteDust, 100, 150 + static_cast<int32_t>(150 * r()), 2);
        e.vy = effect_fixed(0.3);
        SpawnEffect(world, e);
    }
}

void landing_dust(RaceWorld& world, const CarState& c) {
    // Dust is thrown only on the touchdown tick (landing 1): one cloud on each side at the front
    // distance.
    if (c.landing != 1 || !lands_in_dust(rear_code(c))) {
        return;
    }
    for (const double side : {-1.0, 1.0}) {
        double x = 0, y = 0, z = 0;
        car_point(c, c.frontDist, 0, side * std::fabs(c.wheelOffsetZ[0]), x, y, z);
        EffectObject e = effect_at(kEffectSprite, x, c.ground + 5, z);
        effect_strip(e, kSpriteDust, 40, 50 + static_cast<int32_t>(50 * r()), 2 + static_cast<int32_t>(2 * r()));
        e.shape = 4;
        e.vx = effect_fixed(2 * r() - 1), e.vy = effect_fixed(-1), e.vz = effect_fixed(2 * r() - 1);
        SpawnEffect(world, e);
    }
}

// Each wheel on a wet code throws two splash points a tick, carried by the car's motion plus a
// random ±2.
void spray(RaceWorld& world, const CarState& c) {
    if (c.speedKmh <= 5) {
        return;
    }
    for (int32_t w = 0; w < 4; ++w) {
        if (!wet(c.wheelCode[static_cast<size_t>(w)])) {
            continue;
        }
        double x = 0, y = 0, z = 0;
        car_point(c, c.wheelOffsetX[static_cast<size_t>(w)], 0, c.wheelOffsetZ[static_cast<size_t>(w)], x, y, z);
        for (int32_t i = 0; i < 2; ++i) {
            EffectObject e = effect_at(kEffectGrowingPoint, x, c.ground, z);
            effect_strip(e, kSpriteSplash, 60, 40, 2);
            e.vx = effect_fixed(c.dx + 4 * r() - 2), e.vy = effect_fixed(1 + r()), e.vz = effect_fixed(c.dz + 4 * r() - 2);
            e.drag = 980, e.gravity = -80;
            SpawnEffect(world, e);
        }
    }
}

// One puff from the back of the car, in the car's frame.
void puff(RaceWorld& world, const CarState& c, EffectSprite sprite, int32_t shape, int32_t life, int32_t size,
          int32_t growth, double frame_rate, double spread) {
    double x = 0, y = 0, z = 0;
    // Starts near the back of the box (boxXMin plus up to 10) and spreads sideways by ±spread/2.
    car_point(c, c.boxXMin + 10 * r(), 0, spread * r() - spread / 2, x, y, z);
    EffectObject e = effect_at(kEffectSprite, x, y, z);
    effect_strip(e, sprite, life, size, growth);
    e.shape = shape;
    e.frameRate = effect_fixed(frame_rate);
    e.vx = effect_fixed(0.5 * c.dx + r() - 0.5);
    e.vy = effect_fixed(1);
    e.vz = effect_fixed(0.5 * c.dz + r() - 0.5);
    e.angles = {effect_tenths(c.roll), effect_tenths(c.heading), effect_tenths(c.pitch)};
    SpawnEffect(world, e);
}

}  // namespace

void car_emitters_reset() { g_sparks = {}; }

int32_t spark_ticks(int32_t car) { return g_sparks[static_cast<size_t>(car)].ticks; }

void wheel_emitters_tick(RaceWorld& world) {
    // Bounded by both count and kMaxCars because the spark table has a fixed size.
    for (int32_t car = 0; car < world.cars.count && car < kMaxCars; ++car) {
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        if (!car_active(c)) {
            // The timer of an inactive car is cleared, so it does not resume sparking when the car
            // returns.
            g_sparks[static_cast<size_t>(car)].ticks = 0;
            continue;
        }
        sparks(world, car);
        // Sparks run in the air too; all the other effects need ground contact.
        if (c.airborne != 0) {
            continue;
        }
        dust(world, c);
        landing_dust(world, c);
        // In water above 5 km/h, a splash comes about one tick in four.
        if (c.inWater != 0 && c.speedKmh > 5 && zv_rand() % 4 == 0) {
            spawn_splash(world, c.x, c.ground, c.z);
        }
        spray(world, c);
    }
}

void last_car_smoke_tick(RaceWorld& world) {
    if (world.setup.race_mode != kRacePursue || !race_running(world.race) || world.flags.race_over != 0) {
        return;
    }
    for (int32_t car = 0; car < world.cars.count; ++car) {
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        // The car whose position equals remainingCars is the last one still racing; it smokes only
        // while active and unfinished.
        if (c.position != world.race.remainingCars || !car_active(c) || c.finished != 0) {
            continue;
        }
        // Two smoke puffs each tick, plus an exhaust puff about half the time.
        puff(world, c, kSpriteSmoke, 7, 14, 250, -6, 0.5, 30);
        puff(world, c, kSpriteSmoke, 7, 14, 250, -6, 0.5, 30);
        if (r() < 0.5) {
            puff(world, c, kSpriteExhaust, 5, 25, 150, 4, 0.3, 50);
        }
    }
}

}  // namespace zv
