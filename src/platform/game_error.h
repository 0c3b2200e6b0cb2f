#pragma once

namespace zv {

// The game's error text and error flag, for problems the game goes on after: start-up, the race
// loader and the race display store the same texts here. Start-up clears both.

inline constexpr const char* kCannotSetGraphicsModeText = "Cannot set graphics mode.\n";
inline constexpr const char* kCannotUseGraphicsModeText = "Cannot use this graphics mode.\n";

void game_error_clear();
// Sets the flag and, when text is given, stores it as the error text.
void game_error_set(const char* text);
bool game_error_flag();
// The last stored text; nullptr when none was stored since the last clear.
const char* game_error_text();

}  // namespace zv
