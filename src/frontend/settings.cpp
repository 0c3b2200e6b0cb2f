/*
 * Holds the game's settings record and its file. One field visitor gives every field's byte
 * offset, and an encoder and a decoder share it, so the record converts both ways through one
 * layout. settings_load starts from the defaults and keeps the file's record only when it reads
 * whole with the current version, and then sanitises it. settings_save moves an unreadable or
 * other-version file aside first. A failed save is kept in g_unsaved, which later loads return
 * instead of the file. settings_commit turns menu choices into the record, and
 * race_setup_from_settings turns the record into a race setup.
 */
#include "frontend/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

#include "frontend/texts.h"
#include "platform/data_file.h"
#include "platform/key_codes.h"
#include "platform/engine_file.h"
#include "platform/le_bytes.h"
#include "platform/log.h"
#include "platform/random.h"
#include "game_facts.h"

namespace zv {
namespace {

// Best-time tables start here, one per track and kind, in track order. Each is 60 bytes: five
// 4-byte tags, then five little-endian doubles from +20. Track 1's second table sits at 0x1BF + 3
// x 60 = 0x273, and with seven tracks the last table ends at 0x507, where saved_cursors begin.
constexpr int32_t kBestTimesAt = 0x1BF;
constexpr int32_t kBestTableBytes = 60;
// "zen_win.btz.bad", then ".bad1" up to ".bad9".
constexpr int32_t kSettingsBadNames = 10;

// A record whose save failed: newer than the file until a save goes through.
std::optional<SettingsBlock> g_unsaved;

// Three-letter codes of the car models, in model order.
constexpr const char* kCarCodes[kCarModelCount] = {"COO", "BAN", "VAC", "ENF", "RED", "BUS",
                                                   "MON", "BUG", "SMO", "VEG", "KDR"};

// Best total and lap times per track, in seconds.
constexpr double kBestTotalTime[kTrackCount] = {145, 118, 175, 203, 203, 175, 233};
// Default entry e for track t is the track's base time plus step e. Track 0's totals run 145, 160,
// 165, 170, 175 and its laps 48, 52, 53, 54, 55.
constexpr double kBestLapTime[kTrackCount] = {48, 39, 58, 67, 67, 58, 77};
constexpr double kTotalSteps[kBestEntries] = {0, 15, 20, 25, 30};
constexpr double kLapSteps[kBestEntries] = {0, 4, 5, 6, 7};
constexpr const char* kDefaultTags[kBestEntries] = {"ZEN", "TRV", "KAI", "MAX", "LEA"};

// One visitor lists every field with its file offset; the encoder and the decoder share it, so
// the layout is written down once.
template <typename Io, typename Block>
void visit_fields(Io& io, Block& b) {
    // Offsets are byte positions in the record. From name_2 on, fields sit at odd offsets such as
    // 0x0F3, which the byte-wise little-endian helpers handle. Because reading and writing go
    // through this one list, a field added here lands in both directions.
    io.i32(0x000, b.version);
    io.i32(0x004, b.split_screen);
    io.i32(0x008, b.race_mode);
    io.i32(0x00C, b.difficulty);
    io.i32(0x010, b.ghost_car);
    io.i32(0x014, b.obstacles);
    io.i32(0x018, b.reserved_018);
    io.i32s(0x01C, b.slot_car);
    io.i32(0x03C, b.reserved_03c);
    io.i32(0x040, b.car_choice_1);
    io.i32(0x044, b.car_choice_2);
    io.i32s(0x048, b.slot_gearbox);
    io.i32(0x068, b.gearbox_2);
    // Slot names follow one another every kNameBytes from 0x06C.
    for (int32_t i = 0; i < kGridSlots; ++i) {
        io.bytes(0x06C + i * kNameBytes, b.slot_name[static_cast<size_t>(i)]);
    }
    io.bytes(0x0E4, b.name_2);
    io.i32(0x0F3, b.track);
    io.i32(0x0F7, b.cd_track);
    io.i32(0x0FB, b.cd_music);
    io.i32(0x0FF, b.sfx_volume);
    io.i32(0x103, b.screen_size);
    io.i32(0x107, b.view_shrink);
    io.i32(0x10B, b.resolution);
    io.i32(0x10F, b.persp_poly);
    io.i32(0x113, b.skid_marks);
    io.i32(0x117, b.smoke);
    io.i32(0x11B, b.reserved_11b);
    io.i32(0x11F, b.reserved_11f);
    io.i32(0x123, b.controls_1);
    io.i32(0x127, b.controls_2);
    io.i32(0x12B, b.auto_acc_1);
    io.i32(0x12F, b.auto_acc_2);
    io.i32s(0x133, b.grid_order);
    io.i32(0x153, b.car_count);
    io.i32(0x157, b.reserved_157);
    io.i32(0x15B, b.mip_mapping);
    io.i32s(0x15F, b.driver_kind);
    io.bytes(0x17F, b.keys_1);
    io.bytes(0x187, b.keys_2);
    io.i32s(0x18F, b.reserved_18f);
    io.i32(0x197, b.network_role);
    io.bytes(0x19B, b.reserved_text_19b);
    io.bytes(0x1AA, b.reserved_text_1aa);
    for (int32_t t = 0; t < kTrackCount; ++t) {
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t at = kBestTimesAt + (t * 2 + k) * kBestTableBytes;
            auto& table = b.best_times[static_cast<size_t>(t)][static_cast<size_t>(k)];
            for (int32_t e = 0; e < kBestEntries; ++e) {
                io.bytes(at + 4 * e, table.tags[static_cast<size_t>(e)]);
                io.f64(at + 20 + 8 * e, table.times[static_cast<size_t>(e)]);
            }
        }
    }
    io.i32s(0x507, b.saved_cursors);
    io.i32s(0x56B, b.reserved_56b);
    io.i32(0x57F, b.best_track);
    io.i32(0x583, b.best_kind);
    io.i32(0x587, b.difficulty_unlocked);
    io.i32(0x58B, b.bonus_car);
    io.i32(0x58F, b.reserved_58f);
    io.i32(0x593, b.language);
}

struct Encoder {
    // out starts zeroed, so bytes the visitor never names are written as 0.
    SettingsBytes out{};
    void i32(int32_t at, int32_t v) { write_le32(out.data() + at, static_cast<uint32_t>(v)); }
    template <size_t N>
    void i32s(int32_t at, const std::array<int32_t, N>& v) {
        for (size_t i = 0; i < N; ++i) {
            i32(at + static_cast<int32_t>(4 * i), v[i]);
        }
    }
    template <typename T, size_t N>
    void bytes(int32_t at, const std::array<T, N>& v) {
        static_assert(sizeof(T) == 1);
        std::memcpy(out.data() + at, v.data(), N);
    }
    // Stores the double's bit pattern low byte first, whatever the host's byte order.
    void f64(int32_t at, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            out[static_cast<size_t>(at + i)] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
};

struct Decoder {
    const SettingsBytes& in;
    int32_t i32(int32_t at) const { return static_cast<int32_t>(read_le32(in.data() + at)); }
    void i32(int32_t at, int32_t& v) const { v = i32(at); }
    template <size_t N>
    void i32s(int32_t at, std::array<int32_t, N>& v) const {
        for (size_t i = 0; i < N; ++i) {
            v[i] = i32(at + static_cast<int32_t>(4 * i));
        }
    }
    template <typename T, size_t N>
    void bytes(int32_t at, std::array<T, N>& v) const {
        // Text arrives as raw bytes and may lack a terminator; settings_sanitise terminates each
        // text field.
        std::memcpy(v.data(), in.data() + at, N);
    }
    void f64(int32_t at, double& v) const {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= static_cast<uint64_t>(in[static_cast<size_t>(at + i)]) << (8 * i);
        }
        std::memcpy(&v, &bits, sizeof v);
    }
};

template <size_t N>
void set_text(std::array<char, N>& slot, const char* text) {
    // Zero-fills the slot, then copies at most N - 1 characters, so the text is always terminated
    // and its padding is zero.
    slot.fill(0);
    std::strncpy(slot.data(), text, N - 1);
}

template <size_t N>
void terminate(std::array<char, N>& slot) {
    slot[N - 1] = 0;
}

void clamp_field(int32_t& value, int32_t low, int32_t high, int32_t fallback) {
    // An out-of-range value takes the fallback, not the nearest bound: a car_count of 20 becomes
    // the default 1, not kGridSlots.
    if (value < low || value > high) {
        value = fallback;
    }
}

}  // namespace

