/*
 * Builds, for each language, the menu screens from that language's texts, and binds each item to
 * the settings value, text field or handler it edits. One title screen is shared by all languages
 * and edits the language setting. All storage lives in one file-wide Tree, and each per-language
 * table maps a screen id to its screen. kScreenListTable maps list entries to screen ids, and
 * lookups from a screen pointer back to its language and entry test address ranges. Rebuilding
 * keeps each screen's cursor. kMenuPathTable lists routes through the menus, with callbacks
 * encoded by cb.
 */
#include "frontend/menus/menu_tree.h"

#include <cstddef>
#include <initializer_list>

#include "frontend/settings.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kScreensPerLanguage = kMenuTextScreenCount;
constexpr int32_t kMaxVisuals = visual_count(kMenuMaxValueTexts);

// Callbacks are encoded as negative numbers so they cannot equal a step's non-negative values:
// cb(0) is -1 and cb(3) is -4.
constexpr int16_t cb(int n) { return static_cast<int16_t>(-(n + 1)); }

// Steps are copied in order into a zero-initialised row; slots after the last step stay zero.
constexpr MenuPathRow path_row(std::initializer_list<MenuPathStep> steps) {
    MenuPathRow row{};
    size_t d = 0;
    for (const MenuPathStep& s : steps) {
        row[d++] = s;
    }
    return row;
}

// items, visuals and fields share the screen index of `screens`, and each screen's `items` points
// into this storage.
struct LanguageScreens {
    std::array<MenuScreen, kScreensPerLanguage> screens{};
    std::array<std::array<MenuItem, kMenuMaxItems>, kScreensPerLanguage> items{};
    std::array<std::array<std::array<ItemVisual, kMaxVisuals>, kMenuMaxItems>, kScreensPerLanguage> visuals{};
    std::array<std::array<TextField, kMenuMaxItems>, kScreensPerLanguage> fields{};
};

struct Tree {
    std::array<LanguageScreens, kLanguageCount> languages{};
    std::array<ScreenTable, kLanguageCount> tables{};
    MenuScreen title{};
    MenuItem title_item{};
};

Tree g_tree;

// What an item edits.
struct Binding {
    int32_t* value = nullptr;
    int32_t min = 0;
    int32_t max = 0;
    int16_t handler = 0;
    uint8_t* field_bytes = nullptr;
    uint8_t field_length = 0;
    int16_t field_mode = 0;
};

Binding value(int32_t& v, int32_t min, int32_t max) { return {&v, min, max, 0, nullptr, 0, 0}; }

// The name's first 4 bytes are edited in place, with entry on Enter.
Binding name_field(std::array<char, kNameBytes>& name) {
    Binding b;
    b.field_bytes = reinterpret_cast<uint8_t*>(name.data());
    b.field_length = 4;
    b.field_mode = kFieldEntryOnEnter;
    return b;
}

// One byte, filled by key capture.
Binding key_field(uint8_t& key) {
    Binding b;
    b.field_bytes = &key;
    b.field_length = 1;
    b.field_mode = kFieldKeyCapture;
    return b;
}

