/*
 * Tests for the settings record. settings_save writes a SettingsBlock as a fixed 1431-byte record
 * named zen_win.btz in the working directory, and settings_load reads it back. Loading falls back
 * to defaults for a record of another version, for a short or unreadable file, and field by field
 * for values out of range. Before the first save, an unreadable file is moved aside under a .bad
 * name. A save that fails leaves the old file in place and holds the block in memory, and later
 * loads take that block until a save succeeds. Each SettingsTest runs in its own temporary
 * directory, and ScopedFileSizeLimit and ScopedFileLog stand in for a full disk and capture the
 * log.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "frontend/settings.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Assembles four bytes little-endian: 01 00 00 00 gives 1, and FF FF FF FF gives -1 after the cast
// to int32_t.
int32_t le32_at(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// memcpy reads the eight bytes in host byte order at any offset, with no alignment needed.
double f64_at(const std::string& bytes, size_t at) {
    double d;
    std::memcpy(&d, bytes.data() + at, 8);
    return d;
}

class SettingsTest : public ::testing::Test {
protected:
    // A failed save of one test is no record waiting for the next.
    SettingsTest() { settings_forget_unsaved(); }
    ~SettingsTest() override { settings_forget_unsaved(); }
    // dir_ is declared before cwd_, so the directory exists when cwd_ enters it, and cwd_ is
    // destroyed first, leaving the directory before dir_ goes.
    test::TempDir dir_;
    test::ScopedCwd cwd_{dir_.path()};
};

// The file is read back here byte by byte, independently of the decoder.
TEST_F(SettingsTest, SavedFieldsSitAtTheirOffsets) {
    SettingsBlock b;
    settings_defaults(b);
    b.track = 4;
    b.cd_track = -1;
    b.slot_car[7] = 10;
    b.keys_2[7] = 0x99;
    std::strcpy(b.name_2.data(), "ANNA");
    b.best_times[6][kBestLap].times[4] = 123.25;
    b.language = 3;
    ASSERT_TRUE(settings_save(b));
    const std::string file = test::read_file_bytes(dir_.path() / "zen_win.btz");
    // The whole record is 1431 bytes; the checks below read the version 31 at 0, the track at
    // 0x0F3 and the cd_track -1 at 0x0F7.
    ASSERT_EQ(file.size(), 1431u);
    EXPECT_EQ(le32_at(file, 0x000), 31);
    EXPECT_EQ(le32_at(file, 0x0F3), 4);
    EXPECT_EQ(le32_at(file, 0x0F7), -1);
    // slot_car holds four bytes per slot starting at 0x01C, so slot 7 is at 0x01C + 28 = 0x038.
    EXPECT_EQ(le32_at(file, 0x01C + 7 * 4), 10);
    // keys_2 holds one byte per key starting at 0x187.
    EXPECT_EQ(static_cast<uint8_t>(file[0x187 + 7]), 0x99);
    EXPECT_EQ(file.substr(0x0E4, 5), std::string("ANNA\0", 5));
    // A default name, PL1, stays at 0x06C, untouched by the changes above.
    EXPECT_EQ(file.substr(0x06C, 4), std::string("PL1\0", 4));
    EXPECT_EQ(file.substr(0x19B, 3), std::string("G1\0", 3));
    EXPECT_EQ(le32_at(file, 0x593), 3);
    EXPECT_EQ(le32_at(file, 0x103), 3) << "screen size FULL";
    // MOOSEJAW FALLS: TOTAL 145, 160, 165, 170, 175; LAP 48, 52, ...
    EXPECT_EQ(f64_at(file, 0x1BF + 20), 145.0);
    EXPECT_EQ(f64_at(file, 0x1BF + 20 + 8 * 4), 175.0);
    // Each best-times list takes 60 bytes: 20 bytes of four-byte tags, then five doubles. The
    // total and lap lists of a track alternate, so the lap list of track 0 starts 60 bytes after
    // its total list.
    EXPECT_EQ(f64_at(file, 0x1BF + 60 + 20 + 8), 52.0);
    // best_times[6][kBestLap] is list 6 * 2 + 1 = 13, starting at 0x1BF + 780; times[4] is the
    // fifth double, 32 bytes past the tags.
    EXPECT_EQ(f64_at(file, 0x1BF + 13 * 60 + 20 + 8 * 4), 123.25);
    EXPECT_EQ(file[0x1BF + 3], '\0') << "tags are three letters and a zero";

    SettingsBlock loaded;
    settings_load(loaded);
    // Comparing the encoded bytes checks every saved field of the round trip at once.
    EXPECT_EQ(settings_encode(loaded), settings_encode(b));
}

TEST_F(SettingsTest, OtherVersionsAreIgnoredWhole) {
    SettingsBlock b;
    settings_defaults(b);
    b.version = 30;
    b.track = 5;
    b.best_times[0][kBestTotal].times[0] = 1.0;
    ASSERT_TRUE(settings_save(b));
    SettingsBlock loaded;
    settings_load(loaded);
    // Nothing of the version-30 record is taken: the track and the best time read back as the
    // defaults, 0 and 145.
    EXPECT_EQ(loaded.track, 0);
    EXPECT_EQ(loaded.best_times[0][kBestTotal].times[0], 145.0);

    // A five-byte file, shorter than a record, also loads as the defaults, including version 31.
    dir_.write("zen_win.btz", "short");
    settings_load(loaded);
    EXPECT_EQ(loaded.version, 31);
}

TEST_F(SettingsTest, OutOfRangeFieldsFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        int32_t at;
        int32_t value;
        // A pointer to the member that the loaded value is read through, so one loop can check
        // fields with different names.
        int32_t SettingsBlock::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"negative track", 0x0F3, -2, &SettingsBlock::track, 0},
        {"language 9", 0x593, 9, &SettingsBlock::language, 5},
        {"car count 50", 0x153, 50, &SettingsBlock::car_count, 1},
        {"resolution 7", 0x10B, 7, &SettingsBlock::resolution, 0},
        {"best track 12", 0x57F, 12, &SettingsBlock::best_track, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsBlock b;
        settings_defaults(b);
        SettingsBytes bytes = settings_encode(b);
        // Writes the value little-endian over the field's four bytes in the encoded default
        // record: -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<size_t>(c.at + i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        }
        dir_.write("zen_win.btz", std::string(bytes.begin(), bytes.end()));
        SettingsBlock loaded;
        settings_load(loaded);
        EXPECT_EQ(loaded.*c.field, c.expected);
    }
    // Array fields and texts: a car id of 200, a grid position of 9, an unterminated name.
    SettingsBlock b;
    settings_defaults(b);
    b.slot_car[3] = 200;
    b.grid_order[2] = 9;
    b.name_2.fill('X');
    b.best_times[1][kBestLap].times[2] = -5.0;
    const SettingsBytes bytes = settings_encode(b);
    dir_.write("zen_win.btz", std::string(bytes.begin(), bytes.end()));
    SettingsBlock loaded;
    settings_load(loaded);
    // Bad array entries are replaced entry by entry with the values expected here: slot_car[3]
    // becomes 4 and grid_order[2] becomes 2.
    EXPECT_EQ(loaded.slot_car[3], 4);
    EXPECT_EQ(loaded.grid_order[2], 2);
    // A name filled with X up to its end, with no terminator, reads back as 14 characters.
    EXPECT_EQ(std::strlen(loaded.name_2.data()), 14u);
    EXPECT_EQ(loaded.best_times[1][kBestLap].times[2], 39.0 + 5.0);
}

// Writes past `bytes` fail for as long as the object lives, as on a full disk; root included.
class ScopedFileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept. SIGXFSZ is ignored so that a
    // write past the limit fails with an error instead of ending the test process.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        // The limit is restored before the handler, so no write in between can exceed it while
        // SIGXFSZ is back at its earlier action.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // Copying is removed so the saved limit and handler are restored exactly once.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = SIG_DFL;
};

TEST_F(SettingsTest, FailedWriteLeavesThePreviousFile) {
    SettingsBlock b;
    settings_defaults(b);
    b.track = 2;
    ASSERT_TRUE(settings_save(b));
    const std::string before = test::read_file_bytes(dir_.path() / "zen_win.btz");
    // Track 6 must never reach the file: the record with track 2 must stay byte for byte.
    b.track = 6;
    {
        const ScopedFileSizeLimit full_disk(1000);  // the record is 1431 bytes
        EXPECT_FALSE(settings_save(b));
    }
    EXPECT_EQ(test::read_file_bytes(dir_.path() / "zen_win.btz"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary left beside it";
}

// Logs to "Default.fil" in the test's directory while the object lives; the file is opened at
// once, so it can be read even after the directory stops taking new files.
class ScopedFileLog {
public:
    ScopedFileLog() {
        log_set_to_file(true);
        log_open();
    }
    ~ScopedFileLog() {
        // Closes the log before switching file logging off, the reverse of the constructor's
        // order.
        log_close();
        log_set_to_file(false);
    }
};

// A record of version 30 whose difficulty_unlocked differs from the defaults, so a test can tell
// whether anything of it was taken.
SettingsBytes other_version_record() {
    SettingsBlock b;
    settings_defaults(b);
    b.version = 30;
    b.difficulty_unlocked = 3;
    return settings_encode(b);
}

TEST_F(SettingsTest, AnUnreadableFileIsKeptAsBadBeforeTheFirstSave) {
    const SettingsBytes old = other_version_record();
    struct Case {
        const char* what;
        std::string bytes;  // empty with `directory`: a folder stands where the file should be
        bool directory;
        const char* logged;
    };
    const Case cases[] = {
        {"short file", "short", false, "zen_win.btz is shorter than a settings record"},
        {"empty file", "", false, "zen_win.btz is shorter than a settings record"},
        {"other version", std::string(old.begin(), old.end()), false, "zen_win.btz holds settings version 30, not 31"},
        {"read error", "", true, "zen_win.btz cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ScopedCwd cwd(dir.path());
        const auto file = dir.path() / "zen_win.btz";
        // A directory at the record's path makes the read itself fail, before any size or version
        // check.
        if (c.directory) {
            dir.write("zen_win.btz/inside", "x");
        } else {
            dir.write("zen_win.btz", c.bytes);
        }
        {
            ScopedFileLog log;
            SettingsBlock loaded;
            settings_load(loaded);
            EXPECT_EQ(loaded.difficulty_unlocked, 0) << "the defaults";
            EXPECT_TRUE(std::filesystem::exists(file)) << "loading moves nothing";
            loaded.track = 3;
            // The first save after the unreadable load moves the bad file aside as zen_win.btz.bad
            // and then writes the new record.
            ASSERT_TRUE(settings_save(loaded));
        }
        // The log is read only after the scope above has closed it.
        const std::string log = test::read_file_bytes(dir.path() / "Default.fil");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("kept as zen_win.btz.bad\n"), std::string::npos) << log;
        if (c.directory) {
            EXPECT_EQ(test::read_file_bytes(dir.path() / "zen_win.btz.bad/inside"), "x");
        } else {
            EXPECT_EQ(test::read_file_bytes(dir.path() / "zen_win.btz.bad"), c.bytes);
        }
        SettingsBlock saved;
        settings_load(saved);
        EXPECT_EQ(saved.track, 3) << "the save went through";
    }
}

TEST_F(SettingsTest, AnEarlierBadFileIsNotReplaced) {
    dir_.write("zen_win.btz.bad", "from last week");
    dir_.write("zen_win.btz", "short again");
    SettingsBlock b;
    settings_defaults(b);
    ASSERT_TRUE(settings_save(b));
    EXPECT_EQ(test::read_file_bytes(dir_.path() / "zen_win.btz.bad"), "from last week");
    EXPECT_EQ(test::read_file_bytes(dir_.path() / "zen_win.btz.bad1"), "short again");
    // A readable record is simply replaced.
    b.track = 5;
    ASSERT_TRUE(settings_save(b));
    // The second save finds a readable record, so it simply replaces it and makes no .bad2.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "zen_win.btz.bad2"));
}

TEST_F(SettingsTest, AFailedSaveIsLogged) {
    struct Case {
        const char* what;
        void (*block)(const std::filesystem::path& dir);
        void (*unblock)(const std::filesystem::path& dir);
    };
    const Case cases[] = {
        {"read-only directory",
         [](const std::filesystem::path& d) {
             std::filesystem::permissions(d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         [](const std::filesystem::path& d) { std::filesystem::permissions(d, std::filesystem::perms::owner_all); }},
        {"full disk", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The permission case is identified by comparing its block pointer with the first case's.
        if (c.block == cases[0].block && geteuid() == 0) {
            continue;  // permissions do not stop root
        }
        test::TempDir dir;
        test::ScopedCwd cwd(dir.path());
        SettingsBlock b;
        settings_defaults(b);
        {
            ScopedFileLog log;
            if (c.block != nullptr) {
                c.block(dir.path());
                EXPECT_FALSE(settings_save(b));
                // Permissions are given back inside the log scope, before the log and the
                // directory are read below.
                c.unblock(dir.path());
            } else {
                const ScopedFileSizeLimit full_disk(1000);  // the record is 1431 bytes
                EXPECT_FALSE(settings_save(b));
            }
        }
        const std::string log = test::read_file_bytes(dir.path() / "Default.fil");
        EXPECT_NE(log.find("Cannot write zen_win.btz; settings not saved\n"), std::string::npos) << log;
        // Neither blocked save leaves a record behind, not even one cut short at the 1000-byte
        // limit.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "zen_win.btz"));
    }
}

// A record whose save failed is newer than the file: loading takes it until a save succeeds.
TEST_F(SettingsTest, ARecordThatCouldNotBeSavedIsKeptInMemoryUntilASaveSucceeds) {
    SettingsBlock b;
    settings_defaults(b);
    b.track = 2;
    ASSERT_TRUE(settings_save(b));
    // settings_unsaved is null while the file holds the latest record.
    EXPECT_EQ(settings_unsaved(), nullptr);
    b.track = 6;
    {
        const ScopedFileSizeLimit full_disk(1000);  // the record is 1431 bytes
        EXPECT_FALSE(settings_save(b));
    }
    // After the failed save, the block is held in memory and settings_unsaved points to it with
    // track 6.
    ASSERT_NE(settings_unsaved(), nullptr);
    EXPECT_EQ(settings_unsaved()->track, 6);
    SettingsBlock loaded;
    settings_load(loaded);
    EXPECT_EQ(loaded.track, 6) << "not the file's 2";
    // The file itself still holds track 2 at offset 0x0F3.
    EXPECT_EQ(le32_at(test::read_file_bytes(dir_.path() / "zen_win.btz"), 0x0F3), 2);

    // A successful save clears the in-memory record and writes track 6 to the file.
    ASSERT_TRUE(settings_save(loaded));
    EXPECT_EQ(settings_unsaved(), nullptr);
    EXPECT_EQ(le32_at(test::read_file_bytes(dir_.path() / "zen_win.btz"), 0x0F3), 6);
}

TEST_F(SettingsTest, RestoreKeepsProgressAndLanguage) {
    SettingsBlock b;
    settings_defaults(b);
    b.difficulty_unlocked = 2;
    b.bonus_car = 1;
    b.language = 1;
    b.sfx_volume = 3;
    std::strcpy(b.slot_name[0].data(), "BOB");
    std::strcpy(b.name_2.data(), "EVE");
    // settings_restore resets everything else to the defaults but keeps the progress fields and
    // the language: the volume goes back to 10 and the names to PL1 and PL2.
    settings_restore(b);
    EXPECT_EQ(b.difficulty_unlocked, 2);
    EXPECT_EQ(b.bonus_car, 1);
    EXPECT_EQ(b.language, 1);
    EXPECT_EQ(b.sfx_volume, 10);
    EXPECT_STREQ(b.slot_name[0].data(), "PL1");
    EXPECT_STREQ(b.name_2.data(), "PL2");
}

TEST(SettingsCarList, UnlockedLevelsAndBonusCar) {
    // With nothing unlocked, the list has seven cars and lacks 1 and 6 among 0 to 8; one unlocked
    // level adds car 1. Three levels with the bonus car, or true as the third argument, give 11.
    EXPECT_EQ(settings_car_list(0, 0, false), (std::vector<int32_t>{0, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(settings_car_list(1, 0, false), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(settings_car_list(3, 1, false).size(), 11u);
    EXPECT_EQ(settings_car_list(0, 0, true).size(), 11u);
}

TEST(SettingsCommit, RaceSetupFromTheMenus) {
    SettingsBlock b;
    settings_defaults(b);
    b.car_choice_1 = 2;
    b.screen_size = 1;
    std::strcpy(b.name_2.data(), "TWO");
    MenuCommit menu;
    menu.game_mode = 2;  // time trial
    menu.track_choice = 3;
    menu.car_list = settings_car_list(0, 0, false);
    settings_commit(b, menu);
    // Time trial (game_mode 2) keeps one car, takes the chosen track 3, and puts a computer driver
    // named BAN in slot 1.
    EXPECT_EQ(b.car_count, 1);
    EXPECT_EQ(b.track, 3);
    EXPECT_EQ(b.slot_car[0], 3);
    EXPECT_EQ(b.slot_car[1], 1);
    EXPECT_STREQ(b.slot_name[1].data(), "BAN");
    EXPECT_EQ(b.driver_kind[1], 1);
    EXPECT_EQ(b.view_shrink, 2);

    // Split screen makes slot 1 the second local player: two cars, the name taken from name_2, and
    // driver kind 0.
    menu.split_screen = true;
    settings_commit(b, menu);
    EXPECT_EQ(b.car_count, 2);
    EXPECT_STREQ(b.slot_name[1].data(), "TWO");
    EXPECT_EQ(b.driver_kind[1], 0);

    menu.game_mode = 0;  // championship always starts at the first track
    settings_commit(b, menu);
    EXPECT_EQ(b.track, 0);
    // A championship also fills the grid to six cars.
    EXPECT_EQ(b.car_count, 6);
}

// In a championship, b.track counts races won and a table chooses the track: two wins at kPro give
// track 5, with obstacles on even though b.obstacles is 0. A single race uses b.track directly and
// keeps obstacles off.
TEST(SettingsRaceSide, AChampionshipRacesTheTrackItsTableGivesWithObstacles) {
    SettingsBlock b;
    settings_defaults(b);
    b.obstacles = 0;
    b.race_mode = kRaceChampionship;
    b.difficulty = kPro;
    b.track = 2;  // two races won
    RaceSetup setup = race_setup_from_settings(b, 3, 8);
    EXPECT_EQ(setup.track, 5) << "ICELAND";
    EXPECT_TRUE(setup.obstacles);
    b.race_mode = kRaceSingle;
    setup = race_setup_from_settings(b, 3, 8);
    EXPECT_EQ(setup.track, 2);
    EXPECT_FALSE(setup.obstacles);
}

TEST(SettingsRaceSide, PlayersKeysGhostAndMusic) {
    SettingsBlock b;
    settings_defaults(b);
    b.difficulty = 3;  // MIRROR exchanges the turn keys
    b.race_mode = kRaceTimeTrial;
    b.controls_1 = 1;
    b.cd_track = 0;
    // With cd_track 0, the music number comes from the second argument, 12, capped at the third,
    // 8; the stored volume 10 becomes 100 in the setup.
    RaceSetup setup = race_setup_from_settings(b, 12, 8);
    // MIRROR swaps the turn keys, so slot 0's first two keys come in the opposite order.
    EXPECT_EQ(setup.slots[0].keys[0], 0xCD);
    EXPECT_EQ(setup.slots[0].keys[1], 0xCB);
    EXPECT_EQ(setup.slots[0].controls, 1);
    EXPECT_EQ(setup.slots[1].keys[0], 0) << "a computer car has no keys";
    EXPECT_TRUE(setup.ghost_used);
    EXPECT_EQ(setup.music_track, 8) << "the track's music number is capped";
    EXPECT_EQ(setup.sfx_volume, 100);
    EXPECT_EQ(setup.language, 5);

    b.car_count = 2;
    b.driver_kind[1] = 0;  // split screen: two local players, no ghost
    b.cd_track = 4;
    // With cd_track 4 the music is that track as it is, below the cap.
    setup = race_setup_from_settings(b, 3, 8);
    EXPECT_FALSE(setup.ghost_used);
    EXPECT_EQ(setup.music_track, 4);
    EXPECT_EQ(setup.slots[1].keys[2], 0x21);

    b.car_count = 1;
    b.driver_kind[1] = 1;
    EXPECT_TRUE(race_setup_from_settings(b, 3, 8).ghost_used);
    b.race_mode = kRaceSingle;
    EXPECT_FALSE(race_setup_from_settings(b, 3, 8).ghost_used) << "the ghost drives only in time trials";
}

}  // namespace
}  // namespace zv
