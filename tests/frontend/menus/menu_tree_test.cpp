/*
 * Drives the real menu screens one engine step per key, with each key posted by menu_post_key and
 * handled by menu_engine_step(1.0). SetUp resets the frontend, builds the menus, starts the title
 * and presses Return, so each test begins on the French main menu. Typed letters first pass
 * through a scripted event source and input_update, so the typed-character ring sees them before
 * the engine does. Tests check cursors, settings, the placed texts and last_sound. The
 * MenuLanguage test builds its menus itself from a configuration file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_fixture.h"
#include "frontend/menus/menu_keys.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/settings.h"
#include "frontend/texts.h"
#include "platform/config.h"
#include "platform/hidden_features.h"
#include "platform/input.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Events the scripted source hands to the input layer, consumed from the front.
std::vector<KeyEvent> g_script;

// Copies up to max queued events into out and removes them; returns 0 once the script is empty.
int32_t scripted(KeyEvent* out, int32_t max) {
    int32_t n = 0;
    while (n < max && !g_script.empty()) {
        out[n++] = g_script.front();
        g_script.erase(g_script.begin());
    }
    return n;
}

// The real screens and the frontend's key callback, driven one engine step per key, after the
// title has handed over to the French main menu.
class MenuTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrontendState& f = test::fresh_frontend();
        f.last_sound = -1;
        frontend_build_menus();
        menu_engine_start(menu_title_screen(), 0);
        // Return on the title hands over to the main menu.
        press(kKeyReturn);
    }
    void TearDown() override {
        // Detached so later tests' input updates never read g_script.
        input_set_event_source(nullptr);
        input_reset_for_tests();
        hidden_features_clear();
        texts_reset();
    }

    static void press(int32_t code) {
        menu_post_key(code);
        // One step of 1.0 handles the posted key before press returns.
        menu_engine_step(1.0);
    }
    // Chooses each item in turn with Enter.
    static void open(std::initializer_list<int32_t> items) {
        for (int32_t item : items) {
            menu_engine().current->cursor = item;
            press(kKeyReturn);
        }
    }
    // Types letters as the player would: through the input layer's ring of typed characters.
    static void type(std::initializer_list<int32_t> codes) {
        input_set_event_source(scripted);
        for (int32_t code : codes) {
            // Two events for the code, with second field 1 then 0; input_update reads both in one
            // call.
            g_script = {{code, 1, 0, 0}, {code, 0, 0, 0}};
            input_update();
            // The same code is then posted to the engine, after the typed character is already in
            // the ring.
            press(code);
        }
    }
    // Screens are looked up in the French lists because SetUp's Return switched the menus to
    // French.
    static MenuScreen* screen(int32_t entry) { return menu_list_screen(kLanguageFrench, entry); }
    static SettingsBlock& settings() { return frontend_state().settings; }
};

TEST_F(MenuTreeTest, TitleHandsOverToTheFrenchMainMenuAndUpWrapsToQuit) {
    ASSERT_EQ(menu_engine().current, screen(kListMain));
    EXPECT_EQ(settings().language, kLanguageFrench);
    // Seven cars are listed with nothing unlocked.
    EXPECT_EQ(frontend_state().car_list, (std::vector<int32_t>{0, 2, 3, 4, 5, 7, 8}));
    // Up from item 0 wraps to the last item, 4, plays the move sound and highlights QUITTER.
    press(kKeyUp);
    EXPECT_EQ(screen(kListMain)->cursor, 4);
    EXPECT_EQ(std::string(menu_placement(4, kLayerLabel).text.data()), "QUITTER");
    EXPECT_TRUE(menu_placement(4, kLayerLabel).highlighted);
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundMove);
}

TEST_F(MenuTreeTest, AKeyDuringTheCreditsOnlyEndsThem) {
    // An idle count past kCreditsStart means the credits are showing.
    frontend_state().idle = kCreditsStart + 5.0;
    press(kKeyDown);
    EXPECT_EQ(screen(kListMain)->cursor, 0);
    EXPECT_EQ(frontend_state().idle, 0.0);
    press(kKeyDown);
    EXPECT_EQ(screen(kListMain)->cursor, 1);
}

TEST_F(MenuTreeTest, LeftOnTheFirstCarShowsTheLastAndStartsTheSlide) {
    open({0, 1});
    ASSERT_EQ(menu_engine().current, screen(kListCarPlayer1));
    // Left from car 0 wraps to index 6, the last of the seven, and locks input for the slide.
    press(kKeyLeft);
    EXPECT_EQ(settings().car_choice_1, 6) << "seven cars with nothing unlocked";
    EXPECT_EQ(menu_engine().input_lock, kCarSlideUnits);
}

TEST_F(MenuTreeTest, SoundOptionsWrapTheirValues) {
    open({2, 2});
    ASSERT_EQ(menu_engine().current, screen(kListSoundOptions));
    struct Case {
        int32_t item;
        int32_t* value;
        int32_t start;
        int32_t key;
        int32_t expected;
        const char* shown;
    };
    // Each case sets its start value and presses one key on the same screen: sfx_volume wraps
    // between 0 and 10; cd_track runs from -1 (ALEATOIRE) through 0 (DEFAUT) to 7 and wraps both
    // ways.
    const Case cases[] = {
        {1, &settings().sfx_volume, 10, kKeyRight, 0, "0"},
        {1, &settings().sfx_volume, 0, kKeyLeft, 10, "10"},
        {2, &settings().cd_track, -1, kKeyLeft, 7, "7"},
        {2, &settings().cd_track, 7, kKeyRight, -1, "ALEATOIRE"},
        {2, &settings().cd_track, -1, kKeyRight, 0, "DEFAUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        *c.value = c.start;
        screen(kListSoundOptions)->cursor = c.item;
        press(c.key);
        EXPECT_EQ(*c.value, c.expected);
        EXPECT_EQ(std::string(menu_placement(c.item, kLayerValue).text.data()), c.shown);
    }
}

TEST_F(MenuTreeTest, DifficultyIsRefusedWithOnlyNoviceUnlocked) {
    open({2, 0});
    ASSERT_EQ(menu_engine().current, screen(kListGameOptions));
    // With only novice unlocked, Right is refused: difficulty stays 0 and the refused sound plays.
    press(kKeyRight);
    EXPECT_EQ(settings().difficulty, 0);
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundRefused);
    settings().difficulty_unlocked = 2;
    // Raising difficulty_unlocked alone does not move the item's max; this call does.
    frontend_apply_difficulty_max();
    press(kKeyRight);
    press(kKeyRight);
    EXPECT_EQ(settings().difficulty, 2);
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundMove);
    press(kKeyRight);
    EXPECT_EQ(settings().difficulty, 0) << "with more levels unlocked the value wraps";
}

TEST_F(MenuTreeTest, NetworkGameStaysOnMultiPlayerAndHostsHaveNoChampionship) {
    open({1, 1});
    EXPECT_EQ(menu_engine().current, screen(kListMultiPlayer)) << "no network game is ever found";
    // The host's path, walked by hand since the network layer never opens it.
    menu_navigate(1);
    ASSERT_EQ(menu_engine().current, screen(kListNetworkGame));
    menu_engine().current->cursor = 0;
    menu_navigate(1);
    ASSERT_EQ(menu_engine().current, screen(kListGameMode));
    // The depth is saved to show that choosing item 0 as host stays on the same screen without
    // pushing one.
    const int32_t depth = menu_engine().depth;
    open({0});
    EXPECT_EQ(menu_engine().current, screen(kListGameMode));
    EXPECT_EQ(menu_engine().depth, depth);
    open({1});
    EXPECT_EQ(menu_engine().current, screen(kListCarPlayer1));
}

TEST_F(MenuTreeTest, EscapeAndNoReturnToTheOpenerOfAConfirmation) {
    struct Case {
        std::initializer_list<int32_t> opener;
        int32_t item;
        int32_t list;
        int32_t confirm;
        int32_t key;
    };
    // Each case: the path to the opener, the item that opens the confirmation, the list it belongs
    // to, the confirmation list, and the key pressed with the cursor on No.
    const Case cases[] = {
        {{2}, 5, kListOptions, kListRestoreConfirm, kKeyEscape},
        {{2}, 6, kListOptions, kListResetGhostConfirm, kKeyReturn},
        {{}, 4, kListMain, kListQuitConfirm, kKeyEscape},
        {{}, 4, kListMain, kListQuitConfirm, kKeyReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "confirmation " << c.confirm << " key " << c.key);
        open(c.opener);
        open({c.item});
        ASSERT_EQ(menu_engine().current, screen(c.confirm));
        screen(c.confirm)->cursor = kConfirmItemNo;
        press(c.key);
        EXPECT_EQ(menu_engine().current, screen(c.list));
        EXPECT_EQ(screen(c.list)->cursor, c.item);
        EXPECT_EQ(frontend_state().quit_countdown, 0.0);
        // Escape back to depth 1, the main menu, so the next case's opener path starts from there.
        while (menu_engine().depth > 1) {
            press(kKeyEscape);
        }
    }
}

TEST_F(MenuTreeTest, RestoreSettingsKeepsTheUnlockedLevelAndLanguage) {
    settings().difficulty_unlocked = 2;
    std::strcpy(settings().slot_name[0].data(), "ABC");
    settings().sfx_volume = 3;
    // Options, Restore, then Yes: slot names and volume go back to defaults, unlocked level and
    // language stay.
    open({2, 5, kConfirmItemYes});
    EXPECT_EQ(menu_engine().current, screen(kListOptions));
    EXPECT_EQ(settings().difficulty_unlocked, 2);
    EXPECT_EQ(settings().language, kLanguageFrench);
    EXPECT_EQ(std::string(settings().slot_name[0].data()), "PL1");
    EXPECT_EQ(settings().sfx_volume, 10);
}

// A ghost file that stays (here a folder by that name) keeps the confirmation open with the
// refusal sound and a log line; ghosts never recorded are no failure.
TEST_F(MenuTreeTest, ResetGhostCarOnlyGoesBackWhenEveryGhostIsGone) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    dir.write("GHOSTS/TOKYOBUL.GST", "a ghost");
    // A folder named like a ghost file, holding a file, so removing it as a ghost fails.
    dir.write("GHOSTS/CAPETHOR.GST/stuck", "in the way");
    // Logging to file is on only around the reset, so the failure line lands in Default.fil.
    log_set_to_file(true);
    log_open();
    open({2, 6, kConfirmItemYes});
    log_close();
    log_set_to_file(false);
    EXPECT_EQ(menu_engine().current, screen(kListResetGhostConfirm));
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundRefused);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GHOSTS/TOKYOBUL.GST"));
    const std::string log = test::read_file_bytes(dir.path() / "Default.fil");
    // The logged path uses a backslash separator.
    EXPECT_NE(log.find("Cannot remove the ghost file GHOSTS\\CAPETHOR.GST\n"), std::string::npos) << log;

    std::filesystem::remove_all(dir.path() / "GHOSTS/CAPETHOR.GST");
    // With the folder gone, Yes again succeeds and returns to Options.
    open({kConfirmItemYes});
    EXPECT_EQ(menu_engine().current, screen(kListOptions));
}

TEST_F(MenuTreeTest, AHiddenWordTypedTwiceSwitchesItsEffectOnAndOff) {
    // T R E S K O D on the keys of the typed-character table.
    const std::initializer_list<int32_t> word = {0x14, 0x13, 0x12, 0x1F, 0x25, 0x18, 0x20};
    MenuItem& difficulty = screen(kListGameOptions)->items[kGameOptionsItemDifficulty];
    // Nothing unlocked: max 0. The word sets all_levels and raises max to 3; typing it again turns
    // both back.
    EXPECT_EQ(difficulty.max, 0);
    type(word);
    EXPECT_EQ(hidden_features().all_levels, 1);
    EXPECT_EQ(difficulty.max, 3);
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundActivate);
    type(word);
    EXPECT_EQ(hidden_features().all_levels, 0);
    EXPECT_EQ(difficulty.max, 0);
    // A second word sets its own flag and leaves all_levels off.
    type({0x10, 0x16, 0x17, 0x13, 0x14});  // Q U I R T
    EXPECT_EQ(hidden_features().invisible_cars, 1);
    EXPECT_EQ(hidden_features().all_levels, 0);
}

TEST_F(MenuTreeTest, OnlyOnePlayerGetsTheAnalogueDevice) {
    open({2, 3});
    ASSERT_EQ(menu_engine().current, screen(kListPlayer1Options));
    screen(kListPlayer1Options)->cursor = kPlayerOptionsItemControls;
    struct Case {
        int32_t other;
        int32_t start;
        int32_t key;
        int32_t expected;
    };
    // Worked examples with player 2 on 1: Right from 0 gives 3, and both Left and Right from 3
    // give 0.
    const Case cases[] = {
        {0, 0, kKeyRight, 1}, {1, 0, kKeyRight, 3}, {1, 3, kKeyRight, 0}, {1, 3, kKeyLeft, 0},
        {1, 0, kKeyLeft, 3},  {2, 0, kKeyRight, 3}, {3, 0, kKeyRight, 1}, {2, 2, kKeyLeft, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "other " << c.other << " from " << c.start << " key " << c.key);
        settings().controls_2 = c.other;
        settings().controls_1 = c.start;
        press(c.key);
        EXPECT_EQ(settings().controls_1, c.expected);
    }
}

TEST_F(MenuTreeTest, AKeyOfEitherPlayerIsAlreadyAssigned) {
    open({2, 3, 4});
    ASSERT_EQ(menu_engine().current, screen(kListKeysPlayer1));
    // Item 3 enters key capture mode.
    open({3});  // BRAKE: capture
    ASSERT_EQ(menu_engine().text_mode, kTextModeKeyCapture);
    const uint8_t brake = settings().keys_1[3];
    // A key held by player 2 is refused: brake unchanged, still capturing, refused sound, message
    // shown and input locked.
    press(settings().keys_2[6]);  // player 2's BOOST
    EXPECT_EQ(settings().keys_1[3], brake);
    EXPECT_EQ(menu_engine().text_mode, kTextModeKeyCapture);
    EXPECT_EQ(frontend_state().last_sound, kMenuSoundRefused);
    EXPECT_EQ(frontend_state().key_assigned, kKeyAssignedUnits);
    EXPECT_GT(menu_engine().input_lock, 0.0);
    // Steps out the lock so the next key is handled.
    while (menu_engine().input_lock > 0.0) {
        menu_engine_step(1.0);
    }
    press(settings().keys_1[0]);  // player 1's own TURN LEFT
    EXPECT_EQ(settings().keys_1[3], brake);
    while (menu_engine().input_lock > 0.0) {
        menu_engine_step(1.0);
    }
    // Pressing the key the item already holds ends capture without a conflict.
    press(brake);  // the key the item already holds is no conflict
    EXPECT_EQ(menu_engine().text_mode, kTextModeNone);
    open({3});
    // A free key is stored and shown by its name.
    press(0x22);  // G, used by nobody
    EXPECT_EQ(settings().keys_1[3], 0x22);
    EXPECT_EQ(std::string(menu_placement(3, kLayerValue).text.data()), "G");
}

// The configuration's `langue` replaces the title's switch to French: menus, texts and the race
// setup all follow it; without the key, or with a value it does not know, French stays.
TEST(MenuLanguage, TheConfiguredLanguageReplacesFrench) {
    struct Case {
        const char* ini;
        int32_t language;
    };
    // The key name is matched in any case and spaces around = are allowed; an empty file or an
    // unknown value leaves French.
    const Case cases[] = {
        {"langue = en\n", kLanguageEnglish}, {"LANGUE=DE\n", kLanguageGerman}, {"langue=it\n", kLanguageItalian},
        {"langue=es\n", kLanguageSpanish},   {"langue=sv\n", kLanguageSwedish}, {"langue=fr\n", kLanguageFrench},
        {"", kLanguageFrench},                {"langue=english\n", kLanguageFrench},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        test::TempDir dir;
        test::ScopedCwd cwd(dir.path());
        dir.write(kConfigFileName, c.ini);
        config_reset();
        input_reset_for_tests();
        FrontendState& f = frontend_state();
        settings_defaults(f.settings);
        // Swedish is set first so each case shows the language comes from the file, not the saved
        // settings.
        f.settings.language = kLanguageSwedish;  // what an older settings file may hold
        f.intro_pending = false;
        frontend_build_menus();
        menu_engine_start(menu_title_screen(), 0);
        menu_post_key(kKeyReturn);
        menu_engine_step(1.0);

        EXPECT_EQ(menu_engine().current, menu_list_screen(c.language, kListMain));
        EXPECT_EQ(f.settings.language, c.language);
        EXPECT_EQ(text_language(), c.language);
        EXPECT_EQ(race_setup_from_settings(f.settings, 1, 8).language, c.language);
        // Both reset so the next case reads only its own file.
        texts_reset();
        config_reset();
    }
}

}  // namespace
}  // namespace zv