Binding bind(SettingsBlock& s, int32_t screen, int32_t item) {
    // On the second player's screens the player-2 settings are bound instead.
    const bool second = screen == kMenuScreenPlayer2Options || screen == kMenuScreenKeysPlayer2;
    switch (screen) {
    case kMenuScreenMultiPlayer:
        if (item == kMultiItemNetworkGame) {
            Binding b;
            // The network game item carries kCallbackNetworkGame + 1 as its handler, and the
            // confirm screens' No item carries -1.
            b.handler = kCallbackNetworkGame + 1;
            return b;
        }
        return {};
    case kMenuScreenBestTimes:
        return item == 0 ? value(s.best_track, 0, kTrackCount - 1) : value(s.best_kind, 0, 1);
    case kMenuScreenGfxOptions: {
        // The item index selects from these arrays directly, so item 1 edits screen_size from 0 to
        // 3.
        int32_t* const fields[] = {&s.resolution, &s.screen_size, &s.mip_mapping, &s.persp_poly, &s.skid_marks, &s.smoke};
        const int32_t max[] = {2, 3, 1, 1, 1, 1};
        return value(*fields[item], 0, max[item]);
    }
    case kMenuScreenSoundOptions:
        if (item == 0) {
            return value(s.cd_music, 0, 1);
        }
        // Item 2 edits cd_track, from -1 to 7.
        return item == 1 ? value(s.sfx_volume, 0, 10) : value(s.cd_track, -1, 7);
    case kMenuScreenPlayer1Options:
    case kMenuScreenPlayer2Options:
        switch (item) {
        // For player 1, the name and gearbox come from slot 0, while controls and auto
        // acceleration use the _1 fields.
        case 0: return name_field(second ? s.name_2 : s.slot_name[0]);
        case 1: return value(second ? s.gearbox_2 : s.slot_gearbox[0], 0, 1);
        case 2: return value(second ? s.controls_2 : s.controls_1, 0, 3);
        case 3: return value(second ? s.auto_acc_2 : s.auto_acc_1, 0, 1);
        default: return {};
        }
    case kMenuScreenGameOptions:
        if (item == 0) {
            // The upper bound is difficulty_unlocked at build time. menu_tree_set_difficulty_max
            // changes it later, and a rebuild sets it again.
            return value(s.difficulty, 0, s.difficulty_unlocked);
        }
        return item == 1 ? value(s.ghost_car, 0, 1) : value(s.obstacles, 0, 1);
    case kMenuScreenKeysPlayer1:
    case kMenuScreenKeysPlayer2:
        return key_field((second ? s.keys_2 : s.keys_1)[static_cast<size_t>(item)]);
    case kMenuScreenCarPlayer1:
        // Both car choices are bounded at 0 here; menu_tree_set_car_choice_max raises the bound.
        return value(s.car_choice_1, 0, 0);
    case kMenuScreenCarPlayer2:
        return value(s.car_choice_2, 0, 0);
    case kMenuScreenQuitConfirm:
    case kMenuScreenRestoreConfirm:
    case kMenuScreenResetGhostConfirm:
        if (item == kConfirmItemNo) {
            Binding b;
            b.handler = -1;
            return b;
        }
        return {};
    default:
        return {};
    }
}

ItemVisual text_visual(const char* text, int16_t x, int16_t y, int16_t font) {
    ItemVisual v;
    v.text = text;
    v.x = x;
    v.y = y;
    v.font = font;
    return v;
}

void build_language(int32_t language, SettingsBlock& settings, const MenuTreeCallbacks& cbs) {
    LanguageScreens& L = g_tree.languages[static_cast<size_t>(language)];
    ScreenTable& table = g_tree.tables[static_cast<size_t>(language)];
    table.fill(nullptr);
    const MenuLanguageTexts& texts = menu_texts(language);
    for (int32_t si = 0; si < kScreensPerLanguage; ++si) {
        const MenuScreenTexts& st = texts[static_cast<size_t>(si)];
        MenuScreen& screen = L.screens[static_cast<size_t>(si)];
        // The cursor survives the reset, so a rebuild keeps each screen's selection.
        const int32_t cursor = screen.cursor;
        screen = MenuScreen{};
        screen.cursor = cursor;
        screen.tick = cbs.tick;
        screen.key = cbs.key;
        screen.actions = cbs.actions;
        screen.count = st.count;
        screen.items = L.items[static_cast<size_t>(si)].data();
        const int16_t first_y = menu_first_item_y(st.screen);
        for (int32_t i = 0; i < st.count; ++i) {
            const MenuItemTexts& t = st.items[static_cast<size_t>(i)];
            const Binding b = bind(settings, st.screen, i);
            // Rows are 19 apart: with the default first row -24, item 2 sits at 14.
            const int16_t y = static_cast<int16_t>(first_y + i * 19);
            // An item with no value texts still counts one value. This count is passed to the
            // disabled-slot helpers and stored as visual_values.
            const int32_t values = t.value_count > 0 ? t.value_count : 1;
            auto& visuals = L.visuals[static_cast<size_t>(si)][static_cast<size_t>(i)];
            // Slots are cleared so that no text from an earlier build stays in a slot unused now.
            visuals.fill(ItemVisual{});
            // Each label and value text gets three slots, highlighted, normal and disabled, placed
            // by the visual_* helpers.
            visuals[visual_label(true)] = text_visual(t.label, t.label_x, y, kFontLabelHighlighted);
            visuals[visual_label(false)] = text_visual(t.label, t.label_x, y, kFontLabelNormal);
            visuals[static_cast<size_t>(visual_label_disabled(values))] =
                text_visual(t.label, t.label_x, y, kFontLabelDisabled);
            for (int32_t v = 0; v < t.value_count; ++v) {
                const char* text = t.values[static_cast<size_t>(v)];
                visuals[static_cast<size_t>(visual_value(v, true))] = text_visual(text, t.value_x, y, kFontValueHighlighted);
                visuals[static_cast<size_t>(visual_value(v, false))] = text_visual(text, t.value_x, y, kFontValueNormal);
                visuals[static_cast<size_t>(visual_value_disabled(values, v))] =
                    text_visual(text, t.value_x, y, kFontValueDisabled);
            }
            MenuItem& item = L.items[static_cast<size_t>(si)][static_cast<size_t>(i)];
            item = MenuItem{};
            item.value = b.value;
            item.min = b.min;
            item.max = b.max;
            item.visuals = visuals.data();
            item.visual_first = t.first_value;
            item.visual_values = values;
            item.handler = b.handler;
            item.enabled = 1;
            // Only name and key bindings get a field. Its bytes point into the settings, so typed
            // input lands there directly.
            if (b.field_bytes != nullptr) {
                TextField& f = L.fields[static_cast<size_t>(si)][static_cast<size_t>(i)];
                f = TextField{};
                f.bytes = b.field_bytes;
                f.x = t.value_x;
                f.y = y;
                f.max_length = b.field_length;
                f.mode = b.field_mode;
                item.field = &f;
            }
        }
        // The table is indexed by the screen id, not by si. After the fill, any id without texts
        // stays null.
        table[static_cast<size_t>(st.screen)] = &screen;
    }
}

}  // namespace

