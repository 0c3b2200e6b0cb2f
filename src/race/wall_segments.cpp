/*
 * Keeps, for each car, the ground-plane outline of the nearby wall and ground faces, and runs each
 * tick's wall contact. GatherWallSegments takes every edge of every qualifying triangle of the
 * near objects. It drops each pair of edges that run in opposite directions between the same two
 * points. It stores the rest, up to kMaxWallSegments, in the car's WallList. wall_pass does three
 * things for each car flagged with wall contact: it gathers again only after the car has moved far
 * enough from the gathered point, it hands the list to CarWallContact, and it turns the impact
 * into a crash sound. The list and its gathered point persist across ticks.
 */
#include "race/wall_segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/shapes.h"
#include "race/car_incidents.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Tolerance for two edge ends to count as the same point. near_point truncates the difference to
// an integer first, so a gap of 15.9 counts as 15 and matches, while a gap of 16.2 counts as 16
// and does not.
constexpr int32_t kSharedEdge = 16;
// The box around the car is square: x and z are tested separately against this reach, not as a
// distance.
constexpr double kGatherReach = 600.0;
constexpr double kGatherReachWater = 700.0;
// Only impacts above this make a sound. Loudness is (impact - 5) * 2500, capped at 65536, so an
// impact of 10 gives 12500.
constexpr double kImpactHeard = 5.0;
// Once the post-finish timer reaches this value, the neighbourhood query is given group 0 instead
// of the car's section's view group.
constexpr double kPostFinishAllGroups = 120.0;

bool wall_material(int32_t m, bool in_water) {
    // Materials below 40, 100 and 101 always count as walls. Materials 110 through 131 count only
    // when the car is in water.
    return m < 40 || m == 100 || m == 101 || (in_water && m >= 110 && m <= 131);
}

bool near_point(double a, double b) { return std::abs(static_cast<int32_t>(a - b)) < kSharedEdge; }

// The view group of the piece the car's section stands for.
int32_t section_view_group(const RaceWorld& w, int32_t section) {
    const SectionChain& chain = w.track.chain;
    // A negative section reads the piece from slot 1 and any other section from slot 0. Section -5
    // reads sections[5].piece[1].
    const int32_t u = std::abs(section);
    // An empty chain, or a section outside it, falls back to group 0. So does a piece outside the
    // track's object table.
    if (chain.count <= 0 || u >= chain.count) {
        return 0;
    }
    const int32_t piece = chain.sections[static_cast<size_t>(u)].piece[section < 0 ? 1 : 0];
    if (piece < 0 || piece >= kMaxTrackObjects) {
        return 0;
    }
    return w.track.piece_values[static_cast<size_t>(piece)].view_group;
}

}  // namespace

int32_t wall_height_window(int32_t track, bool in_water) {
    // In water the height window is 2500, whatever the track.
    if (in_water) {
        return 2500;
    }
    switch (track) {
        case 2: return 200;
        case 3: return 450;
        case 6: return 125;
        default: return 350;
    }
}

int32_t GatherWallSegments(WallList& list, const std::vector<NearObject>& near, int32_t track, double x, double y,
                           double z, bool in_water) {
    const double reach = in_water ? kGatherReachWater : kGatherReach;
    const double height = wall_height_window(track, in_water);
    std::vector<WallSegment> edges;
    for (const NearObject& o : near) {
        // Objects of kind 100 and above are skipped. So is any object whose origin lies at or
        // beyond the reach on x or z, or at or beyond the height window on y.
        if (o.kind >= 100 || std::fabs(o.x - x) >= reach || std::fabs(o.z - z) >= reach || std::fabs(o.y - y) >= height) {
            continue;
        }
        const int32_t* vertices = shape_vertices(o.shape);
        for_each_triangle(o.shape, [&](const int32_t* face) {
            if (wall_material(face_material(face[0]), in_water)) {
                for (int32_t k = 0; k < 3; ++k) {
                    // face[1..3] are vertex indices. Each edge runs from one vertex to the next in
                    // winding order, so a closed triangle gives three directed edges. Only x (word
                    // 0) and z (word 2) are kept, offset by the object's position.
                    const int32_t* p = vertices + 3 * face[1 + k];
                    const int32_t* q = vertices + 3 * face[1 + (k + 1) % 3];
                    edges.push_back({1.0 * p[0] + o.x, 1.0 * p[2] + o.z, 1.0 * q[0] + o.x, 1.0 * q[2] + o.z});
                }
            }
            return false;
        });
    }
    std::vector<bool> shared(edges.size(), false);
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const WallSegment& a = edges[i];
            const WallSegment& b = edges[j];
            // An edge counts as shared when another edge runs the opposite way between the same
            // ends, as happens where two adjacent triangles meet. For example, A runs (0,0) to
            // (100,0) and B runs (105,0) to (3,0). Both are marked and dropped. Two edges running
            // the same direction are not matched.
            if (near_point(a.x1, b.x2) && near_point(a.z1, b.z2) && near_point(a.x2, b.x1) && near_point(a.z2, b.z1)) {
                shared[i] = shared[j] = true;
            }
        }
    }
    list.wallCount = 0;
    // Free edges are kept in gathering order. Once 512 are stored, the remaining edges are left
    // out.
    for (size_t i = 0; i < edges.size() && list.wallCount < kMaxWallSegments; ++i) {
        if (!shared[i]) {
            list.wallSegments[static_cast<size_t>(list.wallCount++)] = edges[i];
        }
    }
    return list.wallCount;
}

void wall_pass(RaceWorld& world) {
    for (int32_t c = 0; c < world.cars.count; ++c) {
        const auto ci = static_cast<size_t>(c);
        CarState& s = world.cars.state[ci];
        if (s.wallContact == 0) {
            continue;
        }
        CarBody& body = world.cars.body[ci];
        WallList& list = world.collisions.walls[ci];
        // Car 0 is never treated as a network car. Network cars and inactive cars keep a count of
        // 0, so CarWallContact gets no segments for them.
        const bool network = c != 0 && world.drivers.records[ci].driver_type == kDriverNetwork;
        int32_t count = 0;
        if (!network && car_active(world, c)) {
            // The first contact always gathers, because gatheredX and gatheredZ start at -1e9.
            // After that, the car gathers again only after moving more than kWallRegather on x or
            // z.
            if (std::fabs(s.x - list.gatheredX) > kWallRegather || std::fabs(s.z - list.gatheredZ) > kWallRegather) {
                const int32_t group =
                    world.cameras.postFinishTimer >= kPostFinishAllGroups ? 0 : section_view_group(world, s.section);
                // The query overwrites the shared world.collisions.near, which GatherWallSegments
                // reads right after. Its radius, 500, is smaller than the gathering reach.
                query_neighbourhood(s.x, s.y, s.z, 500.0, group, world.collisions.near);
                GatherWallSegments(list, world.collisions.near, world.setup.track, s.x, s.y, s.z, s.inWater != 0);
                list.gatheredX = s.x;
                list.gatheredZ = s.z;
            }
            count = list.wallCount;
        }
        // A lost car skips the contact response but still goes through the sound check and the
        // clearing below.
        if (s.lost == 0) {
            CarWallContact(body, list.wallSegments.data(), count);
        }
        if (body.impact > kImpactHeard) {
            car_sound(world, c, CarSound::Crash, static_cast<int32_t>(std::min((body.impact - kImpactHeard) * 2500, 65536.0)));
        }
        // Impact and contact are cleared for every flagged car, so the next tick's pass runs only
        // if something sets wallContact again.
        body.impact = 0;
        s.wallContact = 0;
    }
}

}  // namespace zv
