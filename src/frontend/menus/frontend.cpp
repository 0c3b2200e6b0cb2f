// The frontend inside the game flow: entry, the per-pass menu tick with its countdowns, and the
// exit that hands the settings to the race or ends the program.
#include "frontend/menus/frontend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "audio/music_cd.h"
#include "audio/sample_bank.h"
#include "audio/sound.h"
#include "audio/sound_catalogue.h"
#include "audio/voices.h"
#include "display/display.h"
#include "engine/draw2d.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_carousel.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_film.h"
#include "frontend/menus/menu_keys.h"
#include "frontend/menus/menu_pictures.h"
#include "frontend/menus/menu_track_choice.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/texts.h"
#include "platform/data_file.h"
#include "platform/game_clock.h"
#include "platform/hidden_features.h"
#include "platform/input.h"
#include "platform/random.h"
#include "race/race_setup.h"

namespace zv {
namespace {

// The frontend's one record for the whole run; frontend_enter resets the fields that belong to one
// visit, while intro_pending, no_sound_notice_shown and settings_loaded carry over from visit to
// visit.
FrontendState g_front;

constexpr const char* kMenuPaletteFile = "quorvath\\data\\menu.col";
constexpr const char* kMenuShadeFile = "quorvath\\data\\menu.tab";
// The 768 palette bytes are read starting 8 bytes into the palette file.
constexpr int32_t kPaletteOffset = 8;
constexpr int32_t kDefaultMusicTrack = 7;
// Written as network_state by frontend_menu_commit, which never sets up a network game.
constexpr int32_t kNetworkRoleNone = 2;

// Sound start for the menus: 1 working, 0 no sound, 2 no device.
enum SoundStart : int32_t { kSoundNone = 0, kSoundWorking = 1, kSoundNoDevice = 2 };

// The menu sample bank is loaded into slot 0 and the master volume set to its top of 65535 only
// when the device opened and reports itself enabled.
int32_t menu_sound_start() {
    if (!sound_open(SoundConfig{})) {
        return kSoundNone;
    }
    if (!sound_enabled()) {
        return kSoundNoDevice;
    }
    sample_load_slot(kMenuSoundDir, kSoundBankMenu, 0);
    sound_set_master_volume(65535);
    return kSoundWorking;
}

// palette_loaded is true only when all 768 bytes arrived; otherwise frontend_enter leaves the
// display palette as it was. The shade table is allocated on the first visit only and kept until
// frontend_exit frees it.
void load_menu_look() {
    g_front.palette_loaded =
        data_read_at(kMenuPaletteFile, kPaletteOffset, g_front.palette.data(), 768) == 768;
    if (g_front.shade == nullptr) {
        g_front.shade = alloc_blend_table();
    }
    // If allocation failed, no table is filled and the opaque table is selected below instead.
    if (g_front.shade != nullptr &&
        data_read_at(kMenuShadeFile, 0, g_front.shade, kBlendTableBytes) != kBlendTableBytes) {
        // Without the file the sprites still draw: colour 0 see-through, every other colour opaque.
        for (int32_t s = 0; s < 256; ++s) {
            for (int32_t d = 0; d < 256; ++d) {
                // Entry s * 256 + d is the result of source colour s over destination d: [0 * 256
                // + 17] gives 17 (see-through), [5 * 256 + 17] gives 5.
                g_front.shade[s * 256 + d] = static_cast<uint8_t>(s == 0 ? d : s);
            }
        }
    }
    set_blend_table(g_front.shade != nullptr ? g_front.shade : opaque_blend_table());
}

// Copies the whole menu frame onto display page 0 and shows that page; frontend_tick calls it once
// per pass after the menu step.
void present() {
    DisplaySurface* page = display_page(0);
    display_blit(g_front.frame.data(), kMenuFrameWidth, 0, 0, kMenuFrameWidth, kMenuFrameHeight, page, 0, 0);
    display_show_page(page);
}

void begin_drawing() {
    // Points 2D drawing at the menu frame, with kMenuFrameWidth as both pitch and width, and
    // selects the same blend table load_menu_look chose.
    draw_set_destination(g_front.frame.data(), kMenuFrameWidth, kMenuFrameWidth, kMenuFrameHeight, 8);
    set_blend_table(g_front.shade != nullptr ? g_front.shade : opaque_blend_table());
}

// Clears the frame and shows the page at once, so it works before the menus are built; line2 is
// optional and uses the value font.
void draw_message_page(const char* line1, int32_t y1, const char* line2, int32_t y2) {
    g_front.frame.fill(0);
    begin_drawing();
    draw_text_aligned(line1, kFontLabelHighlighted, 160, y1, 1);
    if (line2 != nullptr) {
        draw_text_aligned(line2, kFontValueHighlighted, 160, y2, 1);
    }
    present();
}

// Input layer callback: every press is a pending menu key; any key skips the intro film.
void on_input_key(int32_t down, int32_t key) {
    // Releases are ignored; only presses go on.
    if (down == 0) {
        return;
    }
    // The press that skips the film is still posted to the menu.
    if (g_front.intro.running) {
        intro_skip();
    }
    menu_post_key(key);
}

// Each list entry's saved cursor is applied to that screen in every language, clamped to its
// items: a saved 9 on a 4-item screen gives 3, and a screen with no items gets 0 through max(count
// - 1, 0).
void restore_cursors() {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t entry = 0; entry < kScreenListCount; ++entry) {
            MenuScreen* s = menu_list_screen(language, entry);
            if (s != nullptr) {
                s->cursor = std::clamp(g_front.settings.saved_cursors[static_cast<size_t>(entry)], 0,
                                       std::max(s->count - 1, 0));
            }
        }
    }
}