// Maps a list entry to its screen id. The entry holding -1 has no screen of its own.
const std::array<int16_t, kScreenListCount> kScreenListTable = {
    kMenuScreenMain,          kMenuScreenOptions,        kMenuScreenMultiPlayer,    kMenuScreenGameMode,
    kMenuScreenCarPlayer1,    kMenuScreenCarPlayer2,     kMenuScreenTrackChoice,    kMenuScreenNetworkGame,
    kMenuScreenWaitingRoom,   kMenuScreenGfxOptions,     kMenuScreenSoundOptions,   kMenuScreenPlayer1Options,
    kMenuScreenPlayer2Options, kMenuScreenKeysPlayer1,   kMenuScreenKeysPlayer2,    kMenuScreenGameOptions,
    kMenuScreenBestTimes,     kMenuScreenJoystickPlayer1, kMenuScreenJoystickPlayer2, kMenuScreenPedalsPlayer1,
    kMenuScreenPedalsPlayer2, -1,                        kMenuScreenQuitConfirm,    kMenuScreenRestoreConfirm,
    kMenuScreenResetGhostConfirm,
};

// Each row lists the steps from the main menu to one destination, grouped as the comments say.
// Rows that end in a cb(...) step end by running that callback.
const MenuPath kMenuPathTable = {{
    // Single player: championship straight to the race after the car; the others via the track.
    path_row({{0, 1}, {1, 16}, {1, 48}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {1, 16}, {2, 48}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {1, 16}, {3, 48}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {1, 16}, {4, 48}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    // Split screen: both cars.
    path_row({{0, 1}, {2, 0}, {1, 16}, {1, 48}, {0, 49}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {1, 16}, {2, 48}, {0, 49}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {1, 16}, {3, 48}, {0, 49}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {1, 16}, {4, 48}, {0, 49}, {0, 96}, {0, cb(kCallbackStartRace)}}),
    // Network host (no championship) and client.
    path_row({{0, 1}, {2, 0}, {2, 5}, {1, 16}, {2, 48}, {0, 96}, {0, 112}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {2, 5}, {1, 16}, {3, 48}, {0, 96}, {0, 112}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {2, 5}, {1, 16}, {4, 48}, {0, 96}, {0, 112}, {0, cb(kCallbackStartRace)}}),
    path_row({{0, 1}, {2, 0}, {2, 5}, {2, 48}, {0, 112}}),
    // Options.
    path_row({{0, 1}, {3, 4}, {1, 24}}),
    path_row({{0, 1}, {3, 4}, {2, 20}}),
    path_row({{0, 1}, {3, 4}, {3, 21}}),
    path_row({{0, 1}, {3, 4}, {4, 22}, {5, 38}}),
    path_row({{0, 1}, {3, 4}, {4, 22}, {6, 54}}),
    path_row({{0, 1}, {3, 4}, {4, 22}, {7, 70}}),
    path_row({{0, 1}, {3, 4}, {5, 23}, {5, 39}}),
    path_row({{0, 1}, {3, 4}, {5, 23}, {6, 55}}),
    path_row({{0, 1}, {3, 4}, {5, 23}, {7, 71}}),
    path_row({{0, 1}, {3, 4}, {6, 117}, {1, cb(kCallbackRestoreSettings)}}),
    path_row({{0, 1}, {3, 4}, {7, 118}, {1, cb(kCallbackResetGhosts)}}),
    // Best times and quit.
    path_row({{0, 1}, {4, 2}}),
    path_row({{0, 1}, {5, 116}, {1, cb(kCallbackQuit)}}),
}};

// The offsets are relative to kMenuOriginY, which screen_band adds, and item rows follow 19 apart.
int16_t menu_first_item_y(int32_t screen) {
    switch (screen) {
    case kMenuScreenOptions:
    case kMenuScreenPlayer1Options:
    case kMenuScreenPlayer2Options:
    case kMenuScreenTrackChoice:
        return -36;  // seven rows under the title picture
    case kMenuScreenGfxOptions:
        return -30;
    case kMenuScreenKeysPlayer1:
    case kMenuScreenKeysPlayer2:
        return -76;  // no title picture above
    case kMenuScreenBestTimes:
        return -80;  // the table fills the rest
    case kMenuScreenQuitConfirm:
    case kMenuScreenRestoreConfirm:
    case kMenuScreenResetGhostConfirm:
        return -5;   // under the question
    case kMenuScreenCarPlayer1:
    case kMenuScreenCarPlayer2:
        return -18;  // the band runs behind the name plate
    default:
        return -24;
    }
}

void menu_tree_build(SettingsBlock& settings, const MenuTreeCallbacks& callbacks) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        build_language(language, settings, callbacks);
    }
    // The title screen is rebuilt with its cursor kept. Its single item edits settings.language
    // from 0 to 4.
    const int32_t cursor = g_tree.title.cursor;
    g_tree.title = MenuScreen{};
    g_tree.title.tick = callbacks.tick;
    g_tree.title.key = callbacks.key;
    g_tree.title.actions = callbacks.actions;
    g_tree.title.count = 1;
    g_tree.title.items = &g_tree.title_item;
    g_tree.title.cursor = cursor;
    g_tree.title_item = MenuItem{};
    g_tree.title_item.value = &settings.language;
    g_tree.title_item.min = 0;
    g_tree.title_item.max = 4;
}

