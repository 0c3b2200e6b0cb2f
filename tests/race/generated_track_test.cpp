// The track geometry and the car set-up on every track of the generated data set: the chain takes
// every road piece once, the gates lie on the road, the surface grid answers each road at its own
// height, and the cars stand on the grid, on the road, facing along it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/car_layout.h"
#include "engine/placements.h"
#include "game_facts.h"
#include "platform/le_bytes.h"
#include "race/loaded_track.h"
#include "race/race_world.h"
#include "support/scenario.h"

namespace zv {
namespace {

// A race on one generated track of the data set.
struct LoadedTrack : test::LoadedTrack {
    explicit LoadedTrack(int track) : test::LoadedTrack(test::generated_data_dir(), track) {}
    void load() {
        std::string problem;
        ASSERT_TRUE(test::LoadedTrack::load(&problem)) << problem;
    }
};

class GeneratedTrack : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedTrack, TheChainTakesEveryRoadPieceOnce) {
    LoadedTrack t(GetParam());
    ASSERT_NO_FATAL_FAILURE(t.load());
    const SectionChain& c = t.world->track.chain;
    std::multiset<int32_t> taken;
    for (int32_t k = 0; k < c.count; ++k) {
        for (int32_t p : c.sections[static_cast<size_t>(k)].piece) {
            if (p >= 0) {
                taken.insert(p);
                EXPECT_EQ(std::abs(c.object_section[static_cast<size_t>(p)]), k) << "piece " << p;
            }
        }
    }
    for (int32_t i = 0; i < placement_count(t.plc.data()); ++i) {
        const int32_t kind = placement_at(t.plc.data(), i).kind;
        const bool chain_kind = kind == 0 || (kind >= 2 && kind <= 7) || kind == 9;
        EXPECT_EQ(taken.count(i), chain_kind ? 1u : 0u) << "piece " << i << " of kind " << kind;
    }
    EXPECT_GE(c.count, 150);
}

TEST_P(GeneratedTrack, GatesLieOnTheRoadAndEveryRoadAnswersAtItsOwnHeight) {
    LoadedTrack t(GetParam());
    ASSERT_NO_FATAL_FAILURE(t.load());
    TrackGeometry& track = t.world->track;
    int32_t gates = 0;
    for (int32_t k = 0; k < track.chain.count; ++k) {
        for (int32_t slot = 0; slot < 2; ++slot) {
            const RouteGate* g = gate_at(track.gates, k, slot);
            if (g == nullptr || g->placeholder != 0) {
                continue;
            }
            ++gates;
            const SurfaceHit& hit = QuerySurface(track.surface, (g->a[0] + g->b[0]) / 2, (g->a[1] + g->b[1]) / 2 + 50,
                                                 (g->a[2] + g->b[2]) / 2);
            EXPECT_TRUE(hit.code >= 0 && hit.code < 40) << "section " << k << " slot " << slot << ": code " << hit.code;
        }
    }
    EXPECT_GE(gates, track.chain.count);
    // Over each piece's centre, at its height, the grid answers that piece's section (where roads
    // cross, each level answers for itself; where the two routes of a fork still run side by side,
    // either route, and at a piece's edge its neighbour).
    for (int32_t k = 0; k < track.chain.count; ++k) {
        for (int32_t p : track.chain.sections[static_cast<size_t>(k)].piece) {
            if (p < 0) {
                continue;
            }
            int32_t x, y, z;
            placement_world_position(placement_at(t.plc.data(), p), &x, &y, &z);
            const SurfaceHit& hit = QuerySurface(track.surface, x, y + 50, z);
            EXPECT_LE(std::abs(std::abs(hit.section) - k), 1) << "piece " << p << " answers section " << hit.section;
            EXPECT_NEAR(surface_height_at(hit, x, z), y, 60) << "piece " << p;
        }
    }
}

TEST_P(GeneratedTrack, CarsStandOnTheRoadBehindTheStartFacingAlongTheTrack) {
    // Every slot of an eight-car grid (a race has six) stands on the road.
    test::LoadedTrack t(test::generated_data_dir(), GetParam(), 8);
    std::string problem;
    ASSERT_TRUE(t.load(&problem)) << problem;
    RaceWorld& w = *t.world;
    const Placement next = placement_at(t.plc.data(), w.track.chain.sections[1].piece[0]);
    const double ahead_x = next.x + kLevelOrigin - w.track.start_position[0];
    const double ahead_z = next.z + kLevelOrigin - w.track.start_position[2];
    for (size_t c = 0; c < 8; ++c) {
        const CarState& car = w.cars.state[c];
        const int32_t slot = w.drivers.grid[c];
        const SurfaceHit& hit = QuerySurface(w.track.surface, static_cast<int32_t>(car.x), static_cast<int32_t>(car.y) + 20,
                                             static_cast<int32_t>(car.z));
        EXPECT_TRUE(hit.code >= 0 && hit.code < 40) << "grid slot " << slot << ": code " << hit.code;
        EXPECT_NEAR(surface_height_at(hit, car.x, car.z), car.y - 30, 40) << "grid slot " << slot;
        const double along = std::cos(car.heading) * ahead_x + std::sin(car.heading) * ahead_z;
        EXPECT_GT(along, 0.9 * std::hypot(ahead_x, ahead_z)) << "grid slot " << slot;
        EXPECT_GT(w.cars.models[static_cast<size_t>(w.drivers.records[c].car_model)].front_axle, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, GeneratedTrack, ::testing::Range(0, kTrackCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kTrackTable[static_cast<size_t>(i.param)].level_dir);
                         });

}  // namespace
}  // namespace zv
