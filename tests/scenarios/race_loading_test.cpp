// Races loaded from the menus on the generated data set: every track in turn, and damaged or
// missing files, each ending the load with its own message.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "game_facts.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// From the title into SINGLE PLAYER -> SINGLE RACE -> the first car -> the track `downs` below
// the one the track list opens on, pressing at `tick` and after.
std::string race_start_keys(int tick, int downs, bool first) {
    test::KeyScript k;
    k.at(tick);
    if (first) {
        k.tap("RETURN").at(80);  // the intro
        k.tap("RETURN").at(90);  // the title
    }
    k.tap("RETURN");  // SINGLE PLAYER
    if (first) {
        k.tap("DOWN");  // SINGLE RACE; later visits keep the cursor there
    }
    k.tap("RETURN").tap("RETURN");  // the car
    for (int i = 0; i < downs; ++i) {
        k.tap("DOWN");
    }
    return k.tap("RETURN").text();
}

// Escape pauses; QUIT and the French yes (O) leave the race.
std::string leave_race(int tick) {
    std::string s;
    for (const char* key : {"ESCAPE", "DOWN", "DOWN", "RETURN", "O"}) {
        s += std::to_string(tick) + " press " + key + "\n" + std::to_string(tick + 1) + " release " + key + "\n";
        tick += 4;
    }
    return s;
}

// The track a frame shows, by its palette; -1 for any other palette.
int track_of(const std::array<uint32_t, kTrackCount>& palettes, uint32_t crc) {
    for (int t = 0; t < kTrackCount; ++t) {
        if (palettes[static_cast<size_t>(t)] == crc) {
            return t;
        }
    }
    return -1;
}

struct RaceSeen {
    int track = -1;
    std::vector<const test::TraceFrame*> loading;  // the frames of the loading steps
    std::vector<const test::TraceFrame*> racing;   // one per tick after them, until the next load
};

// Each loading step shows six or seven frames; the menus and the race show one per step, the end
// of a race a few.
std::vector<RaceSeen> races_in(const std::vector<test::TraceFrame>& frames,
                               const std::array<uint32_t, kTrackCount>& palettes) {
    std::map<long, int> per_tick;
    for (const test::TraceFrame& f : frames) {
        ++per_tick[f.tick];
    }
    std::vector<RaceSeen> races;
    bool loading = false;
    for (const test::TraceFrame& f : frames) {
        const bool busy = per_tick[f.tick] >= 6;
        const int track = track_of(palettes, f.palette_crc);
        if (busy && track >= 0) {
            if (!loading) {
                races.push_back(RaceSeen{track, {}, {}});
            }
            races.back().loading.push_back(&f);
            races.back().track = track;  // the level's palette comes with the loading picture
        } else if (!races.empty() && track == races.back().track && f.race_time_bits != 0) {
            races.back().racing.push_back(&f);
        }
        loading = busy && track >= 0;
    }
    return races;
}

// Loading shows the bar at 19 steps over three consecutive ticks, then the race runs.
constexpr int kLoadingFrames = 19;

