#pragma once

// The in-race keys: pause, screenshot, resolution and view size, the spectator camera, the pause
// menu's cursor and CD track, and the answers to the yes/no questions. Each key acts once per
// press; a held key holds back only itself.
#include <array>
#include <cstdint>

#include "race/race_world.h"

namespace zv {

enum PauseCursor : int32_t { kPauseOnContinue = 0, kPauseOnRestart = 1, kPauseOnQuit = 2, kPauseOnCdTrack = 3 };
enum PauseQuestion : int32_t { kNoQuestion = 0, kQuitQuestionOpen = 1, kRestartQuestionOpen = 2 };

struct RaceKeysState {
    int32_t pause_cursor = kPauseOnContinue;
    int32_t pause_question = kNoQuestion;
    int32_t end_question = 0;  // 1 while the end-of-race question is on screen
    int32_t last_key = 0;  // the key that acted last; 0 once no key is down
    // Keys that have acted and are still down, by scan code; a key down when the pause opened
    // counts as one, so that the pause menu waits for its release.
    std::array<bool, 256> held{};
    bool leave_running = false;
    double leave_countdown = 100;
    int32_t results_stage = 0;
    int32_t results_animation = 1;
    bool restart_used = false;
    bool quit_chosen = false;
    int32_t failure_choice = 0;
    bool failure_page = false;
    int32_t music_choice = 0;      // CD TRACK: -1 RANDOM, 0 the track's own, n track n
    double restart_countdown = -1;  // running once a championship restart is chosen
};

// What the keys do outside the race state; tests put their own.
struct RaceKeyActions {
    uint8_t (*down)(int32_t key);
    void (*screenshot)();
    void (*set_resolution)(RaceWorld& world, int32_t resolution);
    void (*set_view_shrink)(RaceWorld& world, int32_t shrink);
    int32_t (*resolution)();
    int32_t (*view_shrink)();
    void (*stop_music)();
    void (*play_music_choice)(const RaceWorld& world, int32_t choice);  // -1, 0 or a track
    int32_t (*music_tracks)();  // 0: no music
    void (*clear_frame)();
};

const RaceKeyActions& race_key_actions();  // the program's

RaceKeysState& race_keys_state();
void race_keys_reset();

// Restarting is allowed in a local or hosted race with restarts left, none used yet, before the
// championship pages.
bool restart_allowed(const RaceWorld& world, const RaceKeysState& keys);
// The scan code that answers yes in a language.
int32_t yes_key(int32_t language);

void handle_in_race_keys(RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& actions);
// The game flow's call.
void race_keys_step(RaceWorld& world);

}  // namespace zv
