/*
 * Checks music_track_for_choice: choice 0 takes the default, capped at the track count and raised
 * to 1; a positive choice is kept; -1 draws once; no tracks gives 0.
 */
#include <gtest/gtest.h>

#include "race/race_setup.h"

namespace zv {
namespace {

int32_t g_draws = 0;
// Returns its argument, so a random pick lands on the last track.
int32_t draw_last(int32_t count) {
    ++g_draws;
    return count;
}

TEST(MusicChoice, DefaultIsCappedRandomIsDrawnOnlyWhenChosenNoTracksNoMusic) {
    struct Case {
        int32_t choice, default_track, tracks, want, draws;
    };
    const Case cases[] = {
        {0, 7, 8, 7, 0}, {0, 7, 5, 5, 0}, {0, 0, 5, 1, 0}, {-1, 7, 5, 5, 1}, {3, 7, 8, 3, 0}, {-1, 7, 0, 0, 0}, {2, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        g_draws = 0;
        EXPECT_EQ(music_track_for_choice(c.choice, c.default_track, c.tracks, draw_last), c.want)
            << c.choice << " of " << c.tracks;
        EXPECT_EQ(g_draws, c.draws) << "the random generator is drawn only for a random choice";
    }
}

}  // namespace
}  // namespace zv