SettingsBytes settings_encode(const SettingsBlock& block) {
    Encoder e;
    visit_fields(e, block);
    return e.out;
}

SettingsBlock settings_decode(const SettingsBytes& bytes) {
    SettingsBlock block;
    const Decoder d{bytes};
    visit_fields(d, block);
    return block;
}

void settings_defaults(SettingsBlock& b) {
    // Starts from a value-initialised block; only fields that differ from that are set below.
    b = SettingsBlock{};
    b.version = kSettingsVersion;
    b.ghost_car = 1;
    b.obstacles = 1;
    b.reserved_018 = 1;
    b.slot_car = {0, 2, 3, 4, 5, 7, 8, 8};
    b.slot_gearbox.fill(1);
    b.gearbox_2 = 1;
    set_text(b.slot_name[0], "PL1");
    set_text(b.name_2, "PL2");
    b.cd_music = 1;
    b.sfx_volume = 10;
    b.screen_size = 3;
    b.skid_marks = 1;
    b.smoke = 1;
    b.reserved_11b = 2;
    b.reserved_11f = 2;
    b.grid_order = {0, 1, 2, 3, 4, 5, 6, 7};
    b.car_count = 1;
    b.driver_kind = {kDriverLocal, kDriverComputer, kDriverComputer, kDriverComputer,
                     kDriverComputer, kDriverComputer, kDriverComputer, kDriverComputer};
    // Turn left, turn right, accelerate, brake, gear up, gear down, boost, rear view.
    b.keys_1 = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySlash, kKeyPeriod, kKeyRightShift, kKeyApostrophe};
    b.keys_2 = {kKeyC, kKeyB, kKeyF, kKeyV, kKeyLeftShift, kKeyLeftControl, kKeyZ, kKeyS};
    set_text(b.reserved_text_19b, "G1");
    set_text(b.reserved_text_1aa, "12");
    for (int32_t t = 0; t < kTrackCount; ++t) {
        for (int32_t e = 0; e < kBestEntries; ++e) {
            auto& total = b.best_times[static_cast<size_t>(t)][kBestTotal];
            auto& lap = b.best_times[static_cast<size_t>(t)][kBestLap];
            std::memcpy(total.tags[static_cast<size_t>(e)].data(), kDefaultTags[e], 4);
            std::memcpy(lap.tags[static_cast<size_t>(e)].data(), kDefaultTags[e], 4);
            total.times[static_cast<size_t>(e)] = kBestTotalTime[t] + kTotalSteps[e];
            lap.times[static_cast<size_t>(e)] = kBestLapTime[t] + kLapSteps[e];
        }
    }
    b.language = 5;
}

