#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_facts.h"
#include "race/race_setup.h"

namespace zv {

// The options, the race the menus set up, the championship progress and the best times: one
// record, stored in "zen_win.btz" as 1431 bytes at fixed offsets.
constexpr int32_t kSettingsBytes = 1431;
constexpr int32_t kSettingsVersion = 31;
constexpr int32_t kSavedCursors = 25;
constexpr int32_t kBestEntries = 5;
constexpr const char* kSettingsFile = "zen_win.btz";

struct BestTimes {
    std::array<std::array<char, 4>, kBestEntries> tags{};
    std::array<double, kBestEntries> times{};  // seconds; entry 0 is the best
};

enum BestKind : int32_t { kBestTotal = 0, kBestLap = 1 };

struct SettingsBlock {
    int32_t version = 0;
    int32_t split_screen = 0;
    int32_t race_mode = 0;
    int32_t difficulty = 0;
    int32_t ghost_car = 0;
    int32_t obstacles = 0;
    int32_t reserved_018 = 0;
    std::array<int32_t, kGridSlots> slot_car{};
    int32_t reserved_03c = 0;
    int32_t car_choice_1 = 0;
    int32_t car_choice_2 = 0;
    std::array<int32_t, kGridSlots> slot_gearbox{};  // slot 0 is gearbox_1
    int32_t gearbox_2 = 0;
    std::array<std::array<char, kNameBytes>, kGridSlots> slot_name{};  // slot 0 is name_1
    std::array<char, kNameBytes> name_2{};
    int32_t track = 0;
    int32_t cd_track = 0;
    int32_t cd_music = 0;
    int32_t sfx_volume = 0;
    int32_t screen_size = 0;
    int32_t view_shrink = 0;
    int32_t resolution = 0;
    int32_t persp_poly = 0;
    int32_t skid_marks = 0;
    int32_t smoke = 0;
    int32_t reserved_11b = 0;
    int32_t reserved_11f = 0;
    int32_t controls_1 = 0;
    int32_t controls_2 = 0;
    int32_t auto_acc_1 = 0;
    int32_t auto_acc_2 = 0;
    std::array<int32_t, kGridSlots> grid_order{};
    int32_t car_count = 0;
    int32_t reserved_157 = 0;
    int32_t mip_mapping = 0;
    std::array<int32_t, kGridSlots> driver_kind{};
    std::array<uint8_t, 8> keys_1{};
    std::array<uint8_t, 8> keys_2{};
    std::array<int32_t, 2> reserved_18f{};
    int32_t network_role = 0;
    std::array<char, 15> reserved_text_19b{};
    std::array<char, 21> reserved_text_1aa{};
    std::array<std::array<BestTimes, 2>, kTrackCount> best_times{};  // [track][TOTAL, LAP]
    std::array<int32_t, kSavedCursors> saved_cursors{};
    std::array<int32_t, 5> reserved_56b{};
    int32_t best_track = 0;
    int32_t best_kind = 0;
    int32_t difficulty_unlocked = 0;
    int32_t bonus_car = 0;
    int32_t reserved_58f = 0;
    int32_t language = 0;
};

using SettingsBytes = std::array<uint8_t, kSettingsBytes>;

SettingsBytes settings_encode(const SettingsBlock& block);
SettingsBlock settings_decode(const SettingsBytes& bytes);

void settings_defaults(SettingsBlock& block);
// Fields outside their range take their defaults; names and tags are kept 0-terminated.
void settings_sanitise(SettingsBlock& block);

// Defaults, then the file when it holds a version-31 record; view shrink follows the screen size
// and the difficulty is capped at the unlocked one. A file that is there but short, of another
// version or unreadable is logged and left alone. While a record waits unsaved (below), that
// record is taken instead: it is newer than the file.
void settings_load(SettingsBlock& block);
// Replaces "zen_win.btz" with the record; a failed write leaves the old file in place. A file
// there that holds no readable record is first renamed "zen_win.btz.bad" (".bad1"... when taken),
// never overwritten. Failures are logged; false when nothing was saved.
bool settings_save(const SettingsBlock& block);
// The record of the last settings_save when that save failed, else nullptr: the race and the
// menus take it rather than the older file, and a later save that succeeds clears it.
const SettingsBlock* settings_unsaved();
void settings_forget_unsaved();
// The engine's file calls for the record: 1 on success, else a file result code.
int32_t settings_read_file(const char* path, SettingsBlock& block);
int32_t settings_write_file(const char* path, const SettingsBlock& block);

// RESTORE SETTINGS: defaults, keeping the unlocked difficulty, the bonus car and the language.
void settings_restore(SettingsBlock& block);

// Car ids the car choice offers, by unlocked difficulty and bonus car (or all of them).
std::vector<int32_t> settings_car_list(int32_t difficulty_unlocked, int32_t bonus_car, bool all_cars);

// What the menus hand to a commit.
struct MenuCommit {
    std::array<int32_t, kSavedCursors> cursors{};
    bool split_screen = false;
    int32_t game_mode = 0;
    int32_t track_choice = 0;
    std::vector<int32_t> car_list;
    bool network_game = false;
    int32_t network_state = 2;
};
void settings_commit(SettingsBlock& block, const MenuCommit& menu);

// The race side's reading of the record: local players get their controls and keys (turn keys
// exchanged in MIRROR), the ghost only drives in a time trial with at most one local player and no
// network game, and cd_track 0 plays the track's own music number, capped at the tracks there are;
// -1 draws one.
// The set-up is the race's; the frontend fills it in because only it knows the record.
RaceSetup race_setup_from_settings(const SettingsBlock& block, int32_t track_music_number,
                                   int32_t music_track_count);

// Three-letter code of a car id ("COO", "BAN", ...); "???" for a bad id.
const char* car_code(int32_t car);
// Directory-style model name of a car id ("COOPER", ...).
const char* car_model_name(int32_t car);

}  // namespace zv
