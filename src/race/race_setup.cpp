/*
 * Maps a CD TRACK choice to a music track number; with 5 tracks, a default of 7 clamps to 5, while
 * other nonzero choices pass through unchanged.
 */
#include "race/race_setup.h"

#include <algorithm>

namespace zv {

int32_t music_track_for_choice(int32_t choice, int32_t default_track, int32_t track_count,
                               int32_t (*draw_random)(int32_t track_count)) {
    if (track_count <= 0) {
        return 0;
    }
    if (choice == -1) {
        return draw_random(track_count);
    }
    return choice == 0 ? std::clamp(default_track, 1, track_count) : choice;
}

}  // namespace zv
