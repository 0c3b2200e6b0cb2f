// A whole NOVICE championship from the main menu, driven by the computer: five tracks in the
// championship's order, every results page taking its Enter, the end page, the unlock of AMATEUR
// saved in "zen_win.btz", and the next championship starting on AMATEUR's first track.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_facts.h"
#include "race/race_setup.h"
#include "support/scenario.h"

namespace zv {
namespace {

constexpr long kTapEvery = 150;  // Enter for each results page, harmless while racing
constexpr long kLastTap = 48000;
constexpr size_t kDifficultyAt = 0x00C, kUnlockedAt = 0x587;  // in the settings file

// The tracks raced, one entry per race load (a retry shows its track again), and whether the
// menus came between two loads.
struct Load {
    int track = -1;
    bool after_menus = false;
};

std::vector<Load> loads_of(const test::ScenarioRun& run) {
    std::array<uint32_t, kTrackCount> palettes{};
    for (int t = 0; t < kTrackCount; ++t) {
        palettes[static_cast<size_t>(t)] = test::level_palette_crc(run.work_dir, t);
    }
    std::vector<Load> loads;
    bool racing = false, menus = true;
    long quiet = 0;  // frames in a row without cars
    for (const test::TraceFrame& f : run.frames) {
        if (f.cars == 0) {
            // A race load shows a frame or two without cars; the menus many.
            racing = false;
            menus = menus || ++quiet > 20;
            continue;
        }
        quiet = 0;
        if (!racing) {
            Load load;
            for (int t = 0; t < kTrackCount; ++t) {
                load.track = palettes[static_cast<size_t>(t)] == f.palette_crc ? t : load.track;
            }
            load.after_menus = menus;
            loads.push_back(load);
            racing = true;
            menus = false;
        }
    }
    return loads;
}

TEST(Championship, AWonNoviceChampionshipRacesItsFiveTracksAndUnlocksAmateur) {
    test::KeyScript k;
    k.at(5).tap("RETURN").at(80).tap("RETURN").at(90);
    // The hidden word that lists every car, for the stock car: the one the computer drives to the
    // title (it sits left of the first car, a slide of 400 units away).
    for (const char* letter : {"G", "U", "R", "K", "A", "V", "A", "G", "N", "E"}) {
        k.tap(letter);
    }
    k.tap("RETURN").tap("RETURN");  // CHAMPIONSHIP
    k.at(k.tick() + 16).tap("LEFT").at(k.tick() + 446).tap("RETURN");
    for (long t = k.tick() + 300; t <= kLastTap; t += kTapEvery) {
        k.tap_at(t, "RETURN");
    }
    k.end(kLastTap + 100);
    setenv("ZV_HARNESS_AUTODRIVE", "1", 1);
    test::ScenarioSession session;
    const test::ScenarioRun run = session.run(test::generated_data_dir(), k.text(), std::chrono::seconds(880));
    unsetenv("ZV_HARNESS_AUTODRIVE");
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Load> loads = loads_of(run);
    std::vector<int> tracks;
    size_t last = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        if (i > 0 && loads[i].after_menus) {
            break;
        }
        if (tracks.empty() || tracks.back() != loads[i].track) {
            tracks.push_back(loads[i].track);
        }
        last = i;
    }
    const std::vector<int> novice(kChampionshipTracks[kNovice].begin(), kChampionshipTracks[kNovice].begin() + 5);
    EXPECT_EQ(tracks, novice) << "each track once qualified leads straight to the next";
    EXPECT_LE(last + 1, novice.size() + 3) << "at most three retries";
    ASSERT_GT(loads.size(), last + 1) << "the menus came back after the end page and started the next championship";
    EXPECT_EQ(loads[last + 1].track, kChampionshipTracks[kAmateur][0]) << "the menus now offer AMATEUR";

    const auto settings = run.work_dir / "zen_win.btz";
    EXPECT_EQ(test::le32_of_file(settings, kUnlockedAt), kAmateur);
    EXPECT_EQ(test::le32_of_file(settings, kDifficultyAt), kAmateur);
}

}  // namespace
}  // namespace zv
