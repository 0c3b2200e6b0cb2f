#pragma once

// The records every menu screen is made of. One generic engine (menu_engine.h) runs them all;
// what a screen looks like beyond its texts hangs off its two callbacks.

#include <array>
#include <cstdint>

#include "frontend/menu_fonts.h"

namespace zv {

// What a key does on a screen.
enum MenuAction : int32_t {
    kActionNone = 0,
    kActionNextWrap = 1,       // -1: previous, wrapping around
    kActionNextStop = 2,       // -2: previous, stopping at the ends
    kActionValueWrap = 3,      // -3: value - 1, wrapping
    kActionValueClamp = 4,     // -4: value - 1, clamped
    kActionValueEnd = 5,       // -5: value = min
    kActionActivate = 6,       // -6: back
};

// A key callback answering this swallows the key event.
constexpr int32_t kSwallowKey = 1089;

constexpr int32_t kScanCodes = 256;
// One signed action per scan code.
using KeyActionTable = std::array<int8_t, kScanCodes>;

using MenuTickCallback = void (*)();
using MenuKeyCallback = int32_t (*)(int32_t scan_code, int32_t action);
// Entries of the callback table: called with (param, action) by item handlers and path targets.
using MenuCallback = void (*)(int32_t param, int32_t action);

// One text of an item. The picture part is kept for the record's shape; no screen sets one.
struct ItemVisual {
    uint64_t picture = 0;
    std::array<int16_t, 5> picture_place{};
    const char* text = nullptr;  // nullptr: nothing drawn
    int16_t x = 0;               // from the frame's centre minus 13 pixels
    int16_t y = 0;               // from the frame's centre
    int16_t font = 0;            // menu font index
};

enum TextFieldMode : int16_t {
    kFieldEntryOnEnter = 1,  // text entry started with Enter
    kFieldEntryOnOpen = 2,   // text entry active as soon as the screen opens
    kFieldKeyCapture = 3,    // the first byte receives a scan code
};

struct TextField {
    const ItemVisual* visual = nullptr;  // drawn under the field while edited; unused
    uint8_t* bytes = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    int16_t font_highlighted = kFontValueHighlighted;
    int16_t font_normal = kFontValueNormal;
    uint8_t max_length = 1;  // bytes including the terminator
    char cursor = '|';
    int16_t blink_ms = 0;    // 0: the cursor character shows steadily
    int16_t mode = kFieldEntryOnEnter;
};

// The visuals of one item, in order: label highlighted, label normal, then per value from
// `visual_first` the value text highlighted and normal, then the disabled label and the disabled
// value texts. `visual_values` says how many values have texts (at least 1).
struct MenuItem {
    int32_t* value = nullptr;
    int32_t min = 0;
    int32_t max = 0;
    const ItemVisual* visuals = nullptr;
    int16_t handler = 0;  // n > 0: callback n - 1 on every key; -1: activating means back
    int32_t param = 0;
    TextField* field = nullptr;
    int16_t enabled = 1;
    int32_t visual_first = 0;
    int32_t visual_values = 1;
};

struct MenuScreen {
    MenuTickCallback tick = nullptr;
    MenuKeyCallback key = nullptr;
    const KeyActionTable* actions = nullptr;  // nullptr: the default table
    int32_t count = 0;
    MenuItem* items = nullptr;
    int32_t cursor = 0;
};

// The navigation table: per row and depth the required selection (1-based item, 0 = any) and the
// target (>= 0 a screen-table index, < 0 callback -target - 1). Pads are (-1, -1).
constexpr int32_t kMenuPathRows = 25;
constexpr int32_t kMenuDepths = 16;
struct MenuPathStep {
    int16_t required = -1;
    int16_t target = -1;
};
using MenuPathRow = std::array<MenuPathStep, kMenuDepths>;
using MenuPath = std::array<MenuPathRow, kMenuPathRows>;

constexpr int32_t kScreenTableSlots = 128;
using ScreenTable = std::array<MenuScreen*, kScreenTableSlots>;

// Visual index helpers for the layout above.
constexpr int32_t visual_label(bool highlighted) { return highlighted ? 0 : 1; }
constexpr int32_t visual_value(int32_t value_index, bool highlighted) {
    return 2 + value_index * 2 + (highlighted ? 0 : 1);
}
constexpr int32_t visual_label_disabled(int32_t values) { return 2 + values * 2; }
constexpr int32_t visual_value_disabled(int32_t values, int32_t value_index) {
    return 3 + values * 2 + value_index;
}
constexpr int32_t visual_count(int32_t values) { return 3 + values * 3; }

}  // namespace zv