// Reads the current language's main and multi-player screens without a null check, so both must
// exist.
bool split_screen_chosen() {
    const int32_t lang = g_front.language;
    return menu_list_screen(lang, kListMain)->cursor == kMainItemMultiPlayer &&
           menu_list_screen(lang, kListMultiPlayer)->cursor == kMultiItemSplitScreen;
}

// Starts only when neither countdown runs, so a second request neither restarts the quit nor
// overlaps a race start; run_countdowns advances it only while it is above 0.
void start_quit_countdown() {
    if (g_front.quit_countdown <= 0.0 && g_front.start_countdown <= 0.0) {
        menu_lock_input(kLockOnCountdownUnits);
        g_front.quit_countdown = kMenuZeroTicks;
    }
}

// settings_save logs why a save failed; the game goes on either way.
void commit_and_save() {
    // The menu's cursors and choices are committed into the settings first, so the file holds what
    // the player left on screen.
    settings_commit(g_front.settings, frontend_menu_commit());
    settings_save(g_front.settings);
}

// The chooser gets the chosen track, the default 7, the disc's track count, and a picker that
// returns 1 to count.
int32_t music_track() {
    return music_track_for_choice(g_front.settings.cd_track, kDefaultMusicTrack, cd_state().track_count,
                                  [](int32_t count) { return 1 + zv_rand() % count; });
}

