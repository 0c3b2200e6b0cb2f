#pragma once

// The menu item texts of the six languages. Every language has the same screens with the same
// items and the same value texts in the same order; only the texts and, where a long text needs
// it, an x position differ. The menu tree points the text part of its item visuals at these.

#include <array>
#include <cstdint>

namespace zv {

// Screen-table indices of the screens that carry items (the title has none).
inline constexpr int kMenuScreenMultiPlayer = 0;
inline constexpr int kMenuScreenMain = 1;
inline constexpr int kMenuScreenBestTimes = 2;
inline constexpr int kMenuScreenOptions = 4;
inline constexpr int kMenuScreenNetworkGame = 5;
inline constexpr int kMenuScreenGameMode = 16;
inline constexpr int kMenuScreenGfxOptions = 20;
inline constexpr int kMenuScreenSoundOptions = 21;
inline constexpr int kMenuScreenPlayer1Options = 22;
inline constexpr int kMenuScreenPlayer2Options = 23;
inline constexpr int kMenuScreenGameOptions = 24;
inline constexpr int kMenuScreenKeysPlayer1 = 38;
inline constexpr int kMenuScreenKeysPlayer2 = 39;
inline constexpr int kMenuScreenCarPlayer1 = 48;
inline constexpr int kMenuScreenCarPlayer2 = 49;
inline constexpr int kMenuScreenJoystickPlayer1 = 54;
inline constexpr int kMenuScreenJoystickPlayer2 = 55;
inline constexpr int kMenuScreenPedalsPlayer1 = 70;
inline constexpr int kMenuScreenPedalsPlayer2 = 71;
inline constexpr int kMenuScreenTrackChoice = 96;
inline constexpr int kMenuScreenWaitingRoom = 112;
inline constexpr int kMenuScreenQuitConfirm = 116;
inline constexpr int kMenuScreenRestoreConfirm = 117;
inline constexpr int kMenuScreenResetGhostConfirm = 118;

inline constexpr int kMenuTextScreenCount = 24;
inline constexpr int kMenuMaxItems = 8;
inline constexpr int kMenuMaxValueTexts = 11;  // SFX VOLUME: 0..10

// One item in one language. The x positions are item-visual offsets: the text's left edge lands
// on frame column 147 + x (the frame's centre minus 13 pixels).
struct MenuItemTexts {
    const char* label;      // null: the item shows no label
    int16_t label_x;
    int16_t value_x;
    int16_t first_value;    // the value that values[0] names
    int16_t value_count;    // 0: the value is not shown as one of these texts
    std::array<const char*, kMenuMaxValueTexts> values;
};

struct MenuScreenTexts {
    int16_t screen;         // index in the screen table
    int16_t count;          // items in use
    std::array<MenuItemTexts, kMenuMaxItems> items;
};

using MenuLanguageTexts = std::array<MenuScreenTexts, kMenuTextScreenCount>;

// The screens of one language, in ascending screen index. An unknown language reads as the
// default language.
const MenuLanguageTexts& menu_texts(int language);

// One screen's texts, or null when that screen-table index holds no screen with items.
const MenuScreenTexts* menu_screen_texts(int language, int screen);

// The text that names a value of an item, or null when the item has no text for that value.
const char* menu_value_text(const MenuItemTexts& item, int value);

}  // namespace zv
