/*
 * Runs every menu screen from one shared state, g_engine, which must be set up by
 * menu_engine_reset, menu_engine_set_tree and menu_engine_start before menu_step is called.
 * menu_post_key raises a pending flag per scan code, and menu_step turns elapsed time into ticks.
 * Each tick, menu_engine_step hands the pending codes to handle_key. handle_key offers a key first
 * to the screen's key callback, then to text entry or key capture, then to the item's handler
 * callback, and last to the built-in cursor, value and activate actions. menu_navigate walks the
 * screen tree through the path table and the depth stack. The refresh functions re-place each
 * item's label and value layers.
 */
#include "frontend/menus/menu_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "frontend/menu_panels.h"
#include "frontend/menus/menu_keys.h"
#include "platform/game_clock.h"
#include "platform/input.h"

namespace zv {
namespace {

MenuEngineState g_engine;

// Answers null when the item has no visuals or the index is outside the count derived from
// visual_values, so callers may pass a computed index without checking it first.
const ItemVisual* visual_at(const MenuItem& item, int32_t index) {
    if (item.visuals == nullptr || index < 0 || index >= visual_count(item.visual_values)) {
        return nullptr;
    }
    return &item.visuals[index];
}

// The range check means a cursor outside the screen counts as disabled instead of reading past the
// items.
bool item_enabled(const MenuScreen& s, int32_t i) { return i >= 0 && i < s.count && s.items[i].enabled != 0; }

// Next enabled item in `step` direction; with wrap the search goes round, else it stops at the
// ends. The cursor stays when nothing qualifies.
int32_t next_enabled(const MenuScreen& s, int32_t from, int32_t step, bool wrap) {
    // The loop runs at most count steps, so a screen with no enabled item ends the search. For
    // example, with count 4, from 3 and step +1, wrapping gives (4 + 4) % 4 = 0, while without
    // wrapping index 4 is past the end and the cursor stays at 3.
    int32_t i = from;
    for (int32_t n = 0; n < s.count; ++n) {
        i += step;
        if (wrap) {
            i = (i + s.count) % s.count;
        } else if (i < 0 || i >= s.count) {
            return from;
        }
        // Wrapping has come all the way round to the start without finding an enabled item.
        if (i == from) {
            return from;
        }
        if (item_enabled(s, i)) {
            return i;
        }
    }
    return from;
}

// The sign of the action picks the direction. With min 0 and max 3, wrap takes 3 to 0 and -wrap
// takes 0 to 3. Clamp stops at the ends, end jumps straight to max or min, and any other action
// leaves the value as it is.
int32_t changed_value(int32_t v, int32_t min, int32_t max, int32_t action) {
    switch (action) {
    case kActionValueWrap: return v + 1 > max ? min : v + 1;
    case -kActionValueWrap: return v - 1 < min ? max : v - 1;
    case kActionValueClamp: return std::min(v + 1, max);
    case -kActionValueClamp: return std::max(v - 1, min);
    case kActionValueEnd: return max;
    case -kActionValueEnd: return min;
    default: return v;
    }
}

// Copies at most max_length - 1 bytes, and no more than 259 for the edit buffer, stopping at the
// first zero. The buffer is zero-filled first, so the copy always ends in a terminator.
void copy_field_to_edit(const TextField& f) {
    g_engine.edit.fill('\0');
    int32_t n = 0;
    while (n + 1 < f.max_length && n < kEditBufferBytes - 1 && f.bytes[n] != '\0') {
        g_engine.edit[static_cast<size_t>(n)] = static_cast<char>(f.bytes[n]);
        ++n;
    }
    g_engine.edit_length = n;
}

// Writes n characters, then zeros through the rest of the field's max_length bytes, so a
// positive-length field always ends in a zero. A field of length 0 or less is left untouched.
void copy_edit_to_field(const TextField& f) {
    const int32_t n = std::min(g_engine.edit_length, f.max_length - 1);
    for (int32_t i = 0; i < f.max_length; ++i) {
        f.bytes[i] = i < n ? static_cast<uint8_t>(g_engine.edit[static_cast<size_t>(i)]) : 0;
    }
}

void clear_edit() {
    g_engine.edit.fill('\0');
    g_engine.edit_length = 0;
}

// keep is the longest text allowed. With max_length 9, keep is 8: typing into 8 characters sets
// the length back to 7, writes at index 7 and puts the terminator at index 8. A field with keep of
// 0 or less takes no characters.
void type_character(const TextField& f, char c) {
    const int32_t keep = std::min<int32_t>(f.max_length - 1, kEditBufferBytes - 1);
    if (keep <= 0) {
        return;
    }
    if (g_engine.edit_length >= keep) {
        g_engine.edit_length = keep - 1;  // a full field has its last character replaced
    }
    g_engine.edit[static_cast<size_t>(g_engine.edit_length++)] = c;
    g_engine.edit[static_cast<size_t>(g_engine.edit_length)] = '\0';
}

// Key capture needs every gamepad control to produce its own code.
void record_state() {
    // Called after every engine step and every navigation, so the raw-mode request is repeated for
    // as long as a capture is under way.
    if (g_engine.text_mode == kTextModeKeyCapture) {
        input_request_raw_mode();
    }
}

// The action comes from the current screen's key table, which menu_navigate sets, indexed by scan
// code.
void handle_key(int32_t code) {
    MenuScreen* screen = g_engine.current;
    if (screen == nullptr) {
        return;
    }
    const int32_t action = (*g_engine.actions)[static_cast<size_t>(code)];
    // A screen callback that swallows the key stops all further handling, including the built-in
    // actions.
    if (screen->key != nullptr && screen->key(code, action) == kSwallowKey) {
        return;
    }
    screen = g_engine.current;  // the key callback may have moved on
    if (screen == nullptr || screen->count <= 0) {
        return;
    }
    // The cursor before any change, compared at the end to choose what to redraw.
    const int32_t cursor = screen->cursor;
    MenuItem& item = screen->items[cursor];
    TextField* field = item.field;

    // While a field is being edited, a code that maps to a character is typed and backspace
    // deletes. Any other code falls through, so activate confirms the edit and back cancels it.
    if (field != nullptr && (g_engine.text_mode == kTextModeEntry || g_engine.text_mode == kTextModeEntryOnOpen) &&
        code < kTextEntryCodes) {
        if (const char c = text_entry_character(code); c != '\0') {
            type_character(*field, c);
            menu_item_refresh(cursor, kLayerValue, true);
            return;
        }
        if (code == kKeyBackspace) {
            if (g_engine.edit_length > 0) {
                g_engine.edit[static_cast<size_t>(--g_engine.edit_length)] = '\0';
            }
            menu_item_refresh(cursor, kLayerValue, true);
            return;
        }
    }
    // Capture stores the raw scan code in the field's first byte and ends capture. An unassignable
    // key is ignored and capture goes on.
    if (field != nullptr && g_engine.text_mode == kTextModeKeyCapture) {
        if (!key_assignable(code)) {
            return;
        }
        field->bytes[0] = static_cast<uint8_t>(code);
        g_engine.text_mode = kTextModeNone;
        menu_refresh_all();
        return;
    }
    if (action == kActionNone) {
        return;
    }
    // Cleared before the callback so that only a menu_cancel_event raised by this callback counts.
    // Handlers are 1-based: 0 or less runs no callback, and -1 also marks a back item at
    // activation.
    g_engine.cancel_event = false;
    if (item.handler > 0 && item.handler - 1 < g_engine.callback_count &&
        g_engine.callbacks[item.handler - 1] != nullptr) {
        g_engine.callbacks[item.handler - 1](item.param, action);
    }
    // A callback that cancels or changes screen ends handling here, and the flag is cleared for
    // the next event.
    if (g_engine.cancel_event || g_engine.current != screen) {
        g_engine.cancel_event = false;
        return;
    }
    // While editing or capturing, only activate and back get through, so cursor and value keys
    // cannot move away from the field.
    if (g_engine.text_mode != kTextModeNone && action != kActionActivate && action != -kActionActivate) {
        return;
    }
    // The value before the action, used to decide whether the value layer needs redrawing.
    const int32_t old_value = item.value != nullptr ? *item.value : 0;
    switch (action) {
    case kActionNextWrap:
    case -kActionNextWrap:
        screen->cursor = next_enabled(*screen, cursor, action > 0 ? 1 : -1, true);
        break;
    case kActionNextStop:
    case -kActionNextStop:
        screen->cursor = next_enabled(*screen, cursor, action > 0 ? 1 : -1, false);
        break;
    // Confirming an edit writes the buffer back, and an on-open field then also moves forward. An
    // item with no field navigates, going back when its handler is -1. A key-capture field starts
    // capture with an empty buffer, and any other field loads its text into the buffer.
    case kActionActivate:
        if (g_engine.text_mode == kTextModeEntry || g_engine.text_mode == kTextModeEntryOnOpen) {
            const bool on_open = g_engine.text_mode == kTextModeEntryOnOpen;
            copy_edit_to_field(*field);
            g_engine.text_mode = kTextModeNone;
            menu_refresh_all();
            if (on_open) {
                menu_navigate(1);
            }
        } else if (field == nullptr) {
            menu_navigate(item.handler == -1 ? -1 : 1);
        } else if (field->mode == kFieldKeyCapture) {
            clear_edit();
            g_engine.text_mode = kTextModeKeyCapture;
            menu_refresh_all();
        } else {
            copy_field_to_edit(*field);
            g_engine.text_mode = field->mode == kFieldEntryOnOpen ? kTextModeEntryOnOpen : kTextModeEntry;
            menu_refresh_all();
        }
        break;
    // At rest, back goes up a screen. While editing, back drops the buffer without writing it, so
    // the field keeps its old text, and an on-open field also goes back a screen.
    case -kActionActivate:
        if (g_engine.text_mode == kTextModeNone) {
            menu_navigate(-1);
        } else {
            const bool on_open = g_engine.text_mode == kTextModeEntryOnOpen;
            g_engine.text_mode = kTextModeNone;
            menu_refresh_all();
            if (on_open) {
                menu_navigate(-1);
            }
        }
        break;
    // Every other action acts on the item's value through changed_value, and only when the item is
    // enabled.
    default:
        if (item.enabled != 0 && item.value != nullptr) {
            *item.value = changed_value(*item.value, item.min, item.max, action);
        }
        break;
    }
    // A navigation has already redrawn the new screen through menu_navigate, so nothing is left to
    // refresh.
    if (g_engine.current != screen) {
        return;
    }
    // A cursor move redraws the old item unhighlighted and the new one highlighted. Otherwise only
    // a changed value is redrawn.
    if (screen->cursor != cursor) {
        menu_item_refresh(cursor, kLayerLabel, false);
        menu_item_refresh(cursor, kLayerValue, false);
        menu_item_refresh(screen->cursor, kLayerLabel, true);
        menu_item_refresh(screen->cursor, kLayerValue, true);
    } else if (item.value != nullptr && *item.value != old_value) {
        menu_item_refresh(cursor, kLayerValue, true);
    }
}

}  // namespace

// Rows are tried in order. A required value of 0 matches any selection; otherwise it is the
// 1-based item, so required 3 matches selection 2. For example, at depth 1 with selection {0, 2},
// row {1, 3} matches, and so does an earlier row {1, 0}. target is written only on a match.
bool menu_path_target(const MenuPath& path, const std::array<int32_t, kMenuDepths>& selection, int32_t depth,
                      int32_t* target) {
    if (depth < 0 || depth >= kMenuDepths) {
        return false;
    }
    for (const MenuPathRow& row : path) {
        bool match = true;
        for (int32_t d = 0; d <= depth && match; ++d) {
            const int32_t r = row[static_cast<size_t>(d)].required;
            match = r == 0 || r - selection[static_cast<size_t>(d)] == 1;
        }
        if (match) {
            *target = row[static_cast<size_t>(depth)].target;
            return true;
        }
    }
    return false;
}

// Leaves cursor memory on, the default key table active and no tree set.
void menu_engine_reset() {
    g_engine = MenuEngineState{};
    g_engine.actions = &default_key_table();
    menu_placements_clear();
}

// The callback list serves both item handlers (1-based) and negative path targets.
void menu_engine_set_tree(const ScreenTable* screens, const MenuPath* path, const MenuCallback* callbacks,
                          int32_t callback_count) {
    g_engine.screens = screens;
    g_engine.path = path;
    g_engine.callbacks = callbacks;
    g_engine.callback_count = callback_count;
}

void menu_engine_set_screens(const ScreenTable* screens) { g_engine.screens = screens; }

// The root's own cursor is kept; menu_navigate(0) clamps it, picks the key table, starts an
// on-open field and draws the screen.
void menu_engine_start(MenuScreen* root, int32_t now_ms) {
    g_engine.current = root;
    g_engine.previous = nullptr;
    g_engine.depth = 0;
    g_engine.stack.fill(nullptr);
    g_engine.stack[0] = root;
    g_engine.selection.fill(0);
    g_engine.text_mode = kTextModeNone;
    g_engine.pending.fill(0);
    g_engine.leave = false;
    clear_edit();
    menu_time_base_start(g_engine.time, now_ms);
    menu_navigate(0);
}

// The lock counts down by the tick's weighted units, and every locked step drops its keys. A lock
// worth two full-weight ticks drops keys on two steps, and keys are handled again on the third.
void menu_engine_step(double weight) {
    if (g_engine.input_lock > 0.0) {
        g_engine.input_lock -= kUnitsPerTick * weight;
        if (g_engine.input_lock < 0.0) {
            g_engine.input_lock = 0.0;
        }
        // Keys pressed while input is locked are dropped, not kept for later.
        g_engine.pending.fill(0);
        return;
    }
    // Pending codes are handled in ascending scan-code order, not in the order they arrived. A key
    // whose handling locks input drops the keys still pending behind it.
    for (int32_t code = 0; code < kScanCodes; ++code) {
        if (g_engine.pending[static_cast<size_t>(code)] == 0) {
            continue;
        }
        g_engine.pending[static_cast<size_t>(code)] = 0;
        handle_key(code);
        if (g_engine.input_lock > 0.0) {
            g_engine.pending.fill(0);
            break;
        }
    }
    record_state();
}

// Back at depth 0 only sets leave, which menu_step reports once as -1. Forward on a disabled item
// does nothing.
void menu_navigate(int32_t direction) {
    MenuScreen* screen = g_engine.current;
    if (screen == nullptr) {
        return;
    }
    if (direction < 0 && g_engine.depth == 0) {
        g_engine.leave = true;
        return;
    }
    if (direction > 0 && !item_enabled(*screen, screen->cursor)) {
        return;
    }
    const int32_t depth = g_engine.depth;
    if (direction != 0) {
        // The cursor is recorded at this depth before the path lookup, since the lookup matches
        // against the whole selection.
        g_engine.selection[static_cast<size_t>(depth)] = screen->cursor;
        int32_t target = -1;
        const bool found = g_engine.path != nullptr && menu_path_target(*g_engine.path, g_engine.selection, depth, &target);
        // A negative target names a callback: -1 is callback 0. It receives param 0 and the
        // activate or back action.
        if (found && target < 0) {
            const int32_t n = -target - 1;
            if (n < g_engine.callback_count && g_engine.callbacks[n] != nullptr) {
                g_engine.callbacks[n](0, direction > 0 ? kActionActivate : -kActionActivate);
            }
            // After a callback, going back goes on to the previous screen only when the callback
            // left the screen and depth as they were.
            if (direction > 0 || g_engine.current != screen || g_engine.depth != depth) {
                return;  // a callback moves nothing forward, and may itself have gone back
            }
        }
        // Forward needs a matching non-negative target inside the screen table, a screen in that
        // slot and room for one more depth. Without cursor memory the new screen starts at item 0.
        if (direction > 0) {
            if (!found || target < 0 || target >= kScreenTableSlots || g_engine.screens == nullptr ||
                (*g_engine.screens)[static_cast<size_t>(target)] == nullptr || depth + 1 >= kMenuDepths) {
                return;
            }
            g_engine.previous = screen;
            g_engine.current = (*g_engine.screens)[static_cast<size_t>(target)];
            g_engine.stack[static_cast<size_t>(depth + 1)] = g_engine.current;
            if (!g_engine.cursor_memory) {
                g_engine.current->cursor = 0;
            }
        } else {
            // Back pops to the stack entry one depth up. With cursor memory, the cursor returns to
            // the item chosen there on the way in.
            g_engine.previous = screen;
            g_engine.current = g_engine.stack[static_cast<size_t>(depth - 1)];
            g_engine.current->cursor = g_engine.cursor_memory ? g_engine.selection[static_cast<size_t>(depth - 1)] : 0;
        }
        g_engine.depth = depth + (direction > 0 ? 1 : -1);
    }
    // Shared by all three directions. Text mode is cleared only on a move, so a redraw with 0
    // keeps an edit under way, and a cursor left out of range by a change of items is clamped.
    g_engine.screen_changed = true;
    MenuScreen* now = g_engine.current;
    g_engine.actions = now->actions != nullptr ? now->actions : &default_key_table();
    if (direction != 0) {
        g_engine.text_mode = kTextModeNone;
    }
    if (now->count > 0) {
        now->cursor = std::clamp(now->cursor, 0, now->count - 1);
        const TextField* field = now->items[now->cursor].field;
        if (field != nullptr && field->mode == kFieldEntryOnOpen && g_engine.text_mode == kTextModeNone) {
            copy_field_to_edit(*field);
            g_engine.text_mode = kTextModeEntryOnOpen;
        }
    }
    // Every placement is dropped before the whole screen is placed again, so nothing from the
    // previous screen is left.
    menu_placements_clear();
    menu_refresh_all();
    record_state();
}

// When out_size is positive, the output always ends in a terminator, holding at most out_size - 1
// characters.
void menu_field_text(int32_t item_index, char* out, int32_t out_size) {
    if (out_size <= 0) {
        return;
    }
    out[0] = '\0';
    const MenuScreen* s = g_engine.current;
    if (s == nullptr || item_index < 0 || item_index >= s->count || s->items[item_index].field == nullptr) {
        return;
    }
    const TextField& f = *s->items[item_index].field;
    int32_t n = 0;
    auto add = [&](char c) {
        if (n + 1 < out_size) {
            out[n++] = c;
            out[n] = '\0';
        }
    };
    // Only the item under the cursor shows the edit buffer. With blink_ms 500, the cursor
    // character shows while the time modulo 500 is below 250, and a blink_ms of 0 or less keeps it
    // always shown.
    if (g_engine.text_mode != kTextModeNone && item_index == s->cursor) {
        for (int32_t i = 0; i < g_engine.edit_length; ++i) {
            add(g_engine.edit[static_cast<size_t>(i)]);
        }
        const bool shown = f.blink_ms <= 0 || current_time() % f.blink_ms < f.blink_ms / 2;
        if (shown) {
            add(f.cursor);
        }
        return;
    }
    // A capture field shows the name of the key stored in its first byte, not the byte itself.
    if (f.mode == kFieldKeyCapture) {
        for (const char* p = key_name(f.bytes[0]); *p != '\0'; ++p) {
            add(*p);
        }
        return;
    }
    // Other fields show their bytes up to the first zero or max_length - 1.
    for (int32_t i = 0; i + 1 < f.max_length && f.bytes[i] != '\0'; ++i) {
        add(static_cast<char>(f.bytes[i]));
    }
}

namespace {

// Places one of the item's texts, or takes the layer away when the item has no text there.
void place_visual(int32_t index, int32_t layer, const ItemVisual* v, MenuPlacement& p) {
    if (v == nullptr || v->text == nullptr) {
        menu_unplace(index, layer);
        return;
    }
    // At most size - 1 bytes are copied, so the last byte of the text array is never written here.
    std::strncpy(p.text.data(), v->text, p.text.size() - 1);
    p.x = v->x;
    p.y = v->y;
    p.font = v->font;
    menu_place(index, layer, p);
}

}  // namespace

// The label layer picks its visual by enabled and highlighted state. The value layer shows a
// field's text, or else the visual that stands for the item's value.
void menu_item_refresh(int32_t index, int32_t layer, bool highlighted) {
    const MenuScreen* s = g_engine.current;
    if (s == nullptr || index < 0 || index >= s->count) {
        return;
    }
    const MenuItem& item = s->items[index];
    const bool enabled = item.enabled != 0;
    MenuPlacement p;
    p.highlighted = highlighted;
    if (layer == kLayerLabel) {
        const ItemVisual* v = visual_at(item, enabled ? visual_label(highlighted) : visual_label_disabled(item.visual_values));
        place_visual(index, layer, v, p);
        return;
    }
    if (item.field != nullptr) {
        const TextField& f = *item.field;
        menu_field_text(index, p.text.data(), static_cast<int32_t>(p.text.size()));
        p.x = f.x;
        p.y = f.y;
        p.font = !enabled ? kFontValueDisabled : highlighted ? f.font_highlighted : f.font_normal;
        // Only plain entry mode adds the panel text. On-open entry and key capture place the field
        // without it.
        if (g_engine.text_mode == kTextModeEntry) {
            std::strcpy(p.panel_text.data(), "WWW|");
        }
        menu_place(index, layer, p);
        return;
    }
    // An item with neither a field nor a value has no value layer.
    if (item.value == nullptr) {
        menu_unplace(index, layer);
        return;
    }
    // The value is offset by visual_first: with visual_first 1, a value of 3 selects visual 2. A
    // value outside the visuals removes the layer.
    const int32_t value_index = *item.value - item.visual_first;
    const ItemVisual* v = nullptr;
    if (value_index >= 0 && value_index < item.visual_values) {
        v = visual_at(item, enabled ? visual_value(value_index, highlighted)
                                    : visual_value_disabled(item.visual_values, value_index));
    }
    place_visual(index, layer, v, p);
}

void menu_refresh_all() {
    const MenuScreen* s = g_engine.current;
    if (s == nullptr) {
        return;
    }
    for (int32_t i = 0; i < s->count; ++i) {
        menu_item_refresh(i, kLayerLabel, i == s->cursor);
        menu_item_refresh(i, kLayerValue, i == s->cursor);
    }
}

// The screen's tick callback runs once per call after all the steps, even when no tick was due.
// leave is consumed here, so -1 is answered once.
int32_t menu_step(int32_t now_ms, MenuTickHook before_tick) {
    const MenuTicks ticks = menu_time_base_ticks(g_engine.time, now_ms);
    for (int32_t i = 0; i < ticks.count; ++i) {
        if (before_tick != nullptr) {
            before_tick(ticks, i);
        }
        menu_engine_step(ticks.weight(i));
    }
    if (g_engine.current != nullptr && g_engine.current->tick != nullptr) {
        g_engine.current->tick();
    }
    if (g_engine.leave) {
        g_engine.leave = false;
        return -1;
    }
    return 1;
}

// Code 0 and out-of-range codes are ignored. Posting the same code several times before a step
// collapses into a single key event.
void menu_post_key(int32_t scan_code) {
    if (scan_code > 0 && scan_code < kScanCodes) {
        g_engine.pending[static_cast<size_t>(scan_code)] = 1;
    }
}

// Replaces any lock still running instead of adding to it.
void menu_lock_input(double units) { g_engine.input_lock = units; }

void menu_cancel_event() { g_engine.cancel_event = true; }

bool menu_take_screen_changed() {
    const bool changed = g_engine.screen_changed;
    g_engine.screen_changed = false;
    return changed;
}

const MenuEngineState& menu_engine() { return g_engine; }

// Relies on the cursor being in range, which menu_navigate keeps by clamping it.
MenuItem* menu_active_item() {
    MenuScreen* s = g_engine.current;
    return s != nullptr && s->count > 0 ? &s->items[s->cursor] : nullptr;
}

}  // namespace zv