// weight is this tick's share of a whole tick; units run at 27 per tick. A countdown that reaches
// 28.8 ticks saves the settings, sets the result and returns before the other timers; a race start
// also clears intro_pending, so the intro does not play again this run.
void run_countdowns(double weight) {
    if (g_front.quit_countdown > 0.0) {
        g_front.quit_countdown += weight;
        if (g_front.quit_countdown >= kCountdownTicks) {
            commit_and_save();
            g_front.result = kMenuQuit;
            return;
        }
    }
    if (g_front.start_countdown > 0.0) {
        g_front.start_countdown += weight;
        if (g_front.start_countdown >= kCountdownTicks) {
            commit_and_save();
            g_front.intro_pending = false;
            g_front.result = kMenuStartRace;
            return;
        }
    }
    if (g_front.key_assigned > 0.0) {
        // Drains toward 0 and stops there: 1100 units at 27 per tick last about 41 ticks.
        g_front.key_assigned = std::max(0.0, g_front.key_assigned - kUnitsPerTick * weight);
    }
    g_front.music_check += kUnitsPerTick * weight;
    if (g_front.music_check >= kMusicCheckUnits) {
        // Subtracting keeps the leftover units, so the music check keeps a steady period of about
        // 74 ticks (2000 / 27).
        g_front.music_check -= kMusicCheckUnits;
        if (g_front.settings.cd_music != 0 && !cd_is_playing()) {
            frontend_start_menu_music();
        }
    }
}

// Idle time does not grow on the title or the waiting room. At 3780 ticks it drops back by 2700,
// so 3780.5 becomes 1080.5 and the credits loop without falling below their start; frontend_key
// sets it back to 0 on a key.
void run_idle_timer(double weight, int32_t entry) {
    if (entry == kListTitle || entry == kListWaitingRoom) {
        return;
    }
    g_front.idle += weight;
    if (g_front.idle >= kCreditsWrap) {
        g_front.idle -= kCreditsWrap - kCreditsStart;
    }
}

void feed_joysticks(int32_t entry) {
    // A player's stick is read only when that player's controls setting is not 0, and not while
    // the other player chooses a car.
    const bool used[2] = {
        g_front.settings.controls_1 != 0 && entry != kListCarPlayer2,
        g_front.settings.controls_2 != 0 && entry != kListCarPlayer1,
    };
    if (!used[0] && !used[1]) {
        return;
    }
    // One poll serves both slots; each slot's latch lasts across ticks and goes to
    // joystick_menu_keys, which fills up to 6 keys that are posted like key presses.
    joystick_poll();
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (!used[slot]) {
            continue;
        }
        std::array<int32_t, 6> keys{};
        const int32_t n = joystick_menu_keys(joystick_record(slot), g_front.latches[static_cast<size_t>(slot)], keys);
        for (int32_t i = 0; i < n; ++i) {
            menu_post_key(keys[static_cast<size_t>(i)]);
        }
    }
}

// Applies a volume only when its setting changed; frontend_enter sets both applied values to -1,
// so the first tick applies both. CD music 10 gives 255 (10 x 25.5); effects clamped to 10 give
// 65530. With sound not working the effects value is still marked applied and is not retried until
// it changes.
void apply_sound_settings() {
    const SettingsBlock& s = g_front.settings;
    if (s.cd_music != g_front.applied_cd_music) {
        g_front.applied_cd_music = s.cd_music;
        cd_set_volume(static_cast<int32_t>(s.cd_music * 25.5));
    }
    if (s.sfx_volume != g_front.applied_sfx_volume) {
        g_front.applied_sfx_volume = s.sfx_volume;
        if (g_front.sound_working) {
            sound_set_master_volume(std::clamp(s.sfx_volume, 0, 10) * 6553);
        }
    }
}

// Player 2's steering keys work the car choice while player 2 chooses; Backspace edits instead
// of going back while a text is entered.
void maintain_key_table(int32_t entry) {
    const KeyActionTable& pristine = menu_key_table_pristine();
    // Rebuilt from the pristine table each tick, so changes made for an earlier screen never
    // linger.
    g_front.menu_table = pristine;
    if (entry == kListCarPlayer2) {
        // keys_2 entries 0 to 3 get value down, value up, previous and next; only codes with no
        // pristine action take them, so a menu key keeps its own meaning.
        const int8_t actions[4] = {-kActionValueWrap, kActionValueWrap, -kActionNextWrap, kActionNextWrap};
        for (size_t i = 0; i < 4; ++i) {
            const uint8_t code = g_front.settings.keys_2[i];
            if (pristine[code] == 0) {
                g_front.menu_table[code] = actions[i];
            }
        }
    }
    if (menu_engine().text_mode != kTextModeNone) {
        g_front.menu_table[kKeyBackspace] = 0;
    }
}

