// The callback table of the menus: quit, start a race, the network game, restore settings and
// reset the ghost cars. They act on Enter (action 6) only.
#include <array>

#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_engine.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace zv {
namespace {

constexpr std::array<const char*, 7> kGhostFiles = {
    "GHOSTS\\CAPETHOR.GST", "GHOSTS\\MOOSEJAW.GST", "GHOSTS\\GOLDRUSH.GST", "GHOSTS\\SNAKEISL.GST",
    "GHOSTS\\YODELPEA.GST", "GHOSTS\\TOKYOBUL.GST", "GHOSTS\\LOSTRUIN.GST",
};

void quit(int32_t, int32_t action) {
    FrontendState& f = frontend_state();
    if (action == kActionActivate && f.quit_countdown <= 0.0 && f.start_countdown <= 0.0) {
        menu_lock_input(kLockOnCountdownUnits);
        f.quit_countdown = kMenuZeroTicks;
    }
}

void start_race(int32_t, int32_t action) {
    FrontendState& f = frontend_state();
    if (action == kActionActivate && f.quit_countdown <= 0.0 && f.start_countdown <= 0.0) {
        menu_lock_input(kLockOnCountdownUnits);
        f.start_countdown = kMenuZeroTicks;
    }
}

// The network game layer has no transport: its dialog finds no game, so the menu stays on
// MULTI PLAYER.
void network_game(int32_t, int32_t action) {
    if (action == kActionActivate) {
        menu_cancel_event();
    }
}

void restore_settings(int32_t, int32_t action) {
    if (action != kActionActivate) {
        return;
    }
    settings_restore(frontend_state().settings);
    frontend_apply_difficulty_max();
    frontend_rebuild_car_list();
    menu_navigate(-1);
}

void reset_ghosts(int32_t, int32_t action) {
    if (action != kActionActivate) {
        return;
    }
    bool all_gone = true;
    for (const char* path : kGhostFiles) {
        // A ghost that was never recorded is already gone; one still there was not removed.
        if (!data_remove(path) && data_exists(path, nullptr, 0)) {
            log_line("Cannot remove the ghost file %s\n", path);
            all_gone = false;
        }
    }
    if (!all_gone) {
        // The confirmation stays open and refuses, instead of going back as if it had worked.
        frontend_play_sound(kMenuSoundRefused, kMenuSoundLoudVolume);
        menu_cancel_event();
        return;
    }
    menu_navigate(-1);
}

}  // namespace

const std::array<MenuCallback, 5> kFrontendCallbacks = {quit, start_race, network_game, restore_settings,
                                                        reset_ghosts};

}  // namespace zv
