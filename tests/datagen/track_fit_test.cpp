// The roads against the computer drivers' tables: full-throttle sections lie on straights, braking
// sections lead into real bends, forks stand where the drivers choose their route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datagen/tracks/track_build.h"
#include "datagen/tracks/track_check.h"
#include "game_facts.h"

namespace zv {
namespace {

namespace tr = datagen::track;

constexpr double kDegree = 3.14159265358979323846 / 180;
// A full-throttle section turns less than this at its piece.
constexpr double kStraight = 2.5 * kDegree;
// A braking run meets a bend of at least this much within its sections and the few after them.
constexpr double kBend = 45 * kDegree;
constexpr int kBendAfter = 4;
// No piece of route 0 turns more than this (CANADA's hairpins, which the menu film flies through,
// reach 24 degrees), and no piece of a second route folds back on itself: where a second route
// leaves and meets route 0 in a bend its pieces still turn up to 45 degrees.
constexpr double kSharpest = 25 * kDegree;
constexpr double kSharpestSecondRoute = 45 * kDegree;

// A pair applies where the car's signed section with its lowest bit cleared equals it.
bool covers(const DriverSpeed& p, int32_t section) { return (section & ~1) == p.section; }

struct Fitted {
    tr::CheckedTrack track;
    std::vector<tr::RouteTurn> route[2];
};

Fitted fitted(size_t index) {
    Fitted f;
    const tr::LevelFiles files = tr::write_level_files(tr::build_level(tr::track_designs().at(index)));
    std::vector<std::string> problems;
    tr::check_level("fit", {&files.plc, &files.msh, &files.pos, &files.tri, &files.srf}, problems, &f.track);
    EXPECT_TRUE(problems.empty()) << problems.front();
    f.route[0] = tr::route_turns(f.track, 0);
    f.route[1] = tr::route_turns(f.track, 1);
    return f;
}

// The strongest bend one way among the pieces [from, to] of a route (indices wrap round the lap).
double strongest_bend(const std::vector<tr::RouteTurn>& r, size_t from, size_t to) {
    double best = 0;
    for (size_t a = from; a <= to; ++a) {
        double sum = 0;
        for (size_t b = a; b <= to; ++b) {
            sum += r[b % r.size()].turn;
            best = std::max(best, std::abs(sum));
        }
    }
    return best;
}

TEST(TrackFit, RoadsMatchTheDriversSpeedAndForkRows) {
    for (size_t t = 0; t < kTrackCount; ++t) {
        const Fitted f = fitted(t);
        const std::string name = kTrackTable[t].level_dir;
        const size_t row = static_cast<size_t>(kDriverTrackRow[t]);
        for (int i = 0; i < kDriverForksUsed[row]; ++i) {
            const int entry = kDriverForks[row][static_cast<size_t>(i)].section;
            const bool fork = std::any_of(f.track.objects.begin(), f.track.objects.end(), [&](const auto& o) {
                return o.kind == tr::kKindFork && o.section == entry + 2;
            });
            EXPECT_TRUE(fork) << name << ": no fork two sections after the drivers' entry " << entry;
        }
        for (int r = 0; r < 2; ++r) {
            const std::vector<tr::RouteTurn>& route = f.route[r];
            for (size_t k = 0; k < route.size(); ++k) {
                // Route 1 is checked where it differs from route 0: its own pieces, the fork and the join.
                const tr::RouteTurn& p = route[k];
                if (r == 1 && p.section >= 0 && route[(k + 1) % route.size()].section >= 0 &&
                    route[(k + route.size() - 1) % route.size()].section >= 0) {
                    continue;
                }
                EXPECT_LE(std::abs(p.turn), p.section < 0 || r == 1 ? kSharpestSecondRoute : kSharpest)
                    << name << " route " << r << " section " << p.section << " turns " << p.turn / kDegree << " degrees";
            }
        }
        // Pairs in a row on the same route with the same kind (full throttle or braking) make one run.
        const std::vector<DriverSpeed> speeds(kDriverSpeeds[row].pairs.begin(),
                                              kDriverSpeeds[row].pairs.begin() + kDriverSpeeds[row].count);
        for (size_t i = 0; i < speeds.size();) {
            size_t j = i + 1;
            while (j < speeds.size() && (speeds[j].kmh == kFullThrottle) == (speeds[i].kmh == kFullThrottle) &&
                   speeds[j].section == speeds[j - 1].section + (speeds[i].section < 0 ? -2 : 2)) {
                ++j;
            }
            const bool full = speeds[i].kmh == kFullThrottle;
            const std::vector<tr::RouteTurn>& route = f.route[speeds[i].section < 0 ? 1 : 0];
            size_t first = route.size(), last = 0;
            for (size_t k = 0; k < route.size(); ++k) {
                for (size_t q = i; q < j; ++q) {
                    if (covers(speeds[q], route[k].section)) {
                        first = std::min(first, k);
                        last = std::max(last, k);
                        if (full) {
                            EXPECT_LE(std::abs(route[k].turn), kStraight)
                                << name << ": full throttle in section " << route[k].section << ", which turns "
                                << route[k].turn / kDegree << " degrees";
                        }
                    }
                }
            }
            EXPECT_LT(first, route.size()) << name << ": no piece of section " << speeds[i].section << " on its route";
            if (!full && first < route.size()) {
                const double bend = strongest_bend(route, first, last + kBendAfter);
                EXPECT_GE(bend, kBend) << name << ": braking from section " << speeds[i].section << " to "
                                       << speeds[j - 1].section << " meets a bend of only " << bend / kDegree
                                       << " degrees";
            }
            i = j;
        }
    }
}

// The turn of every piece along both routes, for a person tuning the designs.
TEST(TrackFit, PreviewTurns) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the turn lists";
    }
    for (size_t t = 0; t < kTrackCount; ++t) {
        const Fitted f = fitted(t);
        const std::string path = std::string(dir) + "/turns_" + kTrackTable[t].level_dir + ".txt";
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr) << path;
        for (int r = 0; r < 2; ++r) {
            for (const tr::RouteTurn& p : f.route[r]) {
                if (r == 0 || p.section < 0) {
                    std::fprintf(out, "route %d section %5d turn %6.1f\n", r, p.section, p.turn / kDegree);
                }
            }
        }
        std::fclose(out);
    }
}

}  // namespace
}  // namespace zv
