/*
 * Draws every menu list of each language through the frontend's screen tick and records each drawn
 * text's box through an observer. SetUp loads the generated fonts, builds the menus and unlocks
 * every difficulty before it hooks the observer. TearDown unhooks the observer and then resets
 * state in reverse. The single test walks each screen, each cursor position, each value, the
 * split-screen car captions, every key name and the credits pages. After each frame draw_and_check
 * compares that frame's boxes with the frame rectangle and with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/image_registry.h"
#include "frontend/drawn_texts.h"
#include "frontend/menu_fonts.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_fixture.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/texts.h"
#include "platform/hidden_features.h"
#include "platform/input.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Every screen of every language, drawn with the generated fonts: each item with the cursor on it
// and each of its values, the split-screen car captions, the key names, the refusal message and
// the credits pages. Each text's glyph box must lie inside the 320 x 200 frame and no two texts may
// cover each other.
class MenuTextBoxes : public ::testing::Test {
protected:
    // cwd_ is built from the generated data directory, so the font and picture files SetUp loads
    // are looked up from there.
    MenuTextBoxes() : cwd_(test::generated_data_dir()) {}

    void SetUp() override {
        engine2d_init();
        sprite_pool_init();
        font_reset_for_tests();
        ASSERT_EQ(menu_fonts_load(), -1) << "the generated menu fonts load";
        test::fresh_frontend();
        frontend_build_menus();
        hidden_features().all_levels = 1;  // MIRROR among the difficulty values
        // Called after all_levels is set, because the difficulty item's max follows that flag;
        // without it the value loop would stop at novice.
        frontend_apply_difficulty_max();
        // Hooked last: from here on every drawn text reports its box to record_drawn_text, which
        // fills test::drawn_texts().
        text_set_box_observer(test::record_drawn_text);
    }
    void TearDown() override {
        // Unhooked first, before the fonts and texts the observer reports on are torn down.
        text_set_box_observer(nullptr);
        FrontendState& f = frontend_state();
        f.idle = 0.0;
        f.key_assigned = 0.0;
        // Restores idle, the key-assigned message and the settings the test overwrote, so the next
        // test starts from defaults.
        settings_defaults(f.settings);
        hidden_features_clear();
        font_exit();
        font_reset_for_tests();
        image_registry_reset();
        texts_reset();
    }

    // Draws the current screen once and checks what it drew.
    void draw_and_check(const std::string& where) {
        // Cleared per frame so only this frame's texts are compared; older boxes would otherwise
        // clash with the new ones.
        test::drawn_texts().clear();
        frontend_screen_tick();
        ++frames_;
        test::check_drawn_texts(where, {0, 0, kMenuFrameWidth, kMenuFrameHeight}, "frame");
    }

    // Counts every drawn frame so the test can show its loops really reached the screens.
    int frames_ = 0;

private:
    test::ScopedCwd cwd_;
};

// Indexed by language number; used only to label failures.
const char* kLanguageNames[kLanguageCount] = {"English", "German", "Italian", "Spanish", "Swedish", "French"};

TEST_F(MenuTextBoxes, EveryTextLiesInsideTheFrameAndClearOfTheOthers) {
    FrontendState& f = frontend_state();
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        frontend_switch_language(language);
        // main and multi hold the cursors that decide whether the car screens show their
        // split-screen captions.
        MenuScreen* main = menu_list_screen(language, kListMain);
        MenuScreen* multi = menu_list_screen(language, kListMultiPlayer);
        for (int32_t entry = 0; entry < kScreenListCount; ++entry) {
            if (entry == kListTitle) {
                continue;
            }
            MenuScreen* s = menu_list_screen(language, entry);
            ASSERT_NE(s, nullptr);
            const std::string screen = std::string(kLanguageNames[language]) + " screen " + std::to_string(entry);
            const bool car_choice = entry == kListCarPlayer1 || entry == kListCarPlayer2;
            // Car-choice screens are drawn twice: split 0 with the main cursor on item 0, split 1
            // with it on multi-player and the multi cursor on split screen.
            for (int32_t split = 0; split <= (car_choice ? 1 : 0); ++split) {
                main->cursor = split != 0 ? kMainItemMultiPlayer : 0;
                multi->cursor = kMultiItemSplitScreen;
                // std::max keeps one pass for a screen with no items, with item left null.
                for (int32_t i = 0; i < std::max(s->count, 1); ++i) {
                    MenuItem* item = s->count > 0 ? &s->items[i] : nullptr;
                    int32_t* value = item != nullptr ? item->value : nullptr;
                    const int32_t saved = value != nullptr ? *value : 0;
                    // Items with no value get lo = hi = 0, so the value loop still draws them
                    // once.
                    const int32_t lo = value != nullptr ? item->min : 0;
                    const int32_t hi = value != nullptr ? item->max : 0;
                    for (int32_t v = lo; v <= hi; ++v) {
                        if (value != nullptr) {
                            *value = v;
                        }
                        // Editable text fields are filled with "WWW" so their box is checked with
                        // that content; key-capture fields are left alone, since their first byte
                        // holds a scan code.
                        if (item != nullptr && item->field != nullptr && item->field->mode != kFieldKeyCapture) {
                            std::strcpy(reinterpret_cast<char*>(item->field->bytes), "WWW");
                        }
                        s->cursor = i;
                        // Restarting the engine on s makes it the current screen with the cursor
                        // and value just set.
                        menu_engine_start(s, 0);
                        draw_and_check(screen + " item " + std::to_string(i) + " value " + std::to_string(v) +
                                       (split != 0 ? " split screen" : ""));
                    }
                    // Puts the value back so later screens see the original setting.
                    if (value != nullptr) {
                        *value = saved;
                    }
                }
            }
            // Back to item 0, so screens after the car choice are not drawn in split-screen mode.
            main->cursor = 0;
            if (entry == kListKeysPlayer1 || entry == kListKeysPlayer2) {
                // Every key name in every field, and the refusal message over them.
                for (int32_t code = 1; code < kScanCodes; ++code) {
                    for (int32_t i = 0; i < s->count; ++i) {
                        s->items[i].field->bytes[0] = static_cast<uint8_t>(code);
                    }
                    s->cursor = 0;
                    menu_engine_start(s, 0);
                    // Even codes put the refusal message over the key names, odd codes draw them
                    // without it.
                    f.key_assigned = code % 2 == 0 ? kKeyAssignedUnits : 0.0;
                    draw_and_check(screen + " key " + std::to_string(code));
                }
                f.key_assigned = 0.0;
                // The fields' first bytes were overwritten with scan codes; defaults restore the
                // key settings.
                settings_defaults(f.settings);
            }
        }
        menu_engine_start(main, 0);
        for (int32_t page = 0; page < kCreditsPages; ++page) {
            // One tick into each page, e.g. page 2 at kCreditsStart + 2 * kCreditsPageTicks + 1.
            f.idle = kCreditsStart + page * kCreditsPageTicks + 1.0;
            draw_and_check(std::string(kLanguageNames[language]) + " credits page " + std::to_string(page));
        }
        f.idle = 0.0;
    }
    EXPECT_GT(frames_, 1000) << "the loops reached the screens";
}

}  // namespace
}  // namespace zv