const ScreenTable& menu_screen_table(int32_t language) {
    return g_tree.tables[static_cast<size_t>(checked_language(language))];
}

MenuScreen* menu_title_screen() { return &g_tree.title; }

MenuScreen* menu_list_screen(int32_t language, int32_t entry) {
    // The title is not in any table, so it is answered first. Entries outside the list give null.
    if (entry == kListTitle) {
        return &g_tree.title;
    }
    if (entry < 0 || entry >= kScreenListCount) {
        return nullptr;
    }
    return menu_screen_table(language)[static_cast<size_t>(kScreenListTable[static_cast<size_t>(entry)])];
}

int32_t menu_language_of(const MenuScreen* screen) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        const auto& screens = g_tree.languages[static_cast<size_t>(language)].screens;
        // A pointer belongs to a language only if it lies inside that language's screens array.
        // The title screen and foreign pointers give -1.
        if (screen >= screens.data() && screen < screens.data() + screens.size()) {
            return language;
        }
    }
    return -1;
}

int32_t menu_list_entry_of(const MenuScreen* screen) {
    if (screen == nullptr) {
        return -1;
    }
    if (screen == &g_tree.title) {
        return kListTitle;
    }
    const int32_t language = menu_language_of(screen);
    if (language < 0) {
        return -1;
    }
    // A linear search over the list; a screen reached by no entry gives -1.
    for (int32_t entry = 0; entry < kScreenListCount; ++entry) {
        if (menu_list_screen(language, entry) == screen) {
            return entry;
        }
    }
    return -1;
}

void menu_tree_set_difficulty_max(int32_t max) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        // Every language is updated, so switching language keeps the bound. A later
        // menu_tree_build sets it again from the settings.
        menu_list_screen(language, kListGameOptions)->items[kGameOptionsItemDifficulty].max = max;
    }
}

void menu_tree_set_car_choice_max(int32_t max) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        // Both car screens are updated in every language; a rebuild sets the bound back to 0.
        menu_list_screen(language, kListCarPlayer1)->items[0].max = max;
        menu_list_screen(language, kListCarPlayer2)->items[0].max = max;
    }
}

}  // namespace zv
