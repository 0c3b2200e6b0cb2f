/*
 * Tests the menu engine on a small screen tree built in the fixture: cursor movement, value
 * actions, navigation through the path rows and the callback, the leave flag, text entry and key
 * capture fields, and the input lock, plus the time base and the key tables. Every key goes
 * through press, which posts it and runs one engine step of 1.0, so it is handled before the next
 * check. SetUp resets the engine and rebuilds every screen and item, so cursors and values start
 * fresh in each test. The engine keeps pointers into the fixture's members, which live for the
 * whole test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/menu_panels.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_keys.h"

namespace zv {
namespace {

// A small tree made here: screen 0 (root) with four items, screen 1 with two values, screen 2
// with a name field and a key capture. Path: root item 1 -> screen 1, root item 2 -> screen 2,
// root item 3 -> callback 0.
class MenuEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu_engine_reset();
        // g_calls is static and shared by every test, so it is emptied here.
        g_calls.clear();
        root_items_.fill(MenuItem{});
        for (MenuItem& item : root_items_) {
            item.enabled = 1;
        }
        // The root uses the pristine key table, whose cursor moves wrap; a screen with a null
        // table stops at the ends instead.
        root_ = {nullptr, nullptr, &menu_key_table_pristine(), 4, root_items_.data(), 0};
        // Value item ranges 0 to 3 and -1 to 7; the value test below expects wrap and clamp at 0
        // and 3.
        value_items_[0] = MenuItem{&values_[0], 0, 3};
        value_items_[1] = MenuItem{&values_[1], -1, 7};
        values_screen_ = {nullptr, nullptr, nullptr, 2, value_items_.data(), 0};
        name_field_ = TextField{};
        name_field_.bytes = name_.data();
        // With max_length 4 the name test expects at most three characters.
        name_field_.max_length = 4;
        name_field_.mode = kFieldEntryOnEnter;
        key_field_ = TextField{};
        // The capture field stores one scan code byte in key_.
        key_field_.bytes = &key_;
        key_field_.max_length = 1;
        key_field_.mode = kFieldKeyCapture;
        field_items_[0] = MenuItem{};
        field_items_[0].field = &name_field_;
        field_items_[1] = MenuItem{};
        field_items_[1].field = &key_field_;
        fields_screen_ = {nullptr, nullptr, &menu_key_table_pristine(), 2, field_items_.data(), 0};
        table_.fill(nullptr);
        table_[1] = &values_screen_;
        table_[2] = &fields_screen_;
        path_ = MenuPath{};
        // One row for each route in the class comment; root item 0 has no row, so Return on it
        // does nothing.
        path_[0][0] = {2, 1};
        path_[1][0] = {3, 2};
        path_[2][0] = {4, -1};
        // Records each callback call so tests can check its parameter and action.
        callbacks_[0] = [](int32_t param, int32_t action) { g_calls.push_back({param, action}); };
        menu_engine_set_tree(&table_, &path_, callbacks_.data(), 1);
        menu_engine_start(&root_, 0);
    }

    static void press(int32_t code) {
        menu_post_key(code);
        menu_engine_step(1.0);
    }
    // Each character is a scan code; the uint8_t cast keeps bytes above 0x7F from turning into
    // negative codes.
    static void type(const char* keys) {
        for (const char* k = keys; *k != '\0'; ++k) {
            press(static_cast<uint8_t>(*k));
        }
    }
    // Reads name_ up to its terminator, which must lie inside the four bytes.
    std::string name() const { return std::string(reinterpret_cast<const char*>(name_.data())); }

    // static inline gives the callback lambda, which captures nothing, a single list to write to.
    static inline std::vector<std::array<int32_t, 2>> g_calls;
    std::array<MenuItem, 4> root_items_{};
    MenuScreen root_{};
    std::array<int32_t, 2> values_{};
    std::array<MenuItem, 2> value_items_{};
    MenuScreen values_screen_{};
    std::array<uint8_t, 4> name_{};
    uint8_t key_ = 0;
    TextField name_field_{};
    TextField key_field_{};
    std::array<MenuItem, 2> field_items_{};
    MenuScreen fields_screen_{};
    ScreenTable table_{};
    MenuPath path_{};
    std::array<MenuCallback, 1> callbacks_{};
};

TEST_F(MenuEngineTest, CursorWrapsWithTheMenuTableAndStopsWithTheDefault) {
    struct Case {
        const KeyActionTable* table;
        int32_t start;
        int32_t key;
        int32_t expected;
    };
    const Case cases[] = {
        {&menu_key_table_pristine(), 3, kKeyDown, 0},
        {&menu_key_table_pristine(), 0, kKeyUp, 3},
        {&menu_key_table_pristine(), 1, kKeyDown, 2},
        {nullptr, 3, kKeyDown, 3},
        {nullptr, 0, kKeyUp, 0},
        {nullptr, 1, kKeyUp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " key " << c.key);
        root_.actions = c.table;
        root_.cursor = c.start;
        // Entered after the case sets the screen's table and cursor, before the key is pressed.
        menu_navigate(0);
        press(c.key);
        EXPECT_EQ(root_.cursor, c.expected);
    }
}

TEST_F(MenuEngineTest, DisabledItemsAreSkippedAndAllDisabledHoldsTheCursor) {
    // With items 1 and 2 disabled, Down from 0 skips to 3, and the next Down wraps to 0.
    root_items_[1].enabled = 0;
    root_items_[2].enabled = 0;
    press(kKeyDown);
    EXPECT_EQ(root_.cursor, 3);
    press(kKeyDown);
    EXPECT_EQ(root_.cursor, 0);
    for (MenuItem& item : root_items_) {
        item.enabled = 0;
    }
    press(kKeyDown);
    press(kKeyUp);
    EXPECT_EQ(root_.cursor, 0);
    press(kKeyReturn);
    // With every item disabled, Up and Down leave the cursor at 0 and Return does not leave the
    // root.
    EXPECT_EQ(menu_engine().current, &root_) << "a disabled item does not lead anywhere";
}

TEST_F(MenuEngineTest, ValueActionsWrapClampAndJumpToTheEnds) {
    struct Case {
        int32_t start;
        int32_t action;
        int32_t expected;
    };
    // The sign of an action gives the direction: wrap goes from 3 past the top to 0, clamp stops
    // at 3 and 0, and end jumps straight to 3 or 0.
    const Case cases[] = {
        {3, kActionValueWrap, 0},   {0, -kActionValueWrap, 3}, {3, kActionValueClamp, 3},
        {0, -kActionValueClamp, 0}, {1, kActionValueClamp, 2}, {1, kActionValueEnd, 3},
        {2, -kActionValueEnd, 0},
    };
    // Screen 1 runs on a table whose key 0x20 carries the action under test.
    static KeyActionTable table{};
    values_screen_.actions = &table;
    root_.cursor = 1;
    press(kKeyReturn);
    ASSERT_EQ(menu_engine().current, &values_screen_);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " action " << c.action);
        // The int8_t cast stores negative actions in the table.
        table[0x20] = static_cast<int8_t>(c.action);
        values_[0] = c.start;
        press(0x20);
        EXPECT_EQ(values_[0], c.expected);
    }
    value_items_[0].enabled = 0;
    table[0x20] = kActionValueWrap;
    values_[0] = 1;
    press(0x20);
    EXPECT_EQ(values_[0], 1) << "a disabled item keeps its value";
}

TEST_F(MenuEngineTest, NavigationFollowsThePathAndReopensOnTheChosenItem) {
    root_.cursor = 1;
    press(kKeyReturn);
    EXPECT_EQ(menu_engine().current, &values_screen_);
    EXPECT_EQ(menu_engine().depth, 1);
    values_screen_.cursor = 1;
    // Escape returns to root with its cursor still 1, and the values screen keeps its own cursor
    // for the next visit.
    press(kKeyEscape);
    EXPECT_EQ(menu_engine().current, &root_);
    EXPECT_EQ(root_.cursor, 1);
    press(kKeyReturn);
    EXPECT_EQ(values_screen_.cursor, 1) << "cursor memory";
    press(kKeyEscape);

    root_.cursor = 3;
    press(kKeyReturn);
    ASSERT_EQ(g_calls.size(), 1u);
    // Root item 3 calls callback 0 with parameter 0 and the activate action.
    EXPECT_EQ(g_calls[0], (std::array<int32_t, 2>{0, kActionActivate}));
    EXPECT_EQ(menu_engine().current, &root_) << "a callback target pushes no screen";
    EXPECT_EQ(menu_engine().depth, 0);

    root_.cursor = 0;
    press(kKeyReturn);
    EXPECT_EQ(menu_engine().current, &root_) << "no row matches: nothing happens";
}

TEST_F(MenuEngineTest, BackAtTheRootSetsTheLeaveFlagOnce) {
    // At depth 0 Escape has no screen to go back to, so the root stays current.
    press(kKeyEscape);
    EXPECT_EQ(menu_engine().current, &root_);
    EXPECT_EQ(menu_step(28), -1);
    EXPECT_EQ(menu_step(56), 1);
}

TEST_F(MenuEngineTest, NameFieldKeepsThreeCharactersAndTheLastIsReplaced) {
    root_.cursor = 2;
    press(kKeyReturn);
    ASSERT_EQ(menu_engine().current, &fields_screen_);
    // Copies "PL1" with its terminator, filling all four bytes.
    std::memcpy(name_.data(), "PL1", 4);
    press(kKeyReturn);
    // Return starts an entry, and the edit buffer begins with the stored name.
    EXPECT_EQ(menu_engine().text_mode, kTextModeEntry);
    EXPECT_EQ(std::string(menu_engine().edit.data()), "PL1");
    press(kKeyBackspace);
    press(kKeyBackspace);
    press(kKeyBackspace);
    // Scan codes of A, Z, E, R on the French layout.
    type("\x10\x11\x12\x13");
    EXPECT_EQ(std::string(menu_engine().edit.data()), "AZR");
    EXPECT_EQ(name(), "PL1") << "nothing is written before Enter";
    // The value placement shows the edit buffer followed by a '|' mark.
    EXPECT_EQ(menu_placement(0, kLayerValue).text.data(), std::string("AZR|"));
    press(kKeyDown);
    EXPECT_EQ(fields_screen_.cursor, 0) << "moves wait until the entry ends";
    press(kKeyReturn);
    EXPECT_EQ(menu_engine().text_mode, kTextModeNone);
    EXPECT_EQ(name(), "AZR");
    press(kKeyReturn);
    // W on the French layout.
    type("\x2C");  // W
    press(kKeyEscape);
    EXPECT_EQ(name(), "AZR") << "Escape leaves the entry without copying";
    EXPECT_EQ(menu_engine().current, &fields_screen_);
}

TEST_F(MenuEngineTest, KeyCaptureRefusesReservedKeysAndStoresTheNext) {
    root_.cursor = 2;
    press(kKeyReturn);
    fields_screen_.cursor = 1;
    key_ = 0x1E;
    // Rebuilds the placements after key_ is changed directly.
    menu_navigate(0);
    // Code 0x1E shows as Q, the key at that place on the French layout.
    EXPECT_EQ(menu_placement(1, kLayerValue).text.data(), std::string("Q"));
    press(kKeyReturn);
    EXPECT_EQ(menu_engine().text_mode, kTextModeKeyCapture);
    // Each reserved code is refused and leaves the capture waiting.
    for (int32_t reserved : {0x3B, 0x01, 0x19, 0x58}) {
        press(reserved);
        EXPECT_EQ(menu_engine().text_mode, kTextModeKeyCapture) << reserved;
    }
    press(kKeyLeft);
    EXPECT_EQ(key_, kKeyLeft);
    EXPECT_EQ(menu_engine().text_mode, kTextModeNone);
    EXPECT_EQ(menu_placement(1, kLayerValue).text.data(), std::string("GAUCHE"));
    // The capture takes the key, so Left is not also applied as a cursor move.
    EXPECT_EQ(fields_screen_.cursor, 1) << "the captured key does not also move the cursor";
}

TEST_F(MenuEngineTest, LockedInputDropsKeysUntilItRunsOut) {
    // The press below runs one step, and the Down posted during the lock is dropped.
    menu_lock_input(54.0);
    press(kKeyDown);
    EXPECT_EQ(root_.cursor, 0);
    menu_engine_step(1.0);
    // After two one-unit steps the 54.0 lock reads exactly 0.0.
    EXPECT_EQ(menu_engine().input_lock, 0.0);
    press(kKeyDown);
    EXPECT_EQ(root_.cursor, 1);
}

TEST(MenuTimeBase, WholeTicksThenTheRemainder) {
    MenuTimeBase base;
    menu_time_base_start(base, 0);
    // 70 units give 2.52 ticks: two whole ticks of weight 1 and a last one of 0.52.
    const MenuTicks a = menu_time_base_ticks(base, 70);  // 2.52 ticks
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.weight(0), 1.0);
    EXPECT_EQ(a.weight(1), 1.0);
    EXPECT_NEAR(a.weight(2), 0.52, 1e-9);
    // Asking again at the same time still returns one tick, of weight 0.01.
    const MenuTicks zero = menu_time_base_ticks(base, 70);
    ASSERT_EQ(zero.count, 1);
    EXPECT_EQ(zero.weight(0), 0.01);
    // A gap of 10000 units is not counted in full: elapsed is held at 10.8, split as 10 whole
    // ticks and one of 0.8.
    const MenuTicks late = menu_time_base_ticks(base, 70 + 10000);
    EXPECT_EQ(late.elapsed, 10.8);
    EXPECT_EQ(late.count, 11);
}

TEST(MenuKeys, NamesPermissionsAndTheFrenchLayout) {
    // Codes without a name show as DIK followed by the code in hex.
    EXPECT_STREQ(key_name(0x00), "DIK 00");
    EXPECT_STREQ(key_name(0x6F), "DIK 6F");
    EXPECT_STREQ(key_name(0x1C), "ENTREE");
    EXPECT_STREQ(key_name(0x29), "CARRE");
    EXPECT_STREQ(key_name(0x46), "ARR DEF");
    EXPECT_STREQ(key_name(0x91), "@");
    EXPECT_STREQ(key_name(0xD3), "SUPPR");
    EXPECT_STREQ(key_name(0xFB), "PAD DROITE");
    int32_t refused = 0;
    for (int32_t code = 0; code < 256; ++code) {
        refused += key_assignable(code) ? 0 : 1;
    }
    // 18 of the 256 codes cannot be assigned.
    EXPECT_EQ(refused, 18);
    EXPECT_FALSE(key_assignable(0x4E));
    EXPECT_TRUE(key_assignable(0x1D));
    EXPECT_EQ(text_entry_character(0x10), 'A');
    EXPECT_EQ(text_entry_character(0x28), 'U');
    EXPECT_EQ(text_entry_character(0x2B), '*');
    EXPECT_EQ(text_entry_character(0x39), ' ');
    EXPECT_EQ(text_entry_character(0x53), '.');
    // Codes with no text character give '\0'.
    EXPECT_EQ(text_entry_character(0x0E), '\0');
    EXPECT_EQ(text_entry_character(0x54), '\0');
}

}  // namespace
}  // namespace zv