TEST(RaceLoading, EveryTrackLoadsInTurnAndTheMenusComeBackBetween) {
    std::string scenario = race_start_keys(5, 0, true);
    int tick = 200;
    for (int track = 1; track < kTrackCount; ++track) {
        scenario += leave_race(tick);
        scenario += race_start_keys(tick + 40, 1, false);
        tick += 140;
    }
    scenario += leave_race(tick);
    // Back in the menus: QUITTER, then OUI on its question.
    for (const char* key : {"UP", "RETURN", "UP", "RETURN"}) {
        tick += 40;
        scenario += std::to_string(tick) + " press " + key + "\n" + std::to_string(tick + 1) + " release " + key + "\n";
    }
    scenario += std::to_string(tick + 200) + " end\n";

    test::ScenarioSession session;
    const test::ScenarioRun run = session.run(test::generated_data_dir(), scenario);
    ASSERT_EQ(run.status, 0) << run.err;
    std::array<uint32_t, kTrackCount> palettes{};
    for (int t = 0; t < kTrackCount; ++t) {
        palettes[static_cast<size_t>(t)] = test::level_palette_crc(run.work_dir, t);
    }
    const std::vector<RaceSeen> races = races_in(run.frames, palettes);
    ASSERT_EQ(races.size(), static_cast<size_t>(kTrackCount));
    for (int t = 0; t < kTrackCount; ++t) {
        const RaceSeen& race = races[static_cast<size_t>(t)];
        SCOPED_TRACE("race " + std::to_string(t));
        EXPECT_EQ(race.track, t);
        // The menus' last frame shares the first loading step (and, on the first track, its palette).
        ASSERT_GE(race.loading.size(), static_cast<size_t>(kLoadingFrames));
        ASSERT_LE(race.loading.size(), static_cast<size_t>(kLoadingFrames) + 1);
        const long first_tick = race.loading.front()->tick;
        EXPECT_EQ(race.loading.back()->tick, first_tick + 2) << "three loading steps";
        for (size_t i = race.loading.size() - kLoadingFrames + 1; i < race.loading.size(); ++i) {
            EXPECT_NE(race.loading[i]->image_crc, race.loading[i - 1]->image_crc) << "the bar moves at step " << i;
            EXPECT_EQ(race.loading[i]->width, 320);
        }
        ASSERT_GT(race.racing.size(), 20u) << "the race runs until Escape";
        EXPECT_GT(race.racing.front()->tick, first_tick + 1);
        // The six cars of the set-up stand on their grid slots, two abreast.
        const test::TraceFrame& f = *race.racing.front();
        ASSERT_EQ(f.cars, 6);
        ASSERT_EQ(f.positions.size(), 18u);
        std::set<std::pair<uint64_t, uint64_t>> places;
        for (size_t c = 0; c < 6; ++c) {
            places.insert({f.positions[3 * c], f.positions[3 * c + 2]});
        }
        EXPECT_EQ(places.size(), 6u) << "every car on its own slot";
    }
    EXPECT_NE(test::read_file_bytes(run.work_dir / "Default.fil").find("has been shutdown normaly"),
              std::string::npos)
        << test::read_file_bytes(run.work_dir / "Default.fil");
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    int status;
    const char* message;
};

void remove_file(const fs::path& file) { ASSERT_TRUE(fs::remove(file)) << file; }

void truncate_file(const fs::path& file, uintmax_t size) { fs::resize_file(file, size); }

void poke_word(const fs::path& file, size_t word, int32_t value) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(word * 4));
    const auto v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    f.write(bytes, 4);
}

const fs::path kUsa = fs::path("LEVELS") / "USA";

