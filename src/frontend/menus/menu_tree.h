#pragma once

// The program's screens: the six languages' screen tables with their items bound to the settings
// record, the screen list whose cursors the settings keep, and the path table.

#include <array>
#include <cstdint>

#include "frontend/menus/menu_types.h"
#include "frontend/menus/texts_menu.h"

namespace zv {

struct SettingsBlock;

// The screen list, in the order of the settings' saved cursors.
enum ScreenListEntry : int32_t {
    kListMain,
    kListOptions,
    kListMultiPlayer,
    kListGameMode,
    kListCarPlayer1,
    kListCarPlayer2,
    kListTrackChoice,
    kListNetworkGame,
    kListWaitingRoom,
    kListGfxOptions,
    kListSoundOptions,
    kListPlayer1Options,
    kListPlayer2Options,
    kListKeysPlayer1,
    kListKeysPlayer2,
    kListGameOptions,
    kListBestTimes,
    kListJoystickPlayer1,
    kListJoystickPlayer2,
    kListPedalsPlayer1,
    kListPedalsPlayer2,
    kListTitle,
    kListQuitConfirm,
    kListRestoreConfirm,
    kListResetGhostConfirm,
    kScreenListCount
};

// Screen-table index of each screen-list entry (the title has none: -1).
extern const std::array<int16_t, kScreenListCount> kScreenListTable;

// Callback table entries.
enum MenuCallbackId : int32_t {
    kCallbackQuit = 0,
    kCallbackStartRace = 1,
    kCallbackNetworkGame = 2,
    kCallbackRestoreSettings = 3,
    kCallbackResetGhosts = 4,
    kMenuCallbackCount
};

// Items of the screens the frontend looks into.
constexpr int32_t kMainItemMultiPlayer = 1;
constexpr int32_t kMultiItemSplitScreen = 0;
constexpr int32_t kMultiItemNetworkGame = 1;
constexpr int32_t kGameOptionsItemDifficulty = 0;
constexpr int32_t kPlayerOptionsItemName = 0;
constexpr int32_t kPlayerOptionsItemControls = 2;
constexpr int32_t kConfirmItemYes = 0;
constexpr int32_t kConfirmItemNo = 1;

extern const MenuPath kMenuPathTable;

struct MenuTreeCallbacks {
    MenuTickCallback tick;
    MenuKeyCallback key;
    const KeyActionTable* actions;
};

// Builds every language's screens over `settings` (kept by pointer) with the given callbacks.
void menu_tree_build(SettingsBlock& settings, const MenuTreeCallbacks& callbacks);

const ScreenTable& menu_screen_table(int32_t language);
MenuScreen* menu_list_screen(int32_t language, int32_t entry);  // the title for kListTitle
MenuScreen* menu_title_screen();
// The screen-list entry of a screen of any language, or -1.
int32_t menu_list_entry_of(const MenuScreen* screen);
// The language whose tables hold a screen (the title answers -1).
int32_t menu_language_of(const MenuScreen* screen);

// Item range changes at run time.
void menu_tree_set_difficulty_max(int32_t max);
void menu_tree_set_car_choice_max(int32_t max);

// First item row of each screen (a visual y offset).
int16_t menu_first_item_y(int32_t screen_table_index);

}  // namespace zv
