#pragma once

// Key tables of the menus: the two action tables, the text-entry layout, the names shown for
// bound keys and which keys may be bound to a driving function.

#include <cstdint>

#include "frontend/menus/menu_types.h"
#include "platform/key_codes.h"

namespace zv {

// Every menu screen's table: Escape and Backspace back, Enter activate, Up/Down wrap through the
// items, Left/Right wrap through the values.
const KeyActionTable& menu_key_table_pristine();
// Screens without a table: Up/Down and Left/Right stop at the ends.
const KeyActionTable& default_key_table();

// Text entry: scan codes 0..83 on a French layout; 0 for a code without a character.
constexpr int32_t kTextEntryCodes = 84;
char text_entry_character(int32_t scan_code);

// Name of a scan code as the key configuration shows it ("GAUCHE", "PAD A", "DIK 6F", ...).
const char* key_name(int32_t scan_code);
// False for the keys the race keeps for itself (Escape, P, F1-F12, "-", "=", keypad - and +).
bool key_assignable(int32_t scan_code);

}  // namespace zv
