/*
 * Plays the intro films one after another while fading the palette from black to the film palette,
 * out to black, and then up to the menu palette. intro_film_start loads every film file whole,
 * frees those cdp_open refuses and opens the first good one; intro_film_tick advances the film
 * time, decodes each frame whose due time has passed, one every kIntroFrameTicks from
 * kIntroFirstFrame, and opens the next film when one ends. Each timed event is returned as a bit
 * once; at kIntroFilmEnd the film data is freed, while the fades go on until kIntroEndTime. A key
 * jumps the time to the film end.
 */
#include "frontend/menus/intro_film.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "platform/cdp.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace zv {
namespace {

using Palette = std::array<uint8_t, 768>;

struct FilmFile {
    uint8_t* data = nullptr;
    size_t size = 0;
};

struct IntroFilm {
    bool running = false;
    bool skipped = false;
    double time = 0.0;
    int32_t next_frame = 0;  // index of the next frame due, counted over all films
    int32_t frames_shown = 0;
    std::array<FilmFile, kIntroFilmCount> files{};
    int32_t film = -1;       // the film playing, or -1 before the first one opens
    CdpPlayer player;
    bool films_left = false;
    std::vector<uint8_t> picture = std::vector<uint8_t>(kCdpFrameBytes);
    Palette shown{};  // the film palette on show (faded in and out)
    Palette menu{};
    Palette applied{};
    bool palette_set = false;
    // Event bits already returned by report.
    uint32_t reported = 0;
};

IntroFilm g_intro;

void free_files() {
    for (FilmFile& f : g_intro.files) {
        data_free(f.data);
        f = FilmFile{};
    }
    g_intro.player = CdpPlayer{};
    g_intro.films_left = false;
}

// Opens the next film that has data after the one playing; false when none is left.
bool open_next_film() {
    // Pre-incrementing from -1 tries film 0 first; films without data or refused by cdp_open are
    // passed over, and after the last, decode_frame does nothing.
    while (++g_intro.film < kIntroFilmCount) {
        const FilmFile& f = g_intro.files[static_cast<size_t>(g_intro.film)];
        if (f.data != nullptr && cdp_open(&g_intro.player, f.data, f.size, g_intro.picture.data()) == 1) {
            return true;
        }
    }
    g_intro.films_left = false;
    return false;
}

void decode_frame() {
    if (!g_intro.films_left) {
        return;
    }
    // A film's palette comes with its third frame; the first two use only the entries every
    // film shares.
    if (g_intro.player.current_frame == 2) {
        std::memcpy(g_intro.shown.data(), g_intro.player.palette, g_intro.shown.size());
    }
    const int32_t more = cdp_next_frame(&g_intro.player);
    ++g_intro.frames_shown;
    // A 0 from cdp_next_frame ends the film and the next one opens.
    if (more == 0) {
        open_next_film();
    }
}

// from + (to - from) x level / 256, level clamped to 0 ... 256.
Palette blend(const Palette& from, const Palette& to, double level) {
    // Integer arithmetic: from 0 to 200 at level 128 gives 100; from 200 to 0 at level 64 gives
    // 150.
    const int32_t l = std::clamp(static_cast<int32_t>(level), 0, 256);
    Palette out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<uint8_t>(from[i] + (to[i] - from[i]) * l / 256);
    }
    return out;
}

// The level is clamped, so a negative level stays at from: the screen is black before
// kIntroFirstFrame and between the film end and kIntroMenuFadeStart.
Palette palette_at(double t) {
    const Palette black{};
    if (t < kIntroFadeOutStart) {
        return blend(black, g_intro.shown, (t - kIntroFirstFrame) * kIntroFadeStep);
    }
    if (t < kIntroFilmEnd) {
        return blend(g_intro.shown, black, (t - kIntroFadeOutStart) * kIntroFadeStep);
    }
    if (t < kIntroEndTime) {
        return blend(black, g_intro.menu, (t - kIntroMenuFadeStart) * kIntroFadeStep);
    }
    return g_intro.menu;
}

void apply_palette(const Palette& p) {
    // Skips repeats of the same palette; palette_set makes the first call always apply.
    if (g_intro.palette_set && p == g_intro.applied) {
        return;
    }
    g_intro.applied = p;
    g_intro.palette_set = true;
    display_set_palette(p.data());
}