void settings_sanitise(SettingsBlock& b) {
    SettingsBlock d;
    settings_defaults(d);
    clamp_field(b.split_screen, 0, 1, d.split_screen);
    // Any value between the two enumerators passes.
    clamp_field(b.race_mode, kRaceChampionship, kRacePursue, d.race_mode);
    clamp_field(b.difficulty, kNovice, kMirror, d.difficulty);
    clamp_field(b.ghost_car, 0, 1, d.ghost_car);
    clamp_field(b.obstacles, 0, 1, d.obstacles);
    for (size_t i = 0; i < kGridSlots; ++i) {
        clamp_field(b.slot_car[i], 0, kCarModelCount - 1, d.slot_car[i]);
        clamp_field(b.slot_gearbox[i], 0, 1, d.slot_gearbox[i]);
        clamp_field(b.grid_order[i], 0, kGridSlots - 1, d.grid_order[i]);
        clamp_field(b.driver_kind[i], kDriverLocal, kDriverNetwork, d.driver_kind[i]);
        terminate(b.slot_name[i]);
    }
    clamp_field(b.car_choice_1, 0, kCarModelCount - 1, d.car_choice_1);
    clamp_field(b.car_choice_2, 0, kCarModelCount - 1, d.car_choice_2);
    clamp_field(b.gearbox_2, 0, 1, d.gearbox_2);
    terminate(b.name_2);
    clamp_field(b.track, 0, kTrackCount - 1, d.track);
    clamp_field(b.cd_track, -1, 7, d.cd_track);
    clamp_field(b.cd_music, 0, 1, d.cd_music);
    clamp_field(b.sfx_volume, 0, 10, d.sfx_volume);
    clamp_field(b.screen_size, 0, 3, d.screen_size);
    clamp_field(b.resolution, 0, 2, d.resolution);
    clamp_field(b.persp_poly, 0, 1, d.persp_poly);
    clamp_field(b.skid_marks, 0, 1, d.skid_marks);
    clamp_field(b.smoke, 0, 1, d.smoke);
    clamp_field(b.controls_1, 0, 3, d.controls_1);
    clamp_field(b.controls_2, 0, 3, d.controls_2);
    clamp_field(b.auto_acc_1, 0, 1, d.auto_acc_1);
    clamp_field(b.auto_acc_2, 0, 1, d.auto_acc_2);
    clamp_field(b.car_count, 1, kGridSlots, d.car_count);
    clamp_field(b.mip_mapping, 0, 1, d.mip_mapping);
    terminate(b.reserved_text_19b);
    terminate(b.reserved_text_1aa);
    for (size_t t = 0; t < kTrackCount; ++t) {
        for (size_t k = 0; k < 2; ++k) {
            BestTimes& table = b.best_times[t][k];
            for (size_t e = 0; e < kBestEntries; ++e) {
                terminate(table.tags[e]);
                const double time = table.times[e];
                // A time that is not finite, is negative or is over a million seconds is replaced
                // by that entry's default.
                if (!std::isfinite(time) || time < 0.0 || time > 1.0e6) {
                    table.times[e] = d.best_times[t][k].times[e];
                }
            }
        }
    }
    for (int32_t& cursor : b.saved_cursors) {
        // Cursors outside 0-255 become 0 rather than a default.
        clamp_field(cursor, 0, 255, 0);
    }
    clamp_field(b.best_track, 0, kTrackCount - 1, d.best_track);
    clamp_field(b.best_kind, 0, 1, d.best_kind);
    clamp_field(b.difficulty_unlocked, kNovice, kMirror, d.difficulty_unlocked);
    clamp_field(b.bonus_car, 0, 1, d.bonus_car);
    clamp_field(b.language, 0, 5, d.language);
}

