// The key callback every screen shares: idle credits, the hidden words, the title's Enter, the
// refused actions, the rule for the single analogue device and the menu sounds.
#include <array>
#include <cstddef>

#include "frontend/menu_panels.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_carousel.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_keys.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/texts.h"
#include "platform/hidden_features.h"
#include "platform/input.h"

namespace zv {
namespace {

struct HiddenWord {
    const char* word;
    // Pointer to the HiddenFeatures field the word toggles.
    int32_t HiddenFeatures::*flag;
};

constexpr std::array<HiddenWord, 7> kHiddenWords = {{
    {"PLOMVIK", &HiddenFeatures::tall_cars},
    {"TRESKOD", &HiddenFeatures::all_levels},
    {"GURKAVAGNE", &HiddenFeatures::all_cars},
    {"HOLMBRAX", &HiddenFeatures::flipping_view},
    {"QUIRT", &HiddenFeatures::invisible_cars},
    {"DAMPLUVE", &HiddenFeatures::overhead_view},
    {"KNORVEL", &HiddenFeatures::unused_flag},
}};

constexpr int32_t kControlsKeyboard = 0;
constexpr int32_t kControlsJoystick = 1;
constexpr int32_t kControlsPedals = 2;
constexpr int32_t kControlsJoypad = 3;

// A found word flips its flag between 0 and 1 by XOR, so typing it again turns it off; the level
// and car words also re-apply the limits they change, so the menus update at once.
void check_hidden_words() {
    HiddenFeatures& features = hidden_features();
    for (const HiddenWord& w : kHiddenWords) {
        if (!find_typed_word(w.word)) {
            continue;
        }
        features.*w.flag ^= 1;
        frontend_play_sound(kMenuSoundActivate, kMenuSoundLoudVolume);
        if (w.flag == &HiddenFeatures::all_levels) {
            frontend_apply_difficulty_max();
        } else if (w.flag == &HiddenFeatures::all_cars) {
            frontend_rebuild_car_list();
        }
    }
}

// On the first visit of a run the intro plays; otherwise the iris starts from 0 with the music and
// the background.
void title_enter() {
    FrontendState& f = frontend_state();
    frontend_switch_language(game_language());
    frontend_rebuild_car_list();
    if (f.intro_pending) {
        intro_start();
    } else {
        f.iris = 0.0;
        frontend_start_menu_music();
        frontend_load_background();
    }
}

bool increases(int32_t action) {
    return action == kActionValueWrap || action == kActionValueClamp || action == kActionValueEnd;
}

bool decreases(int32_t action) {
    return action == -kActionValueWrap || action == -kActionValueClamp || action == -kActionValueEnd;
}

// Another driving function of either player already uses the code.
bool key_taken(int32_t entry, int32_t item, int32_t code) {
    // A code is taken when any of this player's other seven slots or any of the other player's
    // eight holds it; the slot being edited (item) is excepted. Any entry but player 1's keys uses
    // keys_2 as its own.
    const SettingsBlock& s = frontend_state().settings;
    const auto& own = entry == kListKeysPlayer1 ? s.keys_1 : s.keys_2;
    const auto& other = entry == kListKeysPlayer1 ? s.keys_2 : s.keys_1;
    for (int32_t i = 0; i < 8; ++i) {
        if ((i != item && own[static_cast<size_t>(i)] == code) || other[static_cast<size_t>(i)] == code) {
            return true;
        }
    }
    return false;
}

// Only one player can use the single analogue device: with the other player on the joystick or
// the pedals, CONTROLS steps between KEYBOARD and JOYPAD.
bool single_device_rule(int32_t entry, MenuScreen& screen, int32_t action) {
    if ((entry != kListPlayer1Options && entry != kListPlayer2Options) ||
        screen.cursor != kPlayerOptionsItemControls) {
        return false;
    }
    const SettingsBlock& s = frontend_state().settings;
    const int32_t other = entry == kListPlayer1Options ? s.controls_2 : s.controls_1;
    if (other != kControlsJoystick && other != kControlsPedals) {
        return false;
    }
    int32_t* value = screen.items[screen.cursor].value;
    if (value == nullptr) {
        return false;
    }
    // Only single steps are caught: keyboard up gives joypad, passing over joystick and pedals,
    // and joypad down gives keyboard. End jumps and other values return false, so the engine
    // applies the action itself.
    if (increases(action) && action != kActionValueEnd && *value == kControlsKeyboard) {
        *value = kControlsJoypad;
    } else if (decreases(action) && action != -kActionValueEnd && *value == kControlsJoypad) {
        *value = kControlsKeyboard;
    } else {
        return false;
    }
    menu_item_refresh(screen.cursor, kLayerValue, true);
    frontend_play_sound(kMenuSoundMove, kMenuSoundVolume);
    return true;
}

}  // namespace

int32_t frontend_key(int32_t code, int32_t action) {
    FrontendState& f = frontend_state();
    const MenuEngineState& engine = menu_engine();
    MenuScreen* screen = engine.current;
    const int32_t entry = menu_list_entry_of(screen);
    check_hidden_words();
    // Hidden words are checked on every key; the title handles Return and nothing else.
    if (entry == kListTitle) {
        if (code == kKeyReturn) {
            title_enter();
        }
        return 0;
    }
    if (entry != kListWaitingRoom) {
        // Any key resets the idle timer; one pressed while the credits show only ends them and is
        // swallowed.
        const bool credits = f.idle >= kCreditsStart;
        f.idle = 0.0;
        if (credits) {
            return kSwallowKey;
        }
    }
    if (screen == nullptr || screen->count <= 0) {
        return 0;
    }
    if (engine.text_mode == kTextModeKeyCapture) {
        // A taken code is refused with a sound and an input lock of 1100 units, during which the
        // message shows; other codes go to the engine.
        if ((entry == kListKeysPlayer1 || entry == kListKeysPlayer2) && key_assignable(code) &&
            key_taken(entry, screen->cursor, code)) {
            frontend_play_sound(kMenuSoundRefused, kMenuSoundLoudVolume);
            menu_lock_input(kKeyAssignedUnits);
            f.key_assigned = kKeyAssignedUnits;
            return kSwallowKey;
        }
        return 0;
    }
    if (engine.text_mode == kTextModeNone) {
        // Raising the difficulty is refused while its item's max is 0.
        if (entry == kListGameOptions && screen->cursor == kGameOptionsItemDifficulty && increases(action) &&
            screen->items[kGameOptionsItemDifficulty].max == 0) {
            frontend_play_sound(kMenuSoundRefused, kMenuSoundLoudVolume);
            return kSwallowKey;
        }
        if (single_device_rule(entry, *screen, action)) {
            return kSwallowKey;
        }
        if ((entry == kListCarPlayer1 || entry == kListCarPlayer2) &&
            (action == kActionValueWrap || action == -kActionValueWrap)) {
            menu_carousel_key(action > 0 ? 1 : -1);
            menu_lock_input(kCarSlideUnits);
        }
    }
    // Outside text entry every action sounds; inside, only activation does.
    if (action != kActionNone && (engine.text_mode == kTextModeNone || action == kActionActivate ||
                                  action == -kActionActivate)) {
        const bool activate = action == kActionActivate || action == -kActionActivate;
        frontend_play_sound(activate ? kMenuSoundActivate : kMenuSoundMove, kMenuSoundVolume);
    }
    return 0;
}

}  // namespace zv