TEST(RaceLoading, DamagedOrMissingFilesEndTheLoadWithTheirMessage) {
    const std::vector<Damage> cases = {
        {"missing shade table", [](const fs::path& d) { remove_file(d / kUsa / "USA.SHD"); }, 1,
         "Error while trying to read LEVELS\\USA\\USA.SHD"},
        {"missing car textures", [](const fs::path& d) { remove_file(d / "CARS" / "CARS.TEX"); }, 1,
         "Error while trying to read CARS\\CARS.TEX"},
        {"mesh of a partial word", [](const fs::path& d) { truncate_file(d / kUsa / "USA.MSH", 4001); }, 1,
         "is not a whole number of 32-bit words"},
        {"placement count past the file", [](const fs::path& d) { poke_word(d / kUsa / "USA.PLC", 0, 1 << 20); }, 1,
         "placements do not fit"},
        {"shape offset past the mesh", [](const fs::path& d) { poke_word(d / kUsa / "USA.PLC", 1, 1 << 28); }, 1,
         "Bad placements in LEVELS\\USA\\USA.PLC"},
        {"textures cut to one page", [](const fs::path& d) { truncate_file(d / kUsa / "USA.TEX", 65536); }, 1,
         "Bad placements in LEVELS\\USA\\USA.PLC"},
        {"a loose object of a kind without collision values",
         [](const fs::path& d) {
             const fs::path plc = d / kUsa / "USA.PLC";
             std::string bytes = test::read_file_bytes(plc);
             for (size_t at = 8; at + 4 <= bytes.size(); at += 20) {  // each placement's kind word
                 if (const int kind = (static_cast<uint8_t>(bytes[at + 1]) & 0x0F) << 8 | static_cast<uint8_t>(bytes[at]);
                     kind >= 150 && kind <= 199) {
                     poke_word(plc, at / 4, 160);
                     break;
                 }
             }
         },
         1, "which has no collision values\nIngen info om kollisions objektet!!"},
        {"animation offset past the file", [](const fs::path& d) { poke_word(d / kUsa / "USA.POS", 0, 1 << 24); }, 1,
         "LEVELS\\USA\\USA.POS: object 0 has its record"},
        {"loading picture cut short", [](const fs::path& d) { truncate_file(d / kUsa / "USA.PIC", 2000); }, 1,
         "fewer than the 64846 of a loading picture"},
        {"missing trophy picture", [](const fs::path& d) { remove_file(d / "pokal.pic"); }, 1,
         "Error while trying to read POKAL.PIC"},
        {"missing race font", [](const fs::path& d) { remove_file(d / "FONTS" / "speed_h.lft"); }, 255,
         "Cannot get a font handle"},
        {"gate vertex outside its piece",
         [](const fs::path& d) {
             const fs::path tri = d / kUsa / "USA.TRI";
             std::string bytes = test::read_file_bytes(tri);
             for (size_t at = 4; at + 500 <= bytes.size(); at += 500) {
                 bytes[at + 1] = 0x30;  // end A: vertex 30000
                 bytes[at + 2] = 0x75;
             }
             std::ofstream(tri, std::ios::binary) << bytes;
         },
         1, "LEVELS\\USA\\USA.TRI: "},
        {"surface grid cut short", [](const fs::path& d) { truncate_file(d / kUsa / "USA.SRF", 100); }, 1,
         "LEVELS\\USA\\USA.SRF: "},
        {"surface grid of more cells than a 64-bit size counts",
         [](const fs::path& d) {
             poke_word(d / kUsa / "USA.SRF", 4, 2147483647);
             poke_word(d / kUsa / "USA.SRF", 5, 715827883);
         },
         1, "LEVELS\\USA\\USA.SRF: "},
        {"colour table of one byte", [](const fs::path& d) { truncate_file(d / kUsa / "USA.TAB", 1); }, 1,
         "LEVELS\\USA\\USA.TAB: holds 1 bytes, fewer than the 65536 of a colour table"},
        {"half a colour table", [](const fs::path& d) { truncate_file(d / kUsa / "USA.TAB", 32768); }, 1,
         "LEVELS\\USA\\USA.TAB: holds 32768 bytes"},
        {"half a shade table", [](const fs::path& d) { truncate_file(d / kUsa / "USA.SHD", 32768); }, 1,
         "LEVELS\\USA\\USA.SHD: holds 32768 bytes, fewer than the 65536 of a shade table"},
        {"empty blend table", [](const fs::path& d) { truncate_file(d / kUsa / "USA.PAN", 0); }, 1,
         "LEVELS\\USA\\USA.PAN: holds 0 bytes, fewer than the 65536 of a blend table"},
        {"palette cut short", [](const fs::path& d) { truncate_file(d / kUsa / "USA.COL", 500); }, 1,
         "LEVELS\\USA\\USA.COL: holds 500 bytes, fewer than the 776 of a palette"},
        {"missing engine tables",
         [](const fs::path& d) {
             for (const char* model : kCarModelDirs) {
                 fs::remove(d / "CARS" / model / "SOUND" / "ENGINE.INF");
             }
         },
         1, "ENGINE.INF"},
    };
    std::string scenario = race_start_keys(5, 1, true) + "300 end\n";
    test::ScenarioSession session;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScenarioRun run = session.run(test::generated_data_dir(), scenario, std::chrono::seconds(120), c.apply);
        ASSERT_TRUE(run.status.has_value());
        EXPECT_EQ(*run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The sanitizer build reports any read outside a buffer here.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace zv