// Reads the whole file; a load failure gives kFileNotFound.
int32_t settings_read_file(const char* path, SettingsBlock& block) {
    size_t size = 0;
    void* data = data_load_whole(path, &size);
    if (data == nullptr) {
        return kFileNotFound;
    }
    // Encoding only provides a buffer of the record's size. A file at least that long fills all of
    // it, and any bytes past the record are ignored. A shorter file leaves block untouched and
    // reports kFileShortRead.
    SettingsBytes bytes = settings_encode(block);
    const bool complete = size >= bytes.size();
    if (complete) {
        std::memcpy(bytes.data(), data, bytes.size());
        block = settings_decode(bytes);
    }
    data_free(data);
    return complete ? kFileOk : kFileShortRead;
}

int32_t settings_write_file(const char* path, const SettingsBlock& block) {
    const SettingsBytes bytes = settings_encode(block);
    return data_write_whole_safely(path, bytes.data(), bytes.size()) ? kFileOk : kFileOpenFailed;
}

namespace {

// What the settings file on disk holds.
enum class RecordFile { kMissing, kRecord, kShort, kOtherVersion, kUnreadable };

RecordFile examine_record_file(SettingsBlock& read) {
    if (!data_exists(kSettingsFile, nullptr, 0)) {
        return RecordFile::kMissing;
    }
    switch (settings_read_file(kSettingsFile, read)) {
    case kFileOk:
        // A whole record of another version is reported as such, with its version left in read.
        return read.version == kSettingsVersion ? RecordFile::kRecord : RecordFile::kOtherVersion;
    case kFileShortRead:
        return RecordFile::kShort;
    default:
        // The whole-file loader also fails on an empty file.
        return data_file_size_by_name(kSettingsFile) == 0 ? RecordFile::kShort : RecordFile::kUnreadable;
    }
}

// A file that is there but holds no record we can read may still be the player's progress (a
// damaged copy, another version's file): it is moved aside under a name not yet taken before
// anything is written in its place.
bool move_unreadable_aside() {
    char name[32];
    // Tries .bad, then .bad1 to .bad9. A failed rename onto a name that exists moves on to the
    // next name, while a failed rename onto a free name gives up at once.
    for (int32_t n = 0; n < kSettingsBadNames; ++n) {
        if (n == 0) {
            std::snprintf(name, sizeof name, "%s.bad", kSettingsFile);
        } else {
            std::snprintf(name, sizeof name, "%s.bad%d", kSettingsFile, static_cast<int>(n));
        }
        if (data_rename(kSettingsFile, name)) {
            log_line("%s could not be read: kept as %s\n", kSettingsFile, name);
            return true;
        }
        if (data_exists(name, nullptr, 0)) {
            continue;  // an earlier copy: the rename never replaces it
        }
        log_line("Cannot move %s aside to %s; settings not saved\n", kSettingsFile, name);
        return false;
    }
    log_line("%s could not be read and every name to keep it under is taken; settings not saved\n",
             kSettingsFile);
    return false;
}

}  // namespace

