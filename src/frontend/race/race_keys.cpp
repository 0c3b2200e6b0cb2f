/*
 * Turns in-race key presses into changes to the race flags, the pause and end-of-race questions,
 * the camera and the display settings. handle_in_race_keys checks a fixed candidate list, lets the
 * first newly pressed key act through act, and records keys still down in RaceKeysState.held so
 * that each press acts once. Everything outside the race state goes through a RaceKeyActions table
 * of function pointers: race_key_actions gives the program's table, and tests can pass their own.
 * The game flow calls race_keys_step, which uses the file's own state g_keys, reset by
 * race_keys_reset.
 */
#include "frontend/race/race_keys.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/music.h"
#include "display/display.h"
#include "engine/frame_buffer.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_results.h"
#include "frontend/texts.h"
#include "loading/screenshot.h"
#include "platform/input.h"
#include "platform/key_codes.h"
#include "platform/log.h"
#include "platform/random.h"

namespace zv {
namespace {

RaceKeysState g_keys;

// The order sets priority: when several keys go down at once, the earlier one acts first. The last
// entry is a placeholder that handle_in_race_keys replaces with the language's yes key.
constexpr std::array<int32_t, 17> kRaceKeys = {
    kKeyP,    kKeyF12,       kKeyPadPlus, kKeyPadMinus, kKeyEquals, kKeyMinus, kKeyEscape, kKeyReturn, kKeyPadEnter,
    kKeyTab,  0x29 /* ` */,  kKeyUp,      kKeyDown,     kKeyLeft,   kKeyRight, kKeyN,      0,
};

void screenshot() {
    uint8_t palette[768];
    display_get_palette(palette);
    // An empty path from screenshot_save counts as failure; it is logged and the race goes on.
    if (screenshot_save(game_frame(), display_frame_width(), display_frame_height(), palette).empty()) {
        log_line("Could not write a screenshot\n");
    }
}

void play_music_choice(const RaceWorld& world, int32_t choice) {
    const int32_t count = music_track_count();
    // With no music tracks, the choice is ignored.
    if (count <= 0) {
        return;
    }
    int32_t track = choice;
    // -1 draws a random track from 1 to count. 0 plays the track's default music, limited to the
    // tracks that exist. Any other value plays that track number.
    if (choice == -1) {
        track = 1 + static_cast<int32_t>(zv_rand_fraction() * count);
    } else if (choice == 0) {
        track = std::min(kTrackTable[static_cast<size_t>(world.setup.track)].default_music, count);
    }
    // The current music is stopped before the new track starts.
    music_stop();
    music_play(track, true);
}

int32_t music_tracks() { return music_availability() == kMusicAvailable ? music_track_count() : 0; }

// Clears the game frame, so a shrunk view does not leave the menu's pixels in the border.
void clear_frame() { std::memset(game_frame(), 0, static_cast<size_t>(kFrameBufferBytes - kFrameBufferOffset)); }

void toggle_pause(RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& a) {
    RaceFlags& flags = world.flags;
    // Flips the pause. Pausing stops the music only in local play with music switched on.
    flags.paused = flags.paused != 0 ? 0 : 1;
    if (flags.paused != 0) {
        if (flags.play_mode == kPlayLocal && world.setup.music_volume != 0) {
            a.stop_music();
        }
    } else if (a.view_shrink() > 0) {
        a.clear_frame();
    }
    // Every toggle puts the cursor on Continue and closes any question.
    keys.pause_cursor = kPauseOnContinue;
    keys.pause_question = kNoQuestion;
}

// The results pages are a screen of their own, worked by Enter and the answers: the pause menu
// would cover the standings, so it opens only before them (and closes at any time).
bool pause_key_acts(const RaceWorld& world, const RaceKeysState& keys) {
    // While paused, the key always acts, so that it can close the menu. While running, it acts
    // only before the results pages start (results_stage 0).
    return world.flags.paused != 0 || keys.results_stage == 0;
}

void start_leaving(RaceKeysState& keys) {
    keys.leave_running = true;
    // A leave countdown of 100 starts; the game flow runs it down.
    keys.leave_countdown = 100;
}

bool question_open(const RaceKeysState& keys) { return keys.pause_question != kNoQuestion || keys.end_question != 0; }

void answer_yes(RaceWorld& world, RaceKeysState& keys) {
    RaceFlags& flags = world.flags;
    // In the waiting or sync phase, yes ends the race at once, whatever question is open.
    if (flags.race_phase == kPhaseWaiting || flags.race_phase == kPhaseSync) {
        flags.race_over = 1;
        return;
    }
    if (keys.end_question != 0) {
        flags.restart_requested = 1;
        // A network host sets the restart request but does not start leaving here.
        if (flags.play_mode != kPlayNetworkHost) {
            start_leaving(keys);
        }
        keys.end_question = 0;
    } else if (keys.pause_question == kRestartQuestionOpen) {
        flags.restart_requested = 1;
        if (world.setup.race_mode == kRaceChampionship) {
            // A championship restart uses up one of the restarts left. It marks the restart as
            // used, which makes restart_allowed false from then on, and starts the countdown from
            // 0.
            flags.restarts_left -= 1;
            keys.restart_used = true;
            keys.restart_countdown = 0;  // the game flow ends the race 20 units later
        } else if (flags.play_mode != kPlayNetworkHost) {
            flags.race_over = 1;
        }
        keys.pause_question = kNoQuestion;
    } else if (keys.pause_question == kQuitQuestionOpen) {
        // Quitting clears any restart request; only local play ends the race here.
        flags.restart_requested = 0;
        keys.quit_chosen = true;
        if (flags.play_mode == kPlayLocal) {
            flags.race_over = 1;
        }
        keys.pause_question = kNoQuestion;
    }
}

int32_t step_cursor(const RaceWorld& world, const RaceKeysState& keys, int32_t step) {
    int32_t c = keys.pause_cursor;
    for (int32_t i = 0; i < 4; ++i) {
        // Adding 4 before the modulo keeps a step of -1 in range 0-3. The loop tries at most 4
        // positions.
        c = (c + step + 4) % 4;
        // The Restart item is skipped when restarting is not allowed or on a network client.
        // Example: from Continue (0) moving down with no restart allowed, 1 is skipped and the
        // cursor lands on Quit (2).
        const bool skip = c == kPauseOnRestart &&
                          (!restart_allowed(world, keys) || world.flags.play_mode == kPlayNetworkClient);
        if (!skip) {
            break;
        }
    }
    return c;
}

void act(int32_t key, RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& a) {
    RaceFlags& flags = world.flags;
    const bool paused = flags.paused != 0;
    // Once car 0 has finished, the view size keys do nothing.
    const bool finished = world.cars.state[0].finished != 0;
    switch (key) {
        case kKeyP:
            if (pause_key_acts(world, keys)) {
                toggle_pause(world, keys, a);
            }
            return;
        case kKeyF12: a.screenshot(); return;
        // The resolution steps by one and is kept within 0-2.
        case kKeyPadPlus: a.set_resolution(world, std::min(a.resolution() + 1, 2)); return;
        case kKeyPadMinus: a.set_resolution(world, std::max(a.resolution() - 1, 0)); return;
        case kKeyEquals:
            if (!finished) {
                // Equals shrinks the view less (a bigger view) and Minus shrinks it more, kept
                // within 0-3.
                a.set_view_shrink(world, std::max(a.view_shrink() - 1, 0));
            }
            return;
        case kKeyMinus:
            if (!finished) {
                a.set_view_shrink(world, std::min(a.view_shrink() + 1, 3));
            }
            return;
        case kKeyEscape:
            // Escape works in this order: it closes an open pause question; otherwise it answers
            // no to the end question (restart_requested 2) and starts leaving; otherwise it
            // toggles the pause under the same rule as P.
            if (keys.pause_question != kNoQuestion) {
                keys.pause_question = kNoQuestion;
            } else if (keys.end_question != 0) {
                flags.restart_requested = 2;
                keys.end_question = 0;
                start_leaving(keys);
            } else if (pause_key_acts(world, keys)) {
                toggle_pause(world, keys, a);
            }
            return;
        case kKeyReturn:
        case kKeyPadEnter:
            // Enter on the menu acts on the cursor. Continue resumes the race. Restart opens its
            // question only while restart_allowed holds. The CD track item does nothing on Enter.
            if (paused && keys.pause_question == kNoQuestion) {
                if (keys.pause_cursor == kPauseOnContinue) {
                    toggle_pause(world, keys, a);
                } else if (keys.pause_cursor == kPauseOnRestart && restart_allowed(world, keys)) {
                    keys.pause_question = kRestartQuestionOpen;
                } else if (keys.pause_cursor == kPauseOnQuit) {
                    keys.pause_question = kQuitQuestionOpen;
                }
            } else if (!paused && keys.results_stage > 0) {
                race_results_enter(world, keys);
            }
            return;
        case kKeyTab:
            if (!keys.leave_running) {
                // The camera mode cycles through 0-3; it is frozen while leaving.
                world.cameras.cameraMode = (world.cameras.cameraMode + 1) % 4;
            }
            return;
        case 0x29: keys.results_animation = keys.results_animation != 0 ? 0 : 1; return;
        case kKeyUp:
        case kKeyDown:
            // On the failure page, Up and Down both flip the two-way choice instead of moving the
            // pause cursor.
            if (keys.failure_page) {
                keys.failure_choice = keys.failure_choice != 0 ? 0 : 1;
            } else if (paused && !question_open(keys)) {
                keys.pause_cursor = step_cursor(world, keys, key == kKeyUp ? -1 : 1);
            }
            return;
        case kKeyLeft:
        case kKeyRight:
            if (paused && keys.pause_cursor == kPauseOnCdTrack && a.music_tracks() > 0) {
                // The choice runs from -1 (random) through 0 (the track's own) to the number of
                // music tracks, and the new choice plays at once.
                keys.music_choice = std::clamp(keys.music_choice + (key == kKeyLeft ? -1 : 1), -1, a.music_tracks());
                a.play_music_choice(world, keys.music_choice);
            }
            return;
        case kKeyN:
            // N answers no: to the end question it acts like Escape; otherwise it closes a pause
            // question.
            if (keys.end_question != 0) {
                flags.restart_requested = 2;
                keys.end_question = 0;
                start_leaving(keys);
            } else if (keys.pause_question != kNoQuestion) {
                keys.pause_question = kNoQuestion;
            }
            return;
        default:
            // The default branch catches only the yes key, which is the last candidate, and acts
            // only while a question is open.
            if (key == yes_key(world.setup.language) && question_open(keys)) {
                answer_yes(world, keys);
            }
            return;
    }
}

}  // namespace

const RaceKeyActions& race_key_actions() {
    // The initialisers follow the order of the RaceKeyActions fields, so a new field needs its
    // entry in the same place.
    static const RaceKeyActions actions = {
        key_down,
        screenshot,
        race_display_set_resolution,
        race_display_set_view_shrink,
        race_display_resolution,
        race_display_view_shrink,
        music_stop,
        play_music_choice,
        music_tracks,
        clear_frame,
    };
    return actions;
}

RaceKeysState& race_keys_state() { return g_keys; }
void race_keys_reset() { g_keys = RaceKeysState{}; }

bool restart_allowed(const RaceWorld& world, const RaceKeysState& keys) {
    const PlayMode mode = world.flags.play_mode;
    // Restarting is also refused once the results have reached stage 6 or past it, or after a quit
    // was chosen.
    return (mode == kPlayLocal || mode == kPlayNetworkHost) && !keys.restart_used && !keys.quit_chosen &&
           world.flags.restarts_left > 0 && keys.results_stage < 6;
}

int32_t yes_key(int32_t language) {
    // Maps the language's yes letter to its key; any other letter answers with Y.
    switch (yes_letter(language)) {
        case 'J': return kKeyJ;
        case 'S': return kKeyS;
        case 'O': return kKeyO;
        default: return kKeyY;
    }
}

void handle_in_race_keys(RaceWorld& world, RaceKeysState& keys, const RaceKeyActions& a) {
    std::array<int32_t, kRaceKeys.size()> candidates = kRaceKeys;
    // The yes key depends on the language, so the last candidate is filled in at every call.
    candidates.back() = yes_key(world.setup.language);
    bool any_down = false;
    int32_t acting = 0;
    for (int32_t key : candidates) {
        bool& held = keys.held[static_cast<size_t>(key & 0xFF)];
        // A key that is up stops counting as held, so its next press acts again.
        if (a.down(key) == 0) {
            held = false;
            continue;
        }
        any_down = true;
        // One key acts per call; another pressed with it acts at the next.
        if (!held && acting == 0) {
            acting = key;
        }
    }
    // With no new press, last_key is cleared only when no candidate is down at all.
    if (acting == 0) {
        if (!any_down) {
            keys.last_key = 0;
        }
        return;
    }
    // Marks the acting key held, so holding it down does not repeat its action.
    keys.held[static_cast<size_t>(acting)] = true;
    keys.last_key = acting;
    const bool was_paused = world.flags.paused != 0;
    act(acting, world, keys, a);
    // When this key opened the pause, every candidate still down is marked held. Example: an arrow
    // key held while P opens the menu will not move the cursor until it is let go.
    if (!was_paused && world.flags.paused != 0) {
        // Keys held into the pause (the driving keys) leave the menu alone until let go.
        for (int32_t key : candidates) {
            if (a.down(key) != 0) {
                keys.held[static_cast<size_t>(key & 0xFF)] = true;
            }
        }
    }
}

void race_keys_step(RaceWorld& world) { handle_in_race_keys(world, g_keys, race_key_actions()); }

}  // namespace zv
