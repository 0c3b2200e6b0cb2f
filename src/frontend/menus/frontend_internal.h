#pragma once

// State the frontend's files share: the settings record, the countdowns, the intro and the
// frames. One record for the whole run; entering the menus resets what belongs to one visit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/menu_panels.h"
#include "frontend/menus/frontend.h"
#include "frontend/menus/menu_joystick.h"
#include "frontend/menus/menu_time_base.h"
#include "frontend/menus/menu_types.h"
#include "frontend/settings.h"

namespace zv {

constexpr int32_t kMenuFrameBytes = kMenuFrameWidth * kMenuFrameHeight;

// Countdown lengths, in units (27 per tick) or ticks.
constexpr double kLockOnCountdownUnits = 800.0;
constexpr double kCountdownTicks = 28.8;
constexpr double kKeyAssignedUnits = 1100.0;
constexpr double kMusicCheckUnits = 2000.0;
constexpr double kCarSlideUnits = 400.0;
constexpr double kIrisTicks = 28.8;
constexpr double kBackgroundFrameTicks = 2.1176470588235294;

// Idle credits, in ticks.
constexpr double kCreditsStart = 1080.0;
constexpr double kCreditsPageTicks = 168.0;
constexpr double kCreditsWrap = 3780.0;
constexpr int32_t kCreditsPages = 16;

// Menu sounds: sample numbers of the menu bank and their volumes.
constexpr int32_t kMenuSoundActivate = 0;
constexpr int32_t kMenuSoundMove = 1;
constexpr int32_t kMenuSoundRefused = 2;
constexpr int32_t kMenuSoundVolume = 50000;
constexpr int32_t kMenuSoundLoudVolume = 65000;
constexpr int32_t kMenuSoundRate = 22000;

struct IntroState {
    bool running = false;
    bool released = false;  // film time 1278 passed: films freed, background loaded
};

struct FrontendState {
    SettingsBlock settings;
    bool settings_loaded = false;  // from the first menus on: the record is the player's
    bool entered = false;
    int32_t language = 0;        // the screen tables in use
    std::vector<int32_t> car_list;
    MenuResult result = kMenuStay;
    double quit_countdown = 0.0;   // ticks, 0 = not running
    double start_countdown = 0.0;
    double key_assigned = 0.0;     // units left of "KEY ALREADY ASSIGNED"
    double music_check = 0.0;      // units
    double idle = 0.0;             // ticks
    double background_clock = 0.0; // ticks toward the next background frame
    int32_t background_frames_due = 0;
    double iris = -1.0;            // ticks since the iris began; < 0 none
    bool background_loaded = false;
    // Program-wide: set at start, cleared when the first race starts or the intro was seen.
    bool intro_pending = true;
    bool no_sound_notice_shown = false;
    bool no_sound_notice = false;  // waiting for Enter on the no-sound page
    bool sound_working = false;
    int32_t last_sound = -1;       // the menu sound asked for last, played or not
    int32_t applied_cd_music = -1;
    int32_t applied_sfx_volume = -1;
    KeyActionTable menu_table{};
    std::array<JoystickMenuLatch, 2> latches{};
    IntroState intro;
    std::array<uint8_t, 768> palette{};
    bool palette_loaded = false;
    uint8_t* shade = nullptr;      // menu.tab, 64 KB aligned
    std::array<uint8_t, kMenuFrameBytes> frame{};
    std::array<uint8_t, kMenuFrameBytes> background{};
};

FrontendState& frontend_state();

// frontend.cpp
// The menu tables over the settings record: the screens of every language, their cursors from the
// saved ones, the ranges that depend on the unlocked levels and cars; English tables selected.
void frontend_build_menus();
void frontend_play_sound(int32_t number, int32_t volume);
void frontend_start_menu_music();
void frontend_load_background();
void frontend_rebuild_car_list();
void frontend_apply_difficulty_max();
void frontend_switch_language(int32_t language);
MenuCommit frontend_menu_commit();

// frontend_keys.cpp: the key callback all screens share.
int32_t frontend_key(int32_t scan_code, int32_t action);

// menu_callbacks.cpp
extern const std::array<MenuCallback, 5> kFrontendCallbacks;

// menu_intro.cpp
void intro_start();
void intro_tick(double weight);
void intro_skip();
void intro_stop();
// Copies the intro film picture into the menu frame while the film shows; false otherwise.
bool intro_draw(uint8_t* frame);

// menu_screens.cpp: the tick callback all screens share (it composes the whole menu frame).
void frontend_screen_tick();
bool frontend_credits_showing();
void draw_text_aligned(const char* text, int32_t menu_font_index, int32_t x, int32_t y, int32_t alignment);
// A best time as minutes, seconds and hundredths ("%.2d:%.2d:%.2d"), each cut rather than
// rounded; at most 99:59:99.
void format_best_time(double seconds, char* out, size_t size);

}  // namespace zv