// The confirmations always open on NO.
void reset_confirmations(const MenuScreen* current) {
    // Every confirmation screen other than the one on show, in every language, is put back on NO
    // each tick, so the one on show keeps the player's moves and opens on NO the next time.
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t entry : {kListQuitConfirm, kListRestoreConfirm, kListResetGhostConfirm}) {
            MenuScreen* s = menu_list_screen(language, entry);
            if (s != nullptr && s != current) {
                s->cursor = kConfirmItemNo;
            }
        }
    }
}

// Runs in place of the menus while the notice is up. Enter is cleared so the menu does not also
// see it, and the engine restarts on its current screen at the current time.
void no_sound_notice_tick() {
    input_update();
    if (key_pressed(kKeyReturn) != 0) {
        clear_key_pressed(kKeyReturn);
        g_front.no_sound_notice = false;
        menu_engine_start(menu_engine().current, current_time());
        return;
    }
    draw_message_page(kNoSoundCardText, 90, kPressEnterToContinueText, 110);
}

// The track picture follows the cursor from the tick after the move, like a slide after its key.
void follow_track_cursor(int32_t entry) {
    const MenuScreen* s = menu_engine().current;
    // Asks for a new picture only when the highlight differs from the cursor, so each move starts
    // one change.
    if (entry == kListTrackChoice && s != nullptr && menu_track_choice_state().highlighted != s->cursor) {
        menu_track_choice_cursor(s->cursor);
    }
}

// The frontend's timers run tick by tick just before the engine's step of the same tick, so a
// slide or zoom started by a key counts the same ticks as the input lock the key set.
void run_menu_tick(const MenuTicks& ticks, int32_t index) {
    // Index 0 is the frame's first tick, so the carousel turns once per frame.
    if (index == 0) {
        menu_carousel_turn(ticks.elapsed);  // once per frame, by the frame's elapsed ticks
    }
    // Once a result is set, the frame's remaining ticks run no timers, so a countdown fires only
    // once.
    if (g_front.result != kMenuStay) {
        return;
    }
    const double weight = ticks.weight(index);
    const int32_t entry = menu_list_entry_of(menu_engine().current);
    feed_joysticks(entry);
    if (entry == kListTitle) {
        // A Return press is posted every tick while the title is current; frontend_key turns it
        // into title_enter.
        menu_post_key(kKeyReturn);
    }
    intro_tick(weight);
    run_countdowns(weight);
    run_idle_timer(weight, entry);
    // The iris runs from 0, as title_enter starts it, to 28.8 ticks and then switches off at -1.
    if (g_front.iris >= 0.0) {
        g_front.iris += weight;
        if (g_front.iris >= kIrisTicks) {
            g_front.iris = -1.0;
        }
    }
    menu_carousel_tick(weight);
    follow_track_cursor(entry);
    menu_track_choice_tick(weight);
    // The background clock runs only after frontend_load_background.
    if (g_front.background_loaded) {
        g_front.background_clock += weight;
    }
}

}  // namespace

FrontendState& frontend_state() { return g_front; }

SettingsBlock& frontend_settings() { return g_front.settings; }

void frontend_play_sound(int32_t number, int32_t volume) {
    // Recorded before the sound check, so it holds the request even when nothing plays.
    g_front.last_sound = number;
    if (!g_front.sound_working) {
        return;
    }
    PlayRequest r;
    r.bank = kSoundBankMenu;
    r.slot = 0;
    r.number = number;
    r.volume = volume;
    r.rate = kMenuSoundRate;
    sound_play(r);
}