void settings_load(SettingsBlock& block) {
    // Defaults are set first, so each rejected file leaves the defaults in block.
    settings_defaults(block);
    SettingsBlock read = block;
    // A block whose save failed wins over the file. It is returned as it was saved, without the
    // view_shrink and difficulty adjustments below.
    if (g_unsaved) {
        log_line("%s could not be written; the settings kept in memory stay in use\n", kSettingsFile);
        block = *g_unsaved;
        return;
    }
    switch (examine_record_file(read)) {
    case RecordFile::kMissing:
        break;
    case RecordFile::kRecord:
        settings_sanitise(read);
        block = read;
        break;
    case RecordFile::kShort:
        log_line("%s is shorter than a settings record; using the defaults\n", kSettingsFile);
        break;
    case RecordFile::kOtherVersion:
        log_line("%s holds settings version %d, not %d; using the defaults\n", kSettingsFile,
                 static_cast<int>(read.version), static_cast<int>(kSettingsVersion));
        break;
    case RecordFile::kUnreadable:
        log_line("%s cannot be read; using the defaults\n", kSettingsFile);
        break;
    }
    // view_shrink is derived from screen_size: size 3 gives 0, and size 0 gives 3. The chosen
    // difficulty is then capped at the highest unlocked one.
    block.view_shrink = 3 - block.screen_size;
    if (block.difficulty > block.difficulty_unlocked) {
        block.difficulty = block.difficulty_unlocked;
    }
}

bool settings_save(const SettingsBlock& block) {
    SettingsBlock on_disk;
    settings_defaults(on_disk);
    // Anything on disk other than nothing or a current record is moved aside before writing; the
    // record read here is otherwise unused.
    const RecordFile found = examine_record_file(on_disk);
    if (found != RecordFile::kMissing && found != RecordFile::kRecord && !move_unreadable_aside()) {
        // On failure the block is kept in g_unsaved, so later loads return it instead of the file.
        g_unsaved = block;
        return false;
    }
    if (settings_write_file(kSettingsFile, block) != kFileOk) {
        log_line("Cannot write %s; settings not saved\n", kSettingsFile);
        g_unsaved = block;
        return false;
    }
    // A successful write drops the kept block, so loads read the file again.
    g_unsaved.reset();
    return true;
}

