#pragma once

// The pause menu (CONTINUE, RESTART, QUIT, CD TRACK) and the yes/no question boxes of a race.
#include "frontend/race/race_keys.h"
#include "race/race_world.h"

namespace zv {

void race_pause_draw_menu(const RaceWorld& world, const RaceKeysState& keys);
// The open pause question ("QUIT? (Y/N)" or "RESTART? (Y/N)"), laid over the frame.
void race_pause_draw_question(const RaceWorld& world, const RaceKeysState& keys);

}  // namespace zv