void frontend_start_menu_music() {
    if (g_front.settings.cd_music == 0) {
        return;
    }
    const int32_t track = music_track();
    // A track of 0 or below from the chooser plays nothing.
    if (track > 0) {
        cd_play_track(track);
    }
}

void frontend_load_background() {
    // Loads at most once per visit: frontend_enter clears the flag and frontend_exit releases the
    // pieces. The first film step draws into the background buffer and its clock starts from 0.
    if (g_front.background_loaded) {
        return;
    }
    // Each piece that fails to load is logged by itself; the menus go on without it.
    menu_film_load();
    menu_carousel_load();
    menu_track_choice_load();
    menu_film_step(g_front.background.data());
    g_front.background_clock = 0.0;
    g_front.background_loaded = true;
}

void frontend_rebuild_car_list() {
    SettingsBlock& s = g_front.settings;
    g_front.car_list = settings_car_list(s.difficulty_unlocked, s.bonus_car, hidden_features().all_cars != 0);
    const auto max = static_cast<int32_t>(g_front.car_list.size()) - 1;
    menu_tree_set_car_choice_max(max);
    // Both players' choices are clamped to the new last index, so a shorter list leaves no choice
    // past its end.
    s.car_choice_1 = std::clamp(s.car_choice_1, 0, max);
    s.car_choice_2 = std::clamp(s.car_choice_2, 0, max);
    menu_refresh_all();
}

void frontend_apply_difficulty_max() {
    SettingsBlock& s = g_front.settings;
    // all_levels gives 3; otherwise the unlocked level clamped to 0 to 3, so 5 gives 3. The
    // current difficulty is then clamped into 0 to max.
    const int32_t max = hidden_features().all_levels != 0 ? 3 : std::clamp(s.difficulty_unlocked, 0, 3);
    menu_tree_set_difficulty_max(max);
    s.difficulty = std::clamp(s.difficulty, 0, max);
    menu_refresh_all();
}

void frontend_switch_language(int32_t language) {
    // The settings record the language, so it is saved with them; the text and the engine's
    // screens follow.
    g_front.language = checked_language(language);
    g_front.settings.language = g_front.language;
    set_text_language(g_front.language);
    menu_engine_set_screens(&menu_screen_table(g_front.language));
}

// Cursors come from the current language's tables; a missing screen records 0. The network game is
// always off.
MenuCommit frontend_menu_commit() {
    MenuCommit c;
    const int32_t lang = g_front.language;
    for (int32_t entry = 0; entry < kScreenListCount; ++entry) {
        const MenuScreen* s = menu_list_screen(lang, entry);
        c.cursors[static_cast<size_t>(entry)] = s != nullptr ? s->cursor : 0;
    }
    c.split_screen = split_screen_chosen();
    c.game_mode = menu_list_screen(lang, kListGameMode)->cursor;
    c.track_choice = menu_list_screen(lang, kListTrackChoice)->cursor;
    c.car_list = g_front.car_list;
    c.network_game = false;
    c.network_state = kNetworkRoleNone;
    return c;
}

void frontend_build_menus() {
    // The key table is made pristine before menu_tree_build takes its address; cursors are
    // restored after the screens exist; the limits come last because they clamp the settings and
    // refresh the built menus.
    g_front.menu_table = menu_key_table_pristine();
    menu_engine_reset();
    menu_tree_build(g_front.settings, {frontend_screen_tick, frontend_key, &g_front.menu_table});
    restore_cursors();
    menu_engine_set_tree(&menu_screen_table(kLanguageEnglish), &kMenuPathTable, kFrontendCallbacks.data(),
                         static_cast<int32_t>(kFrontendCallbacks.size()));
    g_front.language = kLanguageEnglish;
    frontend_apply_difficulty_max();
    frontend_rebuild_car_list();
}

