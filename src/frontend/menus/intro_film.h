#pragma once

#include <array>
#include <cstdint>

namespace zv {

// The intro film shown after the title the first time in a run: six .cdp files played one after
// another at about 15 frames per second, faded in from black and out to black, then the menu
// palette faded in. Times are film ticks of 1/36 s from the start; the menu code feeds ticks,
// keys and its frame, and acts on the events the ticks report.

inline constexpr int32_t kIntroFilmCount = 6;
inline constexpr std::array<const char*, kIntroFilmCount> kIntroFilmFiles = {
    "quorvath\\data\\kdr1.cdp",   "quorvath\\data\\kdr2.cdp",   "quorvath\\data\\zen3_0.cdp",
    "quorvath\\data\\zen3_1.cdp", "quorvath\\data\\zen3_2.cdp", "quorvath\\data\\zen3_3.cdp",
};

inline constexpr double kIntroFrameTicks = 2.393103448275862;
inline constexpr double kIntroFirstFrame = 28.8;      // first film frame; fade-in to 57.6
inline constexpr double kIntroFadeTicks = 28.8;
inline constexpr double kIntroFadeOutStart = 1249.2;  // film fades to black by 1278
inline constexpr double kIntroFilmEnd = 1278.0;       // film released; any key jumps here
inline constexpr double kIntroMenuFadeStart = 1306.8; // black to the menu palette
inline constexpr double kIntroUnlockTime = 1312.56;
inline constexpr double kIntroEndTime = 1335.6;
inline constexpr double kIntroFadeStep = 9.375;       // blend level per tick; 256 = the target

// What a tick passed (each reported once).
enum IntroEvent : uint32_t {
    kIntroEventReleased = 1,  // film time 1278: films freed; load the background film and menu car
    kIntroEventUnlocked = 2,  // 1312.56: clear the input lock
    kIntroEventEnded = 4,     // 1335.6: the menu palette is set; start the music, idle timer 1079.9
};

// Reads the six films (a missing or bad one is logged and left out), clears the film picture and
// starts the film clock at 0. `menu_palette` is faded in at the end and set at the end.
void intro_film_start(const uint8_t menu_palette[768]);
// Advances the film clock by `ticks`: decodes the frames that fall due, sets the faded palette
// through the display, and answers the IntroEvent bits passed.
uint32_t intro_film_tick(double ticks);
// Any key while the film shows jumps to film time 1278; false when the key was not for the film.
bool intro_film_key();
// Copies the film picture into a 320 x 200 frame while the film shows (before 1278); false
// otherwise, when the menu screen is drawn instead.
bool intro_film_draw(uint8_t* frame, int32_t pitch);
// Frees whatever is still held (for leaving the menus mid-film); the film is then over.
void intro_film_stop();

bool intro_film_running();   // started and not yet at 1335.6
bool intro_film_showing();   // film frames on screen (before 1278)
bool intro_film_skipped();   // a key cut the film short
double intro_film_time();
int32_t intro_film_frames_shown();
// The palette the last tick set (for tests and the harness trace).
const uint8_t* intro_film_palette();

}  // namespace zv