// Returns the event bit only the first time the film time reaches at.
uint32_t report(uint32_t event, double at) {
    if (g_intro.time >= at && (g_intro.reported & event) == 0) {
        g_intro.reported |= event;
        return event;
    }
    return 0;
}

}  // namespace

void intro_film_start(const uint8_t menu_palette[768]) {
    // Stopping first frees any films from an earlier start.
    intro_film_stop();
    g_intro.running = true;
    g_intro.skipped = false;
    g_intro.time = 0.0;
    g_intro.next_frame = 0;
    g_intro.frames_shown = 0;
    g_intro.reported = 0;
    g_intro.palette_set = false;
    g_intro.shown = Palette{};
    std::memcpy(g_intro.menu.data(), menu_palette, g_intro.menu.size());
    std::fill(g_intro.picture.begin(), g_intro.picture.end(), uint8_t{0});
    for (size_t i = 0; i < kIntroFilmFiles.size(); ++i) {
        FilmFile& f = g_intro.files[i];
        f.data = static_cast<uint8_t*>(data_load_whole(kIntroFilmFiles[i], &f.size));
        if (f.data == nullptr) {
            log_line("Intro film %s is missing or empty\n", kIntroFilmFiles[i]);
            continue;
        }
        CdpPlayer check;
        if (cdp_open(&check, f.data, f.size, g_intro.picture.data()) != 1) {
            log_line("Intro film %s refused: %s\n", kIntroFilmFiles[i], check.problem);
            data_free(f.data);
            f = FilmFile{};
        }
    }
    g_intro.film = -1;
    g_intro.films_left = true;
    open_next_film();
    // The first palette is applied at once, before any tick.
    apply_palette(palette_at(0.0));
}

uint32_t intro_film_tick(double ticks) {
    if (!g_intro.running) {
        return 0;
    }
    // Negative ticks are ignored.
    g_intro.time += std::max(ticks, 0.0);
    for (;;) {
        const double due = kIntroFirstFrame + g_intro.next_frame * kIntroFrameTicks;
        // No frame is decoded at or past the film end, even after a skip jumps the time; 1e-6
        // keeps a frame due at the end, give or take rounding, from decoding.
        if (due > g_intro.time || due >= kIntroFilmEnd - 1e-6) {
            break;
        }
        decode_frame();
        ++g_intro.next_frame;
    }
    uint32_t events = report(kIntroEventReleased, kIntroFilmEnd);
    if ((events & kIntroEventReleased) != 0) {
        // The films are freed in the same tick the release is reported.
        free_files();
    }
    events |= report(kIntroEventUnlocked, kIntroUnlockTime);
    events |= report(kIntroEventEnded, kIntroEndTime);
    apply_palette(palette_at(g_intro.time));
    // Running ends only after the final menu palette has been applied.
    if ((events & kIntroEventEnded) != 0) {
        g_intro.running = false;
    }
    return events;
}

bool intro_film_key() {
    if (!intro_film_showing()) {
        return false;
    }
    // Only while the films show: the next tick reports the release and frees them, and the fade to
    // the menu palette goes on.
    g_intro.time = kIntroFilmEnd;
    g_intro.skipped = true;
    return true;
}

bool intro_film_draw(uint8_t* frame, int32_t pitch) {
    // Copies kCdpHeight rows of kCdpWidth bytes, so pitch must hold at least one row.
    if (!intro_film_showing() || frame == nullptr || pitch < kCdpWidth) {
        return false;
    }
    for (int32_t y = 0; y < kCdpHeight; ++y) {
        std::memcpy(frame + static_cast<ptrdiff_t>(y) * pitch, g_intro.picture.data() + y * kCdpWidth, kCdpWidth);
    }
    return true;
}

void intro_film_stop() {
    free_files();
    g_intro.running = false;
}

bool intro_film_running() { return g_intro.running; }
bool intro_film_showing() { return g_intro.running && g_intro.time < kIntroFilmEnd; }
bool intro_film_skipped() { return g_intro.skipped; }
double intro_film_time() { return g_intro.time; }
int32_t intro_film_frames_shown() { return g_intro.frames_shown; }
const uint8_t* intro_film_palette() { return g_intro.applied.data(); }

}  // namespace zv