// Returns false before loading anything when display mode 0 cannot be set. On the first visit of a
// run the text and the settings follow the game language. The no-sound notice appears at most once
// per run.
bool frontend_enter() {
    if (!display_mode_from_index(0) || display_set_mode() == 0) {
        return false;
    }
    load_menu_look();
    if (g_front.palette_loaded) {
        display_set_palette(g_front.palette.data());
    }
    if (g_front.intro_pending) {
        set_text_language(game_language());
    }
    // Shown before the settings, pictures and menus load.
    draw_message_page(message_text(kMsgLoading), 94, nullptr, 0);

    settings_load(g_front.settings);
    g_front.settings_loaded = true;
    if (g_front.intro_pending) {
        g_front.settings.language = game_language();
    }
    menu_pictures_load();
    frontend_build_menus();

    g_front.result = kMenuStay;
    g_front.quit_countdown = 0.0;
    g_front.start_countdown = 0.0;
    g_front.key_assigned = 0.0;
    g_front.music_check = 0.0;
    g_front.idle = 0.0;
    // -1 means no iris; the -1 applied volumes force the first tick to apply both.
    g_front.iris = -1.0;
    g_front.background_loaded = false;
    g_front.background.fill(0);
    g_front.latches = {};
    g_front.applied_cd_music = -1;
    g_front.applied_sfx_volume = -1;
    intro_stop();

    const int32_t sound = menu_sound_start();
    g_front.sound_working = sound == kSoundWorking;
    if (sound == kSoundNoDevice && !g_front.no_sound_notice_shown) {
        g_front.no_sound_notice_shown = true;
        g_front.no_sound_notice = true;
    }
    input_set_key_callback(on_input_key);
    menu_engine_start(menu_title_screen(), current_time());
    g_front.entered = true;
    return true;
}

MenuResult frontend_tick() {
    // Does nothing until frontend_enter succeeds.
    if (!g_front.entered) {
        return kMenuStay;
    }
    if (g_front.no_sound_notice) {
        no_sound_notice_tick();
        return kMenuStay;
    }
    input_update();
    apply_sound_settings();
    const int32_t entry = menu_list_entry_of(menu_engine().current);
    maintain_key_table(entry);
    reset_confirmations(menu_engine().current);
    // menu_step calls run_menu_tick for each tick; a negative result starts the quit countdown.
    // The returned result is the one run_countdowns set.
    if (menu_step(current_time(), run_menu_tick) < 0) {
        start_quit_countdown();
    }
    present();
    if (g_front.sound_working) {
        sound_update();
    }
    return g_front.result;
}

void frontend_exit() {
    intro_stop();
    cd_stop();
    sound_stop_all_voices();
    if (g_front.background_loaded) {
        menu_film_release();
        menu_carousel_release();
        menu_track_choice_release();
        g_front.background_loaded = false;
    }
    menu_pictures_release();
    sound_close();
    g_front.sound_working = false;
    input_set_key_callback(nullptr);
    // The blend table is deselected before the shade table is freed, so drawing no longer points
    // at it.
    set_blend_table(nullptr);
    if (g_front.shade != nullptr) {
        free_blend_table(g_front.shade);
        g_front.shade = nullptr;
    }
    // With entered false, frontend_tick does nothing and frontend_save_on_close retries only a
    // failed save.
    g_front.entered = false;
}

void frontend_save_on_close() {
    if (!g_front.settings_loaded) {
        return;  // never read: saving would replace the player's file with the defaults
    }
    if (g_front.entered) {
        commit_and_save();
    } else if (const SettingsBlock* kept = settings_unsaved()) {
        const SettingsBlock record = *kept;
        settings_save(record);
    }
}

void frontend_reset_for_tests() {
    // After the exit the program-wide flags are cleared too, so the next entry acts like the first
    // of a run.
    frontend_exit();
    settings_forget_unsaved();
    g_front.settings_loaded = false;
    g_front.intro_pending = true;
    g_front.no_sound_notice_shown = false;
    g_front.no_sound_notice = false;
}

}  // namespace zv
