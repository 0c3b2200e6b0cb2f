// The menus' side of the intro film: start it after the title, feed it ticks and keys, and act on
// the moments it reports (background loaded, input unlocked, hand-over to the menus).
#include "display/display.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/intro_film.h"
#include "frontend/menus/menu_engine.h"

namespace zv {
namespace {

constexpr double kIdleAfterIntro = 1079.9;
constexpr double kLockedForever = 1.0e12;

}  // namespace

void intro_start() {
    FrontendState& f = frontend_state();
    intro_stop();
    intro_film_start(f.palette.data());
    f.intro.running = true;
    f.intro.released = false;
    menu_lock_input(kLockedForever);
}

void intro_tick(double weight) {
    FrontendState& f = frontend_state();
    IntroState& in = f.intro;
    if (!in.running) {
        return;
    }
    const uint32_t events = intro_film_tick(weight);
    if ((events & kIntroEventReleased) != 0) {
        in.released = true;
        frontend_load_background();
    }
    if ((events & kIntroEventUnlocked) != 0) {
        menu_lock_input(0.0);
    }
    if ((events & kIntroEventEnded) != 0) {
        in.running = false;
        f.intro_pending = false;
        if (f.palette_loaded) {
            display_set_palette(f.palette.data());
        }
        frontend_start_menu_music();
        f.idle = kIdleAfterIntro;
    }
}

void intro_skip() {
    if (frontend_state().intro.running) {
        intro_film_key();
    }
}

void intro_stop() {
    intro_film_stop();
    frontend_state().intro.running = false;
}

bool intro_draw(uint8_t* frame) {
    const FrontendState& f = frontend_state();
    return f.intro.running && !f.intro.released && intro_film_draw(frame, kMenuFrameWidth);
}

}  // namespace zv