const SettingsBlock* settings_unsaved() { return g_unsaved ? &*g_unsaved : nullptr; }
void settings_forget_unsaved() { g_unsaved.reset(); }

void settings_restore(SettingsBlock& block) {
    // Restoring defaults keeps the unlocked difficulty, the bonus car and the language.
    const int32_t unlocked = block.difficulty_unlocked;
    const int32_t bonus = block.bonus_car;
    const int32_t language = block.language;
    settings_defaults(block);
    block.difficulty_unlocked = unlocked;
    block.bonus_car = bonus;
    block.language = language;
}

std::vector<int32_t> settings_car_list(int32_t difficulty_unlocked, int32_t bonus_car, bool all_cars) {
    static constexpr int32_t kExcluded[] = {10, 9, 6, 1};
    // leave_out is how many of kExcluded, taken in order, are dropped. Without the bonus car and
    // with difficulty_unlocked 1, 4 - 1 = 3 leaves out models 10, 9 and 6. A negative count leaves
    // none out, and all_cars keeps every model.
    const int32_t leave_out = all_cars ? 0 : (bonus_car != 0 ? 3 : 4) - difficulty_unlocked;
    std::vector<int32_t> list;
    for (int32_t car = 0; car < kCarModelCount; ++car) {
        bool excluded = false;
        // The count is bounded by kExcluded's four entries.
        for (int32_t i = 0; i < leave_out && i < 4; ++i) {
            excluded = excluded || kExcluded[i] == car;
        }
        if (!excluded) {
            list.push_back(car);
        }
    }
    return list;
}

void settings_commit(SettingsBlock& b, const MenuCommit& menu) {
    b.saved_cursors = menu.cursors;
    b.split_screen = menu.split_screen ? 1 : 0;
    b.race_mode = menu.game_mode;
    // Car choices are positions in the menu's car list, clamped to it; an empty list gives model
    // 0.
    auto car_from_list = [&menu](int32_t choice) {
        if (menu.car_list.empty()) {
            return 0;
        }
        const auto last = static_cast<int32_t>(menu.car_list.size()) - 1;
        return menu.car_list[static_cast<size_t>(std::clamp(choice, 0, last))];
    };
    b.slot_car[0] = car_from_list(b.car_choice_1);
    // Without split screen, slot 1 gets model 1, and below, each slot from 2 gets model i; every
    // slot from 1 is named by its car code.
    b.slot_car[1] = b.split_screen != 0 ? car_from_list(b.car_choice_2) : 1;
    for (int32_t i = 2; i < kGridSlots; ++i) {
        b.slot_car[static_cast<size_t>(i)] = i;
    }
    for (int32_t i = 1; i < kGridSlots; ++i) {
        set_text(b.slot_name[static_cast<size_t>(i)], car_code(b.slot_car[static_cast<size_t>(i)]));
    }
    // In split screen the second player's own name replaces slot 1's car code.
    if (b.split_screen != 0) {
        b.slot_name[1] = b.name_2;
        terminate(b.slot_name[1]);
    }
    b.slot_gearbox[1] = b.split_screen != 0 ? b.gearbox_2 : 1;
    for (int32_t i = 2; i < kGridSlots; ++i) {
        b.slot_gearbox[static_cast<size_t>(i)] = 1;
    }
    // Slot 0 is this machine's player, marked network in a network game; slot 1 is local only in
    // split screen.
    b.driver_kind[0] = menu.network_game ? kDriverNetwork : kDriverLocal;
    b.driver_kind[1] = b.split_screen != 0 ? kDriverLocal : kDriverComputer;
    for (int32_t i = 2; i < kGridSlots; ++i) {
        b.driver_kind[static_cast<size_t>(i)] = kDriverComputer;
    }
    b.view_shrink = 3 - b.screen_size;
    // Championship always starts at its first track.
    b.track = b.race_mode == kRaceChampionship ? 0 : menu.track_choice;
    // Time trial races one car, or two in split screen; every other mode races six.
    b.car_count = b.race_mode == kRaceTimeTrial ? (b.split_screen != 0 ? 2 : 1) : 6;
    b.grid_order = {0, 1, 2, 3, 4, 5, 6, 7};
    b.reserved_58f = 0;
    b.network_role = menu.network_state;
}

