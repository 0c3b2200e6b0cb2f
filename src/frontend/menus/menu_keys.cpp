/*
 * Builds the menu key tables and key-name lookups, each as a function-local static created on
 * first use. make_table fills an action table from two step styles. key_name combines numbered
 * fallback names with named runs, text_entry_character maps codes through a fixed layout string,
 * and key_assignable refuses the reserved keys.
 */
#include "frontend/menus/menu_keys.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace zv {
namespace {

// Escape, and optionally Backspace, get the negated activate action. Up and Left get the negated
// step, so one step style moves in opposite directions; every other code stays zero from
// value-initialisation.
KeyActionTable make_table(int8_t up_down, int8_t left_right, bool backspace_back) {
    KeyActionTable t{};
    t[kKeyEscape] = -kActionActivate;
    if (backspace_back) {
        t[kKeyBackspace] = -kActionActivate;
    }
    t[kKeyReturn] = kActionActivate;
    t[kKeyPadEnter] = kActionActivate;
    t[kKeyUp] = static_cast<int8_t>(-up_down);
    t[kKeyDown] = up_down;
    t[kKeyLeft] = static_cast<int8_t>(-left_right);
    t[kKeyRight] = left_right;
    return t;
}

// A run of names starting at scan code first; unused slots of the 16 are null, which ends the run.
struct NamedRange {
    int32_t first;
    std::array<const char*, 16> names;
};

// Runs of consecutive codes with names; a null name ends a run early.
constexpr NamedRange kNamedRanges[] = {
    {0x01, {"ESCAPE"}},
    {0x02, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "EFFACE", "TAB"}},
    {0x10, {"A", "Z", "E", "R", "T", "Y", "U", "I", "O", "P", "^", "DOLLAR", "ENTREE", "CTRL G"}},
    {0x1E, {"Q", "S", "D", "F", "G", "H", "J", "K", "L", "M", "U GRAVE", "CARRE"}},
    {0x2A, {"SHIFT G", "*", "W", "X", "C", "V", "B", "N", ",", ";", ":", "!", "SHIFT D"}},
    {0x37, {"NUM *", "ALT", "ESPACE", "VERR MAJ", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
            "F9", "F10", "VERR NUM", "ARR DEF"}},
    {0x47, {"NUM 7", "NUM 8", "NUM 9", "NUM -", "NUM 4", "NUM 5", "NUM 6", "NUM +", "NUM 1",
            "NUM 2", "NUM 3", "NUM 0", "NUM ."}},
    {0x56, {"INF", "F11", "F12"}},
    {0x64, {"F13", "F14", "F15"}},
    {0x8D, {"NUM ="}},
    {0x90, {"^", "@", ":", "_"}},
    {0x95, {"."}},
    {0x9C, {"NUM ENT", "CTRL D"}},
    {0xB3, {"NUM ,"}},
    {0xB5, {"NUM /"}},
    {0xB7, {"IMPR ECR", "ALT GR"}},
    {0xC7, {"DEBUT", "HAUT", "PG HAUT"}},
    {0xCB, {"GAUCHE"}},
    {0xCD, {"DROITE"}},
    {0xCF, {"FIN", "BAS", "PG BAS", "INSER", "SUPPR"}},
    {0xDB, {"WIN G", "WIN D", "APPMENU"}},
    {0xF0, {"PAD A", "PAD B", "PAD X", "PAD Y", "PAD LB", "PAD RB", "PAD LT", "PAD RT", "PAD HAUT",
            "PAD BAS", "PAD GAUCHE", "PAD DROITE"}},
};

struct KeyNames {
    std::array<const char*, kScanCodes> names{};
    std::array<std::array<char, 8>, kScanCodes> numbered{};
    // Every code first gets a numbered name such as "DIK 6F", kept in numbered. The named runs
    // then replace those pointers, and the runs are applied in table order.
    KeyNames() {
        for (int32_t code = 0; code < kScanCodes; ++code) {
            std::snprintf(numbered[code].data(), numbered[code].size(), "DIK %02X", static_cast<unsigned>(code));
            names[code] = numbered[code].data();
        }
        for (const NamedRange& r : kNamedRanges) {
            for (size_t i = 0; i < r.names.size() && r.names[i] != nullptr; ++i) {
                names[static_cast<size_t>(r.first) + i] = r.names[i];
            }
        }
    }
};

// Scan codes 0..83 to the characters of a French keyboard.
constexpr char kTextLayout[kTextEntryCodes + 1] =
    "\0\0"             // 0, 1
    "1234567890-="     // 2-13
    "\0\0"             // 14, 15
    "AZERTYUIOP^"      // 16-26
    "\0\0\0"           // 27-29
    "QSDFGHJKLMU"      // 30-40
    "\0\0"             // 41, 42
    "*WXCVBN,;:!"      // 43-53
    "\0*\0 "           // 54-57
    "\0\0\0\0\0\0\0\0\0\0\0\0\0"  // 58-70
    "789-456+1230.";   // 71-83
// Ties the layout string to kTextEntryCodes: with its terminator it must be exactly 85 bytes, so
// adding or dropping a character breaks the build.
static_assert(sizeof kTextLayout == kTextEntryCodes + 1);

}  // namespace

const KeyActionTable& menu_key_table_pristine() {
    // Backspace goes back only in this table; default_key_table leaves it unset.
    static const KeyActionTable table = make_table(kActionNextWrap, kActionValueWrap, true);
    return table;
}

const KeyActionTable& default_key_table() {
    static const KeyActionTable table = make_table(kActionNextStop, kActionValueClamp, false);
    return table;
}

// Codes outside 0..83 and layout positions written as \0 both give '\0'.
char text_entry_character(int32_t scan_code) {
    return scan_code >= 0 && scan_code < kTextEntryCodes ? kTextLayout[scan_code] : '\0';
}

const char* key_name(int32_t scan_code) {
    static const KeyNames table;
    // Only the low 8 bits of the code are used, so 0x1CB names the same key as 0xCB.
    return table.names[static_cast<size_t>(scan_code & 0xFF)];
}

bool key_assignable(int32_t scan_code) {
    switch (scan_code) {
    case kKeyEscape: case kKeyMinus: case kKeyEquals: case kKeyP: case kKeyPadMinus: case kKeyPadPlus:
    case kKeyF11: case kKeyF12:
        return false;
    default:
        // F1 through F10 are refused as a range, alongside the keys listed above.
        return !(scan_code >= kKeyF1 && scan_code <= kKeyF10);
    }
}

}  // namespace zv
