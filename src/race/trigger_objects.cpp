/*
 * Tests whether a point lies over the x-z footprint of nearby objects' triangles. trigger_in
 * returns the first trigger triangle (kinds 300-349) under the point. object_surface_in gathers
 * road, wall and trigger triangles into one shared buffer. trigger_action turns the car's nearness
 * to animated objects into a trigger code. TriggerTest refills world.collisions.near through
 * query_neighbourhood before it tests; ObjectSurfaceQuery reads that list as it stands, so it sees
 * whatever the last fill left. Each surface query overwrites g_object_hits, which is handed out by
 * reference.
 */
#include "race/trigger_objects.h"

#include <cmath>

#include "engine/shapes.h"
#include "platform/log.h"
#include "race/car_events.h"
#include "race/race_world.h"
#include "race/world_animation.h"

namespace zv {
namespace {

constexpr double kTriggerHeight = 190.0;
constexpr double kFaceNear = 200.0;
constexpr double kAnimatedNear = 200.0;
constexpr double kBombReach = 30.0;
constexpr double kMovingNear = 80.0;
constexpr int32_t kBombTrack = 5;
constexpr int32_t kTriggerMoving = 305;
// Faces with materials from 40 up to 79 are left out of object surfaces.
constexpr int32_t kGroundMaterials = 40;
constexpr int32_t kWallMaterials = 80;

// One buffer for every call, so a caller must finish with one result before the next query.
ObjectSurfaceHits g_object_hits;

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
        // This compares px with the crossing x, xi + (xj - xi)(pz - zi)/dz, after multiplying by
        // dz, which flips the test when dz < 0. For the triangle (0,0), (10,0), (0,10) and the
        // point (2,2), only the edge from (0,10) to (10,0) toggles, because -20 > -80, so the
        // point is inside.
        const int64_t lhs = (px - xi) * dz;
        const int64_t rhs = (xj - xi) * (pz - zi);
        if (dz > 0 ? lhs < rhs : lhs > rhs) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

namespace {

using Triangle = std::array<std::array<int32_t, 3>, 3>;

Triangle triangle_of(const NearObject& o, const int32_t* face) {
    const int32_t* vertices = shape_vertices(o.shape);
    Triangle t{};
    for (size_t k = 0; k < 3; ++k) {
        const int32_t* v = vertices + 3 * face[1 + k];
        // x and z are offset by the object's position, while y has o.y subtracted.
        t[k] = {v[0] + o.x, v[1] - o.y, v[2] + o.z};
    }
    return t;
}

SurfaceHit hit_of(const NearObject& o, const Triangle& t, int32_t code) {
    SurfaceHit hit;
    hit.code = code;
    hit.vertex = t;
    std::array<int64_t, 3> u{}, w{};
    for (size_t k = 0; k < 3; ++k) {
        u[k] = static_cast<int64_t>(t[1][k]) - t[0][k];
        w[k] = static_cast<int64_t>(t[2][k]) - t[0][k];
    }
    // The cross product of the two edges from vertex 0, kept in 64 bits and not normalised, so its
    // length grows with the triangle's area.
    hit.normal = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    hit.object = -1;  // the near list names world objects, not placements
    hit.section = o.section;
    hit.sectionTag = o.kind;
    return hit;
}

bool within(const NearObject& o, double x, double z, double reach) {
    // A square box with strict bounds, not a circle.
    return std::fabs(o.x - x) < reach && std::fabs(o.z - z) < reach;
}

}  // namespace

TriggerHit trigger_in(const std::vector<NearObject>& near, double x, double y, double z, bool in_water) {
    // Objects are reached from 900 units in water and from 600 units otherwise, and must also be
    // within 190 units in height.
    const double reach = in_water ? 900.0 : 600.0;
    // The point is truncated toward zero to whole units, the same units as the vertices.
    const auto px = static_cast<int64_t>(x);
    const auto pz = static_cast<int64_t>(z);
    for (const NearObject& o : near) {
        if (o.kind < 300 || o.kind > 349 || std::fabs(o.y - y) >= kTriggerHeight || std::fabs(o.x - x) >= reach ||
            std::fabs(o.z - z) >= reach) {
            continue;
        }
        const int32_t* vertices = shape_vertices(o.shape);
        TriggerHit found;
        // The callback returns true only once a triangle holds the point, and found is set at that
        // moment.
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
        // A non-null object marks a find. Otherwise the next object in near-list order is tried,
        // and an empty hit comes back when none holds the point.
        if (found.object != nullptr) {
            return found;
        }
    }
    return {};
}

void object_surface_in(const std::vector<NearObject>& near, double x, double y, double z, bool in_water,
                       ObjectSurfaceHits& out) {
    // The count is reset on every call, so earlier hits are dropped.
    out.count = 0;
    const double reach = in_water ? 900.0 : 600.0;
    const auto px = static_cast<int64_t>(x);
    const auto pz = static_cast<int64_t>(z);
    bool full = false;
    // Once the buffer holds kObjectSurfaceHits, further hits are dropped and the line is logged
    // once per call.
    auto record = [&](const SurfaceHit& hit) {
        if (out.count == kObjectSurfaceHits) {
            if (!full) {
                log_line("Nä, nu går det förlångt\n");
            }
            full = true;
            return;
        }
        out.hit[static_cast<size_t>(out.count++)] = hit;
    };
    for (const NearObject& o : near) {
        if (!within(o, x, z, reach)) {
            continue;
        }
        // Kinds below 100 give their ground and wall faces, tagged with the face material. A face
        // also needs its centroid within 200 units in x and z. Trigger kinds give triangles tagged
        // with their kind, and each triangle callback returns true after its first hit. All other
        // kinds are ignored.
        if (o.kind < 100) {
            for_each_triangle(o.shape, [&](const int32_t* face) {
                const int32_t material = face_material(face[0]);
                if (material >= kGroundMaterials && material < kWallMaterials) {
                    return false;
                }
                const Triangle t = triangle_of(o, face);
                const double cx = (t[0][0] + t[1][0] + t[2][0]) / 3.0;
                const double cz = (t[0][2] + t[1][2] + t[2][2]) / 3.0;
                if (std::fabs(cx - x) <= kFaceNear && std::fabs(cz - z) <= kFaceNear && holds(t, px, pz)) {
                    record(hit_of(o, t, material));
                }
                return false;
            });
        } else if (o.kind >= 300 && o.kind <= 349 && std::fabs(o.y - y) < kTriggerHeight) {
            for_each_triangle(o.shape, [&](const int32_t* face) {
                const Triangle t = triangle_of(o, face);
                if (!holds(t, px, pz)) {
                    return false;
                }
                record(hit_of(o, t, o.kind));
                return true;
            });
        }
    }
}

const ObjectSurfaceHits& ObjectSurfaceQuery(RaceWorld& world, double x, double y, double z, int32_t car) {
    // A negative car, meaning a query without a car, counts as out of water.
    const bool in_water = car >= 0 && world.cars.state[static_cast<size_t>(car)].inWater != 0;
    object_surface_in(world.collisions.near, x, y, z, in_water, g_object_hits);
    return g_object_hits;
}

TriggerHit TriggerTest(RaceWorld& world, double x, double y, double z, int32_t car) {
    // Rebuilds the shared near list within 500 units of the point before testing it.
    query_neighbourhood(x, y, z, 500.0, 0, world.collisions.near);
    return trigger_in(world.collisions.near, x, y, z, world.cars.state[static_cast<size_t>(car)].inWater != 0);
}

int32_t trigger_action(RaceWorld& world, int32_t car, const AnimatedObjects& animated) {
    if (animated.handles == nullptr) {
        return kTriggerNone;
    }
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    const std::vector<ObjectHandle>& handles = *animated.handles;
    int32_t code = -1;
    // Handles with no object or no animation record are skipped.
    for (size_t p = 0; p < handles.size(); ++p) {
        const WorldObject* o = handles[p].object;
        if (o == nullptr || animation_record(animated.words, animated.count, p) < 0) {
            continue;
        }
        // On track kBombTrack, objects of destroy priority set the destroy code when the car is
        // within 30 units in all three axes. The scan then goes on.
        if (world.setup.track == kBombTrack && o->priority == kTriggerDestroy) {
            if (std::fabs(o->x - c.x) < kBombReach && std::fabs(o->y - c.y) < kBombReach &&
                std::fabs(o->z - c.z) < kBombReach) {
                code = kTriggerDestroy;
            }
            continue;
        }
        if (std::fabs(o->x - c.x) < kAnimatedNear && std::fabs(o->z - c.z) < kAnimatedNear) {
            // The first other animated object within 200 units in x and z runs a full trigger test
            // at the car and ends the scan. That test refills world.collisions.near.
            const int32_t found = TriggerTest(world, c.x, c.y, c.z, car).code;
            // A negative code keeps what the bomb check may have set.
            code = found >= 0 ? found : code;
            break;
        }
    }
    // Codes from destroy to lost are returned as they are. Only kTriggerMoving leads on to the
    // check for a moving object.
    if (code >= kTriggerDestroy && code <= kTriggerLost) {
        return code;
    }
    if (code != kTriggerMoving) {
        return kTriggerNone;
    }
    for (size_t p = 0; p < handles.size(); ++p) {
        const WorldObject* o = handles[p].object;
        // A flip needs an animated object within 80 units in x and z that animation_moving reports
        // as moving.
        if (o != nullptr && std::fabs(o->x - c.x) < kMovingNear && std::fabs(o->z - c.z) < kMovingNear &&
            animation_moving(animated.words, animated.count, p)) {
            return kTriggerFlip;
        }
    }
    return kTriggerNone;
}

}  // namespace zv
