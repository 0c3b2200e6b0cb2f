#pragma once

#include <cstdint>

namespace zv {

// What a menu tick answers the game flow.
enum MenuResult : int32_t { kMenuStay = 1, kMenuStartRace = 2, kMenuQuit = 3 };

// The frontend inside the game flow: entry when the menus begin (false when they cannot start),
// one tick per pass, exit after a race start or a quit.
bool frontend_enter();
MenuResult frontend_tick();
void frontend_exit();

// The program is ending from outside (window closed, SIGTERM) while no race is loaded: in the
// menus saves the settings as QUIT -> YES does, committing their choices. Outside the menus their
// copy is older than the file, so only a record whose save failed is tried again. Nothing is
// saved before the settings were first loaded.
void frontend_save_on_close();

struct SettingsBlock;
// The frontend's settings record.
SettingsBlock& frontend_settings();

// Leaves the menus if they run and forgets what a run remembers (the intro seen, the no-sound
// notice shown).
void frontend_reset_for_tests();

}  // namespace zv
