#include "race/trigger_objects.h"

#include <cmath>

#include "engine/shapes.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kTriggerHeight = 190.0;

// Crossing parity in whole units.
bool holds(const std::array<std::array<int32_t, 3>, 3>& v, int64_t px, int64_t pz) {
    bool inside = false;
    for (size_t i = 0, j = 2; i < 3; j = i++) {
        const int64_t xi = v[i][0], zi = v[i][2], xj = v[j][0], zj = v[j][2];
        if ((zi > pz) == (zj > pz)) {
            continue;
        }
        // px left of the edge's crossing of the line z = pz, without dividing.
        const int64_t dz = zj - zi;
        const int64_t lhs = (px - xi) * dz;
        const int64_t rhs = (xj - xi) * (pz - zi);
        if (dz > 0 ? lhs < rhs : lhs > rhs) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

TriggerHit trigger_in(const std::vector<NearObject>& near, double x, double y, double z, bool in_water) {
    const double reach = in_water ? 900.0 : 600.0;
    const auto px = static_cast<int64_t>(x);
    const auto pz = static_cast<int64_t>(z);
    for (const NearObject& o : near) {
        if (o.kind < 300 || o.kind > 349 || std::fabs(o.y - y) >= kTriggerHeight || std::fabs(o.x - x) >= reach ||
            std::fabs(o.z - z) >= reach) {
            continue;
        }
        const int32_t* vertices = shape_vertices(o.shape);
        TriggerHit found;
        for_each_triangle(o.shape, [&](const int32_t* face) {
            TriggerHit hit;
            for (size_t k = 0; k < 3; ++k) {
                const int32_t* v = vertices + 3 * face[1 + k];
                hit.vertex[k] = {v[0] + o.x, v[1] - o.y, v[2] + o.z};
            }
            if (!holds(hit.vertex, px, pz)) {
                return false;
            }
            hit.code = o.kind;
            hit.object = &o;
            hit.section = o.section;
            found = hit;
            return true;
        });
        if (found.object != nullptr) {
            return found;
        }
    }
    return {};
}

TriggerHit TriggerTest(RaceWorld& world, double x, double y, double z, int32_t car) {
    query_neighbourhood(x, y, z, 500.0, 0, world.collisions.near);
    return trigger_in(world.collisions.near, x, y, z, world.cars.state[static_cast<size_t>(car)].inWater != 0);
}

}  // namespace zv