RaceSetup race_setup_from_settings(const SettingsBlock& b, int32_t track_music_number,
                                   int32_t music_track_count) {
    RaceSetup setup;
    setup.race_mode = static_cast<RaceMode>(b.race_mode);
    setup.difficulty = static_cast<Difficulty>(b.difficulty);
    const bool championship = setup.race_mode == kRaceChampionship;
    // The championship picks its track from kChampionshipTracks by difficulty (clamped to 0-3) and
    // the record's track index, and always has obstacles.
    const auto level = static_cast<size_t>(std::clamp(b.difficulty, 0, 3));
    const auto raced = static_cast<size_t>(std::clamp(b.track, 0, kTrackCount - 1));
    setup.track = championship ? kChampionshipTracks[level][raced] : b.track;
    setup.obstacles = b.obstacles != 0 || championship;
    setup.car_count = b.car_count;
    setup.two_players = b.split_screen != 0;
    int32_t local_players = 0;
    bool network = false;
    for (size_t i = 0; i < kGridSlots; ++i) {
        RaceSlotSetup& slot = setup.slots[i];
        slot.car = b.slot_car[i];
        slot.gearbox = b.slot_gearbox[i];
        slot.driver_kind = static_cast<DriverKind>(b.driver_kind[i]);
        slot.grid_position = b.grid_order[i];
        slot.name = b.slot_name[i];
        // Only the first car_count slots count towards local players and network drivers.
        if (static_cast<int32_t>(i) < b.car_count) {
            local_players += slot.driver_kind == kDriverLocal ? 1 : 0;
            network = network || slot.driver_kind == kDriverNetwork;
        }
    }
    const bool mirror = b.difficulty == kMirror;
    // The first two slots take the player control settings unless a computer drives them. In
    // mirror difficulty their first two keys swap, so turn left and turn right trade places.
    for (size_t player = 0; player < 2; ++player) {
        RaceSlotSetup& slot = setup.slots[player];
        if (slot.driver_kind == kDriverComputer) {
            continue;
        }
        slot.controls = player == 0 ? b.controls_1 : b.controls_2;
        slot.auto_acceleration = player == 0 ? b.auto_acc_1 : b.auto_acc_2;
        slot.keys = player == 0 ? b.keys_1 : b.keys_2;
        if (mirror) {
            std::swap(slot.keys[0], slot.keys[1]);
        }
    }
    // A ghost is used only with the ghost option on, in time trial, with at most one local player
    // and no network driver.
    setup.ghost_used = b.ghost_car != 0 && b.race_mode == kRaceTimeTrial && local_players <= 1 && !network;
    // The random picker returns count x fraction + 1, truncated.
    setup.music_track = music_track_for_choice(b.cd_track, track_music_number, music_track_count, [](int32_t count) {
        return static_cast<int32_t>(count * zv_rand_fraction() + 1);
    });
    // The sound volume's 0-10 becomes 0-100; the music switch's 0 or 1 becomes 0 or 10.
    setup.sfx_volume = b.sfx_volume * 10;
    setup.music_volume = b.cd_music * 10;
    setup.language = game_language();
    return setup;
}

const char* car_code(int32_t car) { return car >= 0 && car < kCarModelCount ? kCarCodes[car] : "???"; }

const char* car_model_name(int32_t car) { return car >= 0 && car < kCarModelCount ? kCarModelDirs[static_cast<size_t>(car)] : "???"; }

}  // namespace zv
