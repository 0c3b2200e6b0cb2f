/*
 * Keeps one fixed pool of effect records, each slot paired with an engine-object handle and a
 * shape buffer, plus the options and the two sky blends. SpawnEffect culls sprites and point kinds
 * far from the viewed cars, then takes the first free slot or evicts a busy slot of lower
 * priority. ObjectTick sends each busy slot to its kind's tick, then runs the wheel, smoke,
 * ambient, skid-mark and weather steps in that order. Engine objects are created on first use by
 * effect_handle and are only hidden when a slot is freed or evicted.
 */
#include "race/effects.h"

#include <cmath>
#include <cstdlib>

#include "engine/car_layout.h"
#include "engine/objects.h"
#include "platform/log.h"
#include "race/ambient_emitters.h"
#include "race/car_emitters.h"
#include "race/effect_kinds.h"
#include "race/loss_sequence.h"
#include "race/race_world.h"
#include "race/skid_marks.h"
#include "race/weather.h"

namespace zv {
namespace {

// Half-width in world units of the square around the viewed car: a culled kind spawns only when
// both its x and z lie within it.
constexpr int32_t kCullDistance = 3500;
// The second player's car gets the smaller square.
constexpr int32_t kSecondViewCullDistance = 2500;
// Once the post-finish timer reaches this, culling stops and every kind spawns anywhere.
constexpr double kCullEndsAfterFinish = 120;
constexpr int32_t kShapeWords = 15;
constexpr double kBoltReach = 60;          // x and z from the bolt's foot
constexpr double kBoltHeightReach = 190;   // the trigger objects' height reach

// Index i of slots, handles and shapes belongs to one slot. A freed slot keeps its handle, so the
// next effect there reuses the same engine object.
struct EffectPool {
    std::array<EffectObject, kEffectPoolSize> slots{};
    std::array<ObjectHandle, kEffectPoolSize> handles{};
    std::array<std::array<int32_t, kShapeWords>, kEffectPoolSize> shapes{};
    EffectOptions options;
    double rain_sky = 0, flash = 0;
};

EffectPool g_pool;

bool culled_kind(int32_t kind) { return kind == kEffectSprite || kind == kEffectPoint || kind == kEffectGrowingPoint; }

// Record positions are fixed point, so they are divided by kFixedOne before the comparison: x =
// 1024000 is 1000 world units.
bool near_car(const CarState& car, const EffectObject& r, int32_t distance) {
    return std::fabs(r.x / double{kFixedOne} - car.x) <= distance && std::fabs(r.z / double{kFixedOne} - car.z) <= distance;
}

bool seen(const RaceWorld& world, const EffectObject& r) {
    if (!culled_kind(r.kind) || world.cameras.postFinishTimer >= kCullEndsAfterFinish) {
        return true;
    }
    const int32_t viewed = world.cameras.viewCar;
    // viewCar is range-checked first because it can be negative or past the car count.
    if (viewed >= 0 && viewed < world.cars.count && near_car(world.cars.state[static_cast<size_t>(viewed)], r, kCullDistance)) {
        return true;
    }
    return world.setup.two_players && world.cars.count > 1 && near_car(world.cars.state[1], r, kSecondViewCullDistance);
}

// Kinds are 1-based and the table is 0-based. Callers pass only busy kinds 1-11.
int32_t priority_of(int32_t kind) { return kEffectPriority[static_cast<size_t>(kind - 1)]; }

void tick_slot(RaceWorld& world, int32_t slot) {
    EffectObject& e = g_pool.slots[static_cast<size_t>(slot)];
    switch (e.kind) {
    case kEffectCarExplosion:
    case kEffectCarSink:
    case kEffectCarLost:
        loss_sequence_tick(world, slot, e);
        break;
    case kEffectLightning:
        lightning_tick(world, slot, e);
        break;
    default:
        sprite_tick(slot, e, effect_label(e.kind));
        break;
    }
}

}  // namespace

void effects_reset(const EffectOptions& options) {
    g_pool = EffectPool{};
    g_pool.options = options;
    skid_marks_reset();
    weather_reset();
    car_emitters_reset();
    ambient_emitters_reset();
}

const EffectOptions& effect_options() { return g_pool.options; }

int32_t SpawnEffect(const RaceWorld& world, const EffectObject& request) {
    // Bad kinds are refused before the cull test.
    if (request.kind < 1 || request.kind > kEffectKinds || !seen(world, request)) {
        return -1;
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < kEffectPoolSize && slot < 0; ++i) {
        if (g_pool.slots[static_cast<size_t>(i)].kind == kEffectFree) {
            slot = i;
        }
    }
    if (slot < 0) {
        // Ties keep the lower index, so the first slot of the lowest priority is the one evicted.
        int32_t lowest = 0;
        for (int32_t i = 1; i < kEffectPoolSize; ++i) {
            if (priority_of(g_pool.slots[static_cast<size_t>(i)].kind) <
                priority_of(g_pool.slots[static_cast<size_t>(lowest)].kind)) {
                lowest = i;
            }
        }
        // An equal priority is refused. With a pool full of debris (10), a new sprite (5) is
        // refused and an explosion (90) takes the first debris slot.
        if (priority_of(g_pool.slots[static_cast<size_t>(lowest)].kind) >= priority_of(request.kind)) {
            return -1;
        }
        slot = lowest;
        // The evicted effect's object is hidden first, because the reused handle would otherwise
        // stay on screen where the old effect stood.
        effect_hide(slot);
    }
    g_pool.slots[static_cast<size_t>(slot)] = request;
    return slot;
}

void ObjectTick(RaceWorld& world) {
    bool bolt = false;
    for (int32_t slot = 0; slot < kEffectPoolSize; ++slot) {
        if (g_pool.slots[static_cast<size_t>(slot)].kind != kEffectFree) {
            tick_slot(world, slot);
            // Tested after the tick, since the tick may have freed the slot.
            bolt = bolt || g_pool.slots[static_cast<size_t>(slot)].kind == kEffectLightning;
        }
    }
    if (!bolt) {
        effects_set_flash(world, 0);  // a bolt that lost its slot takes its flash with it
    }
    wheel_emitters_tick(world);
    last_car_smoke_tick(world);
    ambient_emitters_tick(world);
    skid_marks_tick(world);
    weather_tick(world);
}

namespace {

void tell_sky(RaceWorld& world) {
    const RaceNotices& n = world.notices;
    // Only a single-view race tells the sky notice of any blend.
    if (g_pool.options.views == 1 && n.sky != nullptr) {
        n.sky(n.context, g_pool.rain_sky, g_pool.flash);
    }
}

}  // namespace

void effects_set_rain_sky(RaceWorld& world, double strength) {
    // Only a change notifies, so repeated calls with the same strength cost nothing.
    if (strength != g_pool.rain_sky) {
        g_pool.rain_sky = strength;
        tell_sky(world);
    }
}

void effects_set_flash(RaceWorld& world, double strength) {
    if (strength != g_pool.flash) {
        g_pool.flash = strength;
        tell_sky(world);
    }
}

bool lightning_strikes(double x, double y, double z) {
    for (const EffectObject& e : g_pool.slots) {
        // x and z are fixed point, but spare[0] is compared with y unscaled. A bolt whose age is
        // still 0 strikes nothing.
        if (e.kind == kEffectLightning && e.age > 0 && std::fabs(e.x / double{kFixedOne} - x) < kBoltReach &&
            std::fabs(e.z / double{kFixedOne} - z) < kBoltReach && std::fabs(e.spare[0] - y) < kBoltHeightReach) {
            return true;
        }
    }
    return false;
}

const EffectObject& effect_slot(int32_t slot) { return g_pool.slots[static_cast<size_t>(slot)]; }

int32_t effects_live_count() {
    int32_t n = 0;
    for (const EffectObject& e : g_pool.slots) {
        n += e.kind != kEffectFree ? 1 : 0;
    }
    return n;
}

int32_t* effect_shape(int32_t slot) { return g_pool.shapes[static_cast<size_t>(slot)].data(); }

ObjectHandle* effect_handle(int32_t slot) {
    ObjectHandle& h = g_pool.handles[static_cast<size_t>(slot)];
    // Each call retries creation while the handle has no object.
    if (h.object == nullptr) {
        int32_t* shape = effect_shape(slot);
        shape[0] = 1;  // one vertex at the origin, one face, the end code
        shape[1] = 1;
        if (object_create(&h, shape, kEffectTextureFirstSet, 0, 0, 0, 0) != 0) {
            return nullptr;
        }
    }
    return &h;
}

void effect_move(int32_t slot, const char* label) {
    ObjectHandle* h = effect_handle(slot);
    if (h == nullptr) {
        return;
    }
    // Places the object while the handle is not yet placed, and moves it afterwards.
    const int32_t result = h->placed ? KX_MOVEOBJECT(h) : KX_PLACEOBJECT(h);
    if (result != 0) {
        log_line("FEL VID KX_MOVEOBJECT %s\n", label);
    }
}

void effect_hide(int32_t slot) {
    ObjectHandle& h = g_pool.handles[static_cast<size_t>(slot)];
    if (h.object != nullptr) {
        KX_HIDEOBJECT(&h);
    }
}

void effect_free(int32_t slot) {
    effect_hide(slot);
    // Only the kind is reset. The stale fields remain until SpawnEffect copies a whole new request
    // over them.
    g_pool.slots[static_cast<size_t>(slot)].kind = kEffectFree;
}

}  // namespace zv
