// The intro film after the title: six films one after another at about 15 frames per second,
// palette cross-fades at its start and end, and the hand-over to the menus.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display/display.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_engine.h"
#include "frontend/menu_hooks.h"
#include "platform/data_file.h"

namespace zv {
namespace {

// The films play in this order; a file that failed to load or that the player refuses is passed
// over and the next one starts in its place.
constexpr std::array<const char*, 6> kIntroFiles = {
    "quorvath\\data\\kdr1.cdp",   "quorvath\\data\\kdr2.cdp",   "quorvath\\data\\zen3_0.cdp",
    "quorvath\\data\\zen3_1.cdp", "quorvath\\data\\zen3_2.cdp", "quorvath\\data\\zen3_3.cdp",
};

// All times are ticks since intro_start, summed from intro_tick weights. In order: black, fade in,
// film, fade out, black, fade to the menu palette, input unlocked, hand-over.
constexpr double kFilmStart = 28.8;
constexpr double kFrameTicks = 2.393103448275862;
constexpr double kFadeInEnd = 57.6;
constexpr double kFadeOutStart = 1249.2;
constexpr double kFilmEnd = 1278.0;
constexpr double kMenuFadeStart = 1306.8;
constexpr double kUnlock = 1312.56;
constexpr double kHandOver = 1335.6;
// A fade reaches 256 after 256 / 9.375 = 27.3 ticks, inside the 28.8 ticks each fade window lasts.
constexpr double kFadeRate = 9.375;  // blend levels per tick, 256 = the target
constexpr double kIdleAfterIntro = 1079.9;
constexpr double kLockedForever = 1.0e12;

using Palette = std::array<uint8_t, 768>;

// Per-byte linear mix with the level clamped to 0..256. For example, from 0 to 200 at level 128
// gives 200 * 128 / 256 = 100, and a level of 256 or more gives the target exactly.
Palette blend(const Palette& from, const Palette& to, double level) {
    Palette out{};
    const int32_t l = std::clamp(static_cast<int32_t>(level), 0, 256);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<uint8_t>(from[i] + (to[i] - from[i]) * l / 256);
    }
    return out;
}

// Sends the palette only when it differs from the last one sent, so steady phases make no palette
// calls.
void show_palette(const Palette& p) {
    IntroState& in = frontend_state().intro;
    if (p != in.shown_palette) {
        in.shown_palette = p;
        display_set_palette(p.data());
    }
}

// Closes any open film and frees the loaded bytes; shrink_to_fit asks the vectors to give back
// their capacity as well.
void release_films() {
    IntroState& in = frontend_state().intro;
    if (in.file_open) {
        intro_film_close();
        in.file_open = false;
    }
    for (auto& file : in.files) {
        file.clear();
        file.shrink_to_fit();
    }
}

// Opens the next film that can be played; false when none is left.
bool open_next_film() {
    // Leaves in.file on the first film that opens; an empty slot or a refused open moves on.
    IntroState& in = frontend_state().intro;
    while (in.file < static_cast<int32_t>(kIntroFiles.size())) {
        const auto& data = in.files[static_cast<size_t>(in.file)];
        if (!data.empty() && intro_film_open(data.data(), data.size())) {
            in.file_open = true;
            return true;
        }
        ++in.file;
    }
    return false;
}

// Yields one frame per call. When a film runs out it is closed and the next is opened within the
// same call; with all films used up the frame turns black.
void next_film_frame() {
    IntroState& in = frontend_state().intro;
    while (in.file < static_cast<int32_t>(kIntroFiles.size())) {
        if (!in.file_open && !open_next_film()) {
            break;
        }
        if (intro_film_next_frame(in.frame.data(), in.film_palette.data())) {
            return;
        }
        intro_film_close();
        in.file_open = false;
        ++in.file;
    }
    in.frame.fill(0);
}

// The palette depends only on the elapsed time, so moving in.time forward lands directly in the
// matching phase.
void update_palette() {
    FrontendState& f = frontend_state();
    const IntroState& in = f.intro;
    const Palette black{};
    const double t = in.time;
    if (t < kFilmStart) {
        show_palette(black);
    } else if (t < kFadeInEnd) {
        show_palette(blend(black, in.film_palette, (t - kFilmStart) * kFadeRate));
    } else if (t < kFadeOutStart) {
        show_palette(in.film_palette);
    } else if (t < kFilmEnd) {
        show_palette(blend(in.film_palette, black, (t - kFadeOutStart) * kFadeRate));
    } else if (t < kMenuFadeStart) {
        show_palette(black);
    } else {
        show_palette(blend(black, f.palette, (t - kMenuFadeStart) * kFadeRate));
    }
}

}  // namespace

// Every film is read whole up front; a missing file leaves its slot empty. Input is locked with a
// huge duration until intro_tick unlocks it at kUnlock.
void intro_start() {
    FrontendState& f = frontend_state();
    IntroState& in = f.intro;
    intro_stop();
    for (size_t i = 0; i < kIntroFiles.size(); ++i) {
        size_t size = 0;
        void* data = data_load_whole(kIntroFiles[i], &size);
        if (data != nullptr) {
            in.files[i].assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            data_free(data);
        }
    }
    in.running = true;
    in.time = 0.0;
    in.next_frame = kFilmStart;
    in.file = 0;
    in.released = false;
    in.unlocked = false;
    in.frame.fill(0);
    in.film_palette = f.palette;
    in.shown_palette.fill(1);  // differs from every palette, so the first one is set
    menu_lock_input(kLockedForever);
    update_palette();
}

void intro_tick(double weight) {
    FrontendState& f = frontend_state();
    IntroState& in = f.intro;
    if (!in.running) {
        return;
    }
    in.time += weight;
    // Catches up when a tick is long, decoding one frame per kFrameTicks; no frames are decoded
    // from kFilmEnd on.
    while (in.time >= in.next_frame && in.next_frame < kFilmEnd) {
        next_film_frame();
        in.next_frame += kFrameTicks;
    }
    // The films are freed once, and the menu background is loaded during the black gap before the
    // menu palette fades in.
    if (in.time >= kFilmEnd && !in.released) {
        in.released = true;
        release_films();
        frontend_load_background();
    }
    if (in.time >= kUnlock && !in.unlocked) {
        in.unlocked = true;
        menu_lock_input(0.0);
    }
    // Sets the menu palette directly and returns before update_palette, which would otherwise
    // overwrite it.
    if (in.time >= kHandOver) {
        in.running = false;
        f.intro_pending = false;
        if (f.palette_loaded) {
            display_set_palette(f.palette.data());
        }
        frontend_start_menu_music();
        f.idle = kIdleAfterIntro;
        return;
    }
    update_palette();
}

// Moves both the clock and the frame schedule to kFilmEnd. No more frames are decoded, the next
// tick releases the films, and the screen goes black, while input stays locked until kUnlock.
void intro_skip() {
    IntroState& in = frontend_state().intro;
    if (in.running && in.time < kFilmEnd) {
        in.time = kFilmEnd;
        in.next_frame = kFilmEnd;
    }
}

// Also called by intro_start, so a second start first drops the films of the first.
void intro_stop() {
    IntroState& in = frontend_state().intro;
    release_films();
    in.running = false;
}

}  // namespace zv
