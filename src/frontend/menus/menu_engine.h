#pragma once

// The menu engine: one generic runner for every screen. It moves the cursor, changes values,
// edits names, captures keys and walks the screen tree with the path table; per-screen look and
// special keys hang off each screen's tick and key callbacks.

#include <array>
#include <cstdint>

#include "frontend/menus/menu_time_base.h"
#include "frontend/menus/menu_types.h"

namespace zv {

enum MenuTextMode : int32_t {
    kTextModeNone = 0,
    kTextModeEntry = 1,
    kTextModeEntryOnOpen = 2,
    kTextModeKeyCapture = 3,
};

constexpr int32_t kEditBufferBytes = 260;

struct MenuEngineState {
    MenuScreen* current = nullptr;
    MenuScreen* previous = nullptr;
    int32_t depth = 0;
    std::array<MenuScreen*, kMenuDepths> stack{};
    std::array<int32_t, kMenuDepths> selection{};  // 0-based item chosen at each depth
    int32_t text_mode = kTextModeNone;
    std::array<char, kEditBufferBytes> edit{};
    int32_t edit_length = 0;
    std::array<uint8_t, kScanCodes> pending{};
    double input_lock = 0.0;  // units, 27 per tick
    MenuTimeBase time;
    bool leave = false;           // a back action reached the root
    bool screen_changed = false;  // the whole screen wants redrawing
    bool cursor_memory = true;
    const KeyActionTable* actions = nullptr;
    const ScreenTable* screens = nullptr;
    const MenuPath* path = nullptr;
    const MenuCallback* callbacks = nullptr;
    int32_t callback_count = 0;
    bool cancel_event = false;
};

// Forgets everything (tests and menu entry).
void menu_engine_reset();
// The tree the engine walks. The screen table may be switched later (a language change).
void menu_engine_set_tree(const ScreenTable* screens, const MenuPath* path, const MenuCallback* callbacks,
                          int32_t callback_count);
void menu_engine_set_screens(const ScreenTable* screens);

// Root screen at depth 0, its cursor kept, time base now; then draws it.
void menu_engine_start(MenuScreen* root, int32_t now_ms);
// One 36 Hz tick: the pending key events, unless input is locked.
void menu_engine_step(double weight);
// +1 forward (the active item's target), -1 back, 0 redraw.
void menu_navigate(int32_t direction);
// Re-issues the label (layer 0) or value (layer 1) placement of one item of the current screen.
void menu_item_refresh(int32_t index, int32_t layer, bool highlighted);
// Both layers of every item, the cursor item highlighted.
void menu_refresh_all();
// Called before each engine step with the pass's ticks and the index of the tick about to run, so
// that timers started by a key run on exactly the ticks after it, as the input lock does.
using MenuTickHook = void (*)(const MenuTicks& ticks, int32_t index);
// Time base, an engine step per tick (each after the hook, when one is given), then the current
// screen's tick callback. -1 once after a back action reached the root, else 1.
int32_t menu_step(int32_t now_ms, MenuTickHook before_tick = nullptr);

// A key event for the next engine step (one flag per scan code).
void menu_post_key(int32_t scan_code);
void menu_lock_input(double units);
// Called from a callback: the engine does nothing more with the event being handled.
void menu_cancel_event();
// Reads and clears the screen-changed flag.
bool menu_take_screen_changed();

const MenuEngineState& menu_engine();
// The active item of the current screen, or nullptr.
MenuItem* menu_active_item();
// The text a text field shows: the edit buffer and cursor while it is being edited, the key's
// name for a key capture, else its bytes.
void menu_field_text(int32_t item_index, char* out, int32_t out_size);

// The target at `depth` of the first path row whose required selections at depths 0..depth match
// `selection`; false when no row matches.
bool menu_path_target(const MenuPath& path, const std::array<int32_t, kMenuDepths>& selection, int32_t depth,
                      int32_t* target);

}  // namespace zv
